#include "browse/readablecolour.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

double linear(int channel)
{
    const double c = std::clamp(channel, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int mix(int from, int to, double share)
{
    return int(std::lround(from + (to - from) * share));
}

} // namespace

double relativeLuminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrastRatio(Rgb a, Rgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableOn(Rgb colour, Rgb background)
{
    if (contrastRatio(colour, background) >= ReadableContrast)
        return colour;
    // Black or white reads on any background at least 4.58 : 1, so the mix always gets there;
    // the smallest share that does keeps most of the colour.
    const bool light = contrastRatio(background, Rgb { 0, 0, 0 }) >= contrastRatio(background, Rgb { 255, 255, 255 });
    const int end = light ? 0 : 255;
    for (int step = 1; step <= 100; ++step) {
        const double share = step / 100.0;
        const Rgb shade { mix(colour.red, end, share), mix(colour.green, end, share), mix(colour.blue, end, share) };
        if (contrastRatio(shade, background) >= ReadableContrast)
            return shade;
    }
    return Rgb { end, end, end };
}

} // namespace velmora
