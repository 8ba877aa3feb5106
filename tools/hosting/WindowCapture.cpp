#include "tools/hosting/WindowCapture.h"

// Xlib last: its macros (None, Bool, Status...) must not reach JUCE's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace brasko::host
{
namespace
{
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}

// Reports an X protocol error and carries on, as a JUCE application does; the
// default Xlib handler would end the process.
int reportXError (Display* display, XErrorEvent* event)
{
    char text[128] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error: %s (request %d)\n", text, static_cast<int> (event->request_code));
    return 0;
}

// Position and width of a colour mask's bits.
struct MaskShift
{
    int shift = 0;
    int bits = 0;

    explicit MaskShift (unsigned long mask)
    {
        if (mask == 0)
            return;

        while ((mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }

        while ((mask & 1) != 0)
        {
            mask >>= 1;
            ++bits;
        }
    }

    juce::uint8 extract (unsigned long pixel) const
    {
        if (bits == 0)
            return 0;

        const auto value = (pixel >> shift) & ((1ul << bits) - 1);
        return static_cast<juce::uint8> (bits >= 8 ? value >> (bits - 8) : (value * 255) / ((1ul << bits) - 1));
    }
};
} // namespace

juce::Image captureWindowPixels (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();

    if (peer == nullptr)
        return {};

    const auto window = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || window == 0)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    // A separate connection, so the X error handler swap only guards our own
    // requests; the previous handler is back before JUCE talks to X again.
    const auto previousHandler = XSetErrorHandler (ignoreXErrors);
    XSync (display, False);

    juce::Image result;
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, window, &attributes) != 0
        && attributes.map_state == IsViewable
        && attributes.width > 0 && attributes.height > 0)
    {
        if (auto* image = XGetImage (display, window, 0, 0,
                                     static_cast<unsigned int> (attributes.width),
                                     static_cast<unsigned int> (attributes.height),
                                     AllPlanes, ZPixmap))
        {
            const MaskShift red (image->red_mask), green (image->green_mask), blue (image->blue_mask);
            result = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
            juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < attributes.height; ++y)
            {
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    pixels.setPixelColour (x, y, juce::Colour (red.extract (pixel), green.extract (pixel), blue.extract (pixel)));
                }
            }

            XDestroyImage (image);
        }
    }

    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
    return result;
}
bool imageHasContent (const juce::Image& image)
{
    if (! image.isValid())
        return false;

    const auto first = image.getPixelAt (0, 0);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != first)
                return true;

    return false;
}

void prepareX11ForHosting()
{
    XSetErrorHandler (reportXError);

    // This connection stays open for the life of the process: an X server
    // resets when its last client leaves (Xvfb does by default), and a reset
    // would drop the atoms again before JUCE connects.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // Atoms are server-wide: interning them makes them exist for every client,
    // including the plug-in's own copy of JUCE.
    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR" };

    for (const auto* name : names)
        XInternAtom (display, name, False);

    XSync (display, False);
}
} // namespace brasko::host
