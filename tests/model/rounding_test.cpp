/*
 * Checks roundHalfEven: exact halves go to the even neighbour, and values off a half, however
 * slightly, go to the nearer integer.
 */
#include <gtest/gtest.h>

#include "rounding.h"

TEST(RoundHalfEven, halvesGoToEvenNeighbour)
{
    struct Row { double in, out; };
    for (const Row& r : {Row{2.5, 2}, Row{7.5, 8}, Row{0.5, 0}, Row{-0.5, 0}, Row{1.5, 2},
                         Row{-2.5, -2}, Row{0.5000001, 1}, Row{-0.7, -1}, Row{9.79, 10}})
        EXPECT_EQ(roundHalfEven(r.in), r.out) << r.in;
}
