#pragma once
// Thinning of a black-and-white picture to lines one pixel wide, so a digit
// written with any pen can be written again with the tablet's pen.

#include <cstdint>
#include <vector>

// Thins mask (width x height, row order, 1 = ink) in place with the two
// alternating sub-passes of Zhang and Suen until nothing changes. Keeps
// 8-connected strokes connected; a mask without ink stays without ink.
void thin(std::vector<std::uint8_t>& mask, int width, int height);
