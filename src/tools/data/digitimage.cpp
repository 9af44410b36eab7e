#include "digitimage.h"

#include <algorithm>

bool hasInk(const DigitImage& image)
{
    return std::any_of(image.ink.begin(), image.ink.end(), [](std::uint8_t level) { return level >= 128; });
}

bool isHeldOut(std::size_t index)
{
    return index % 5 == 4;
}

DigitSet selectPart(const DigitSet& set, SetPart part)
{
    if (part == SetPart::All)
        return set;
    DigitSet result;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (isHeldOut(i) == (part == SetPart::HeldOut))
            result.push_back(set[i]);
    return result;
}
