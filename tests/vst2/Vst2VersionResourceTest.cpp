/*
 * Reads the version resource from the plug-in file on disk through the Windows version API. The
 * test compares its strings and then its fixed numeric block with the expected product data.
 */
#include "Vst2Session.h"

#include <windows.h>

namespace
{
// The result is a copy, so it may outlive `info`. A missing entry gives an empty string, which
// fails the comparison.
std::wstring versionString (const std::vector<char>& info, const wchar_t* name)
{
    // The resource's one string table: US English, Unicode.
    const auto path = std::wstring (L"\\StringFileInfo\\040904b0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (! VerQueryValueW (info.data(), path.c_str(), reinterpret_cast<void**> (&value), &length) || value == nullptr)
        return {};
    // The reported length counts the terminating zero; wcsnlen stops before it, since a zero
    // inside the wstring would break the comparison.
    return { value, wcsnlen (value, length) };
}
} // namespace

// The same version resource as the VST3's: Windows shows it in the file's properties.
TEST_F (Vst2Test, VersionResourceNamesTheProduct)
{
    const auto path = testFiles().plugin.getFullPathName();
    DWORD unused = 0;
    const auto size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &unused);
    ASSERT_GT (size, 0u);
    std::vector<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.toWideCharPointer(), 0, size, info.data()));

    EXPECT_EQ (L"Ostrel Audio", versionString (info, L"CompanyName"));
    EXPECT_EQ (L"Gravelin", versionString (info, L"FileDescription"));
    EXPECT_EQ (L"Gravelin", versionString (info, L"ProductName"));
    EXPECT_EQ (L"1.0", versionString (info, L"FileVersion"));
    EXPECT_EQ (L"1.0", versionString (info, L"ProductVersion"));

    // The root block "\\" is returned as a pointer into `info`, so `info` has to outlive it.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    EXPECT_EQ (0x00010000u, fixed->dwFileVersionMS); // 1.0
    EXPECT_EQ (0u, fixed->dwFileVersionLS);          // .0.0
    EXPECT_EQ (fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ (fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}
