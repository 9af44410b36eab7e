#include "digitimage.h"

#include <array>

bool isHeldOut(std::size_t indexWithinDigit)
{
    return indexWithinDigit % 5 == 4;
}

DigitSet selectPart(const DigitSet& set, SetPart part)
{
    if (part == SetPart::All)
        return set;
    std::array<std::size_t, 10> seen{};
    DigitSet result;
    for (const DigitImage& image : set) {
        const bool heldOut = isHeldOut(seen[image.label]++);
        if (heldOut == (part == SetPart::HeldOut))
            result.push_back(image);
    }
    return result;
}
