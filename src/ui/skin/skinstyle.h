#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

namespace velmora {

// The skinned windows are laid out in twips; 15 make one logical pixel.
inline constexpr int TwipsPerPixel = 15;

[[nodiscard]] constexpr int twipsToPixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

// A place given in twips, in pixels.
[[nodiscard]] constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return { twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height) };
}

[[nodiscard]] constexpr QPoint twipsPoint(int left, int top)
{
    return { twipsToPixels(left), twipsToPixels(top) };
}

// The skin's colours.
// Title lines of the small windows and skinned button captions at rest.
inline constexpr QColor SkinBlue { 0, 179, 255 };
// Captions on the white panels, and skinned button captions while held down.
inline constexpr QColor SkinGreen { 3, 139, 0 };
// Captions of buttons that do nothing.
inline constexpr QColor SkinGrey { 125, 125, 125 };
// The focus frame on the skinned pictures and buttons.
inline constexpr QColor SkinFocusColour { 0, 70, 140 };
// What must be noticed: the enabled switch, a power task's countdown.
inline constexpr QColor SkinRed { 255, 0, 0 };

} // namespace velmora
