#include "digitimage.h"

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
