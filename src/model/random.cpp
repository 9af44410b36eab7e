#include "random.h"

LinearRandom& processRandom()
{
    static LinearRandom generator;
    return generator;
}

std::int32_t Random(std::int32_t range)
{
    return processRandom().next(range);
}
