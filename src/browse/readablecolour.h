#pragma once

#include "schedule/statustext.h"

namespace velmora {

// The contrast text needs on its background to be read with ordinary eyesight (WCAG 2, level AA
// for normal text).
inline constexpr double ReadableContrast = 4.5;

// WCAG 2 relative luminance (0 black … 1 white) and the contrast ratio of two colours
// (1 … 21, the same whichever comes first).
[[nodiscard]] double relativeLuminance(Rgb colour);
[[nodiscard]] double contrastRatio(Rgb a, Rgb b);

// The text colour `colour` takes on `background`: itself when it already reads there, otherwise
// the nearest shade of it that does, darker on a light background and lighter on a dark one, so
// that the hue that tells the status keeps showing.
[[nodiscard]] Rgb readableOn(Rgb colour, Rgb background);

} // namespace velmora
