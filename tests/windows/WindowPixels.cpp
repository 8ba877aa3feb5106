/*
 * Reads a JUCE top-level window's client area as the screen shows it and lists the module file
 * behind each of its child windows. captureWindowPixels copies the window's device context into a
 * 32-bit top-down DIB section with BitBlt, then converts it pixel by pixel into an RGB
 * juce::Image; it releases each GDI object it creates, whether or not the copy succeeds.
 * childWindowModules enumerates every descendant window and maps each one's instance handle to a
 * file path. Both need the component to be on the desktop with a native peer.
 */
#include "WindowPixels.h"

#include <windows.h>

juce::Image captureWindowPixels (juce::Component& topLevel)
{
    auto* peer = topLevel.getPeer();

    if (peer == nullptr)
        return {};

    auto* window = static_cast<HWND> (peer->getNativeHandle());
    RECT client{};

    if (!GetClientRect (window, &client))
        return {};

    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    if (width <= 0 || height <= 0)
        return {};

    auto* source = GetDC (window);
    auto* target = CreateCompatibleDC (source);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 in memory is the top row on screen.
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image result;

    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (target, bitmap);

        // The client area as the screen shows it, the plug-in's child window included.
        if (BitBlt (target, 0, 0, width, height, source, 0, 0, SRCCOPY))
        {
            // GDI may batch drawing, so it is flushed before the CPU reads the DIB's bits
            // directly.
            GdiFlush();
            result = juce::Image (juce::Image::RGB, width, height, false);
            juce::Image::BitmapData data (result, juce::Image::BitmapData::writeOnly);
            const auto* pixels = static_cast<const juce::uint8*> (bits);

            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    // Rows of 32-bit pixels need no padding, so pixel (2, 1) in a 10-pixel-wide
                    // image starts at byte (1*10+2)*4 = 48.
                    const auto* p = pixels + (size_t)(y * width + x) * 4; // B, G, R, unused
                    data.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
                }
            }
        }

        // A bitmap cannot be deleted while it is selected into a DC, so the previous object is put
        // back first.
        SelectObject (target, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (target);
    ReleaseDC (window, source);
    return result;
}

juce::StringArray childWindowModules (juce::Component& topLevel)
{
    juce::Array<HWND> children;

    if (auto* peer = topLevel.getPeer())
    {
        // EnumChildWindows visits all descendants, grandchildren included, and not only the direct
        // children.
        EnumChildWindows (
            static_cast<HWND> (peer->getNativeHandle()),
            [] (HWND child, LPARAM list) -> BOOL
            {
                reinterpret_cast<juce::Array<HWND>*> (list)->add (child);
                return TRUE;
            },
            reinterpret_cast<LPARAM> (&children));
    }

    juce::StringArray modules;

    for (auto* child : children)
    {
        auto* instance = reinterpret_cast<HMODULE> (GetWindowLongPtrW (child, GWLP_HINSTANCE));
        wchar_t path[MAX_PATH]{};
        // If the lookup fails the buffer stays zeroed, so an empty string is added and the list
        // still has one entry per window.
        GetModuleFileNameW (instance, path, MAX_PATH);
        modules.add (juce::String (path));
    }

    return modules;
}
