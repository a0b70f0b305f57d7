#pragma once

// The four layouts of a Bayer colour filter, named after the first two sites
// of row 0 (BG: B G in row 0, G R in row 1), and the colour of each site.
namespace ZDipBayer {

// Colours in the order of a BGR pixel.
enum Colour { Blue = 0, Green = 1, Red = 2 };

enum class Layout { BG, GB, RG, GR };

// The colour of the site (x, y).
inline int siteColour(Layout layout, unsigned x, unsigned y)
{
    // Indexed by layout, then by (y & 1) * 2 + (x & 1).
    static const int table[4][4] = {
        {Blue, Green, Green, Red},  // BG
        {Green, Blue, Red, Green},  // GB
        {Red, Green, Green, Blue},  // RG
        {Green, Red, Blue, Green},  // GR
    };
    return table[int(layout)][(y & 1u) * 2u + (x & 1u)];
}

} // namespace ZDipBayer
