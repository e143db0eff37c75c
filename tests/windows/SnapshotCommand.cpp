/*
 * Puts the hosted plug-in's editor on the desktop, pumps messages while it opens and paints, and
 * copies its client area from the screen into a PNG. With --scale, the processor's state is first
 * read, given another scale attribute and written back; this has to come before the editor is
 * created, because the editor takes its scale from the state as it opens. Wrong arguments, a
 * missing editor and a failed write each end the run with a message on stderr and exit code 1.
 */
#include "SnapshotCommand.h"

#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <windows.h>

#include <iostream>

namespace
{
    /** The window's client area as the screen shows it, including the plug-in's own
        child window (which the host's own painting never sees). */
    juce::Image captureClientArea (HWND window)
    {
        RECT client;
        GetClientRect (window, &client);
        // The client area's own (0, 0) is turned into screen coordinates, because the copy below
        // reads from the DC of the whole screen.
        POINT origin { 0, 0 };
        ClientToScreen (window, &origin);

        const int width = client.right - client.left;
        const int height = client.bottom - client.top;

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down rows
        info.bmiHeader.biPlanes = 1;
        // At 32 bits a row needs no padding, so it is exactly width * 4 bytes long, which the row
        // arithmetic below relies on.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;

        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);
        void* bits = nullptr;
        auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The DC's first bitmap is kept so it can be selected back at the end; a bitmap must not
        // be deleted while a DC still has it selected.
        auto* previous = SelectObject (memory, bitmap);
        BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
        // GDI may batch its calls, so the copy has to be flushed before bits is read directly.
        GdiFlush();

        juce::Image image (juce::Image::RGB, width, height, false);
        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                const auto* row = static_cast<const juce::uint8*> (bits) + (size_t) y * (size_t) width * 4;

                // A pixel is stored as blue, green, red and an unused byte: for x = 3 the red
                // value is row[14].
                for (int x = 0; x < width; ++x)
                    pixels.setPixelColour (x, y, juce::Colour (row[4 * x + 2], row[4 * x + 1], row[4 * x]));
            }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);
        return image;
    }

    /** The editor reads its window scale from the state when it opens, as after a
        project was saved with a larger window. */
    void storeScale (juce::AudioPluginInstance& instance, double scale)
    {
        const auto blob = HostedPlugin::getProcessorState (instance);
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

        // A state that is not in JUCE's binary XML form is left unchanged, and the snapshot goes
        // on with it.
        if (xml == nullptr)
            return;

        xml->setAttribute ("scale_fac_id", scale);
        juce::MemoryBlock scaled;
        juce::AudioProcessor::copyXmlToBinary (*xml, scaled);
        HostedPlugin::setProcessorState (instance, scaled);
    }
}

namespace SnapshotCommand
{
    int run (const juce::StringArray& args)
    {
        // The output path is the last argument in both accepted forms, which is why it is read
        // from the end later.
        const auto hasScale = args.size() == 3 && args[0] == "--scale";

        if (args.size() != 1 && ! hasScale)
        {
            std::cerr << "snapshot: wants [--scale N] OUT.png" << std::endl;
            return 1;
        }

        auto instance = HostedPlugin::create (44100.0, 512);

        if (hasScale)
            storeScale (*instance, args[1].getDoubleValue());
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

        if (editor == nullptr)
        {
            std::cerr << "snapshot: the plug-in has no editor" << std::endl;
            return 1;
        }

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Long enough for the plug-in's window to open, lay out and paint.
        HostedPlugin::pumpMessages (2000);

        const auto image = captureClientArea ((HWND) editor->getPeer()->getNativeHandle());
        std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << ", captured "
                  << image.getWidth() << " x " << image.getHeight() << std::endl;

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[args.size() - 1]);
        // FileOutputStream appends to an existing file, so an older picture has to be removed
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        {
            std::cerr << "snapshot: cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }

        // The editor belongs to the instance's processor and has to go first; the short pump lets
        // its closing messages be handled while the instance still exists.
        editor.reset();
        HostedPlugin::pumpMessages (100);
        return 0;
    }
}
