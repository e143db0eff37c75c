#include "HostWindow.h"

#include <chrono>
#include <thread>

#if defined(_WIN32)
#include <windows.h>

HostWindow::HostWindow()
{
    // Black, so that whatever the editor paints shows.
    handle = CreateWindowExW (0, L"STATIC", L"Gravelin VST2 host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | SS_BLACKRECT,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 640, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
}

HostWindow::~HostWindow()
{
    if (handle != nullptr)
        DestroyWindow (static_cast<HWND> (handle));
}

double HostWindow::paintedShare (int width, int height) const
{
    auto* dc = GetDC (static_cast<HWND> (handle));
    if (dc == nullptr)
        return 0.0;
    long painted = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            painted += (GetPixel (dc, x, y) & 0xffffff) != 0;
    ReleaseDC (static_cast<HWND> (handle), dc);
    return (double) painted / ((double) width * height);
}

void HostWindow::pumpEvents (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    do
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    } while (std::chrono::steady_clock::now() < end);
}

#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A plug-in leaves X errors to its host, and the default handler ends the process.
// JUCE asks for window properties that only a window manager creates, so under
// Xvfb alone some requests fail; hosts carry on, and so does this one.
int ignoreError (Display*, XErrorEvent*) { return 0; }

Display* display()
{
    static Display* const d = [] {
        XSetErrorHandler (ignoreError);
        return XOpenDisplay (nullptr);
    }();
    return d;
}
} // namespace

HostWindow::HostWindow()
{
    if (auto* d = display())
    {
        const auto window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, 640, 640, 0, 0, 0);
        XMapWindow (d, window);
        XFlush (d);
        handle = reinterpret_cast<void*> (window);
    }
}

HostWindow::~HostWindow()
{
    if (handle != nullptr)
    {
        XDestroyWindow (display(), reinterpret_cast<Window> (handle));
        XFlush (display());
    }
}

double HostWindow::paintedShare (int width, int height) const
{
    // The window's image includes its mapped children, such as the editor.
    auto* image = XGetImage (display(), reinterpret_cast<Window> (handle), 0, 0, (unsigned int) width,
                             (unsigned int) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0.0;
    long painted = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            painted += XGetPixel (image, x, y) != 0;
    XDestroyImage (image);
    return (double) painted / ((double) width * height);
}

void HostWindow::pumpEvents (int milliseconds)
{
    if (auto* d = display())
        while (XPending (d) > 0)
        {
            XEvent event;
            XNextEvent (d, &event);
        }
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}
#endif
