#pragma once

/** A plain top-level window of the platform's own kind (an X11 window on Linux, an
    HWND on Windows), which the host hands to effEditOpen as the editor's parent. */
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();
    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    /** False when there is no display to open a window on. */
    bool isValid() const noexcept { return handle != nullptr; }

    /** The parent handle as effEditOpen takes it. */
    void* nativeHandle() const noexcept { return handle; }

    /** The share of the pixels in the window's top-left width x height that are not its
        own black background: how much of that area a child window has painted. */
    double paintedShare (int width, int height) const;

    /** Handles the window system's pending events for this thread (on Windows also the
        plug-in's, whose message window lives on the host's thread), for about `milliseconds`. */
    static void pumpEvents (int milliseconds);

private:
    void* handle = nullptr;
};
