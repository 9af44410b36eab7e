/*
 * Checks that formatGeneral writes a double with at most fifteen significant digits, putting the
 * given separator string where the decimal point goes, and that outputLine puts a digit and " = "
 * in front of that text. The rows fix where the positional form gives way to the E form: 0.0001
 * stays positional while 0.00005 becomes 5E-5, and 999999999999999 stays positional while 1E15
 * does not. One suite formats each value right after a value with a three-digit negative exponent,
 * so leftover exponent characters would show up in its text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numberformat.h"

// One row holds the value and its expected text with "." and then with "," as the separator. Rows
// without fractional digits expect the same text twice.
struct FormatCase {
    double value;
    const char* point;
    const char* comma;
};

// Lets gtest name a failing row by its point text rather than print the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.point; }

class GeneralFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GeneralFormat, writesFifteenSignificantDigits)
{
    EXPECT_EQ(formatGeneral(GetParam().value, "."), GetParam().point);
    EXPECT_EQ(formatGeneral(GetParam().value, ","), GetParam().comma);
}

// Rounding happens at the fifteenth digit, so 2/3 gives ...667. A carry can change the form:
// 999999999999999.5 becomes 1E15, and 0.00009999999999999996 becomes 0.0001. Trailing zeros are
// dropped, the exponent has no plus sign or padding, and -0.0 prints as 0.
INSTANTIATE_TEST_SUITE_P(Values, GeneralFormat, ::testing::Values(
    FormatCase{0.0, "0", "0"},
    FormatCase{-0.0, "0", "0"},
    FormatCase{1.0, "1", "1"},
    FormatCase{-1.0, "-1", "-1"},
    FormatCase{0.5, "0.5", "0,5"},
    FormatCase{std::tanh(1.0), "0.761594155955765", "0,761594155955765"},
    FormatCase{0.0001, "0.0001", "0,0001"},
    FormatCase{0.00005, "5E-5", "5E-5"},
    FormatCase{-0.000012345, "-1.2345E-5", "-1,2345E-5"},
    FormatCase{0.1, "0.1", "0,1"},
    FormatCase{1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
    FormatCase{-2.0 / 3.0, "-0.666666666666667", "-0,666666666666667"},
    FormatCase{2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
    FormatCase{123.456, "123.456", "123,456"},
    FormatCase{1200.0, "1200", "1200"},
    FormatCase{1234.5, "1234.5", "1234,5"},
    FormatCase{999999999999999.0, "999999999999999", "999999999999999"},
    FormatCase{1E15, "1E15", "1E15"},
    FormatCase{1000000000000005.0, "1.00000000000001E15", "1,00000000000001E15"},
    FormatCase{999999999999999.5, "1E15", "1E15"},      // rounds up into the exponent form
    FormatCase{0.99999999999999995, "1", "1"},          // rounds to the double 1.0
    FormatCase{0.9999999999999996, "1", "1"},           // sixteenth digit 5 carries all the way
    FormatCase{0.00009999999999999996, "0.0001", "0,0001"}, // carry moves it into positional
    FormatCase{1.5E-300, "1.5E-300", "1,5E-300"},
    FormatCase{-1.7976931348623157E308, "-1.79769313486232E308", "-1,79769313486232E308"}));

// Each value is formatted right after one with a long negative exponent, so
// that the characters of that exponent are still in memory nearby.
class ExponentAfterLongOne : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ExponentAfterLongOne, readsOnlyTheExponentJustWritten)
{
    // Called without a separator, formatGeneral is expected to use ".".
    EXPECT_EQ(formatGeneral(1.5E-300), "1.5E-300");
    EXPECT_EQ(formatGeneral(GetParam().value, "."), GetParam().point);
    EXPECT_EQ(formatGeneral(-1.5E-300), "-1.5E-300");
    EXPECT_EQ(formatGeneral(GetParam().value, ","), GetParam().comma);
}

INSTANTIATE_TEST_SUITE_P(Exponents, ExponentAfterLongOne, ::testing::Values(
    FormatCase{0.302018678852698, "0.302018678852698", "0,302018678852698"},
    FormatCase{-1.0, "-1", "-1"},
    FormatCase{7.0, "7", "7"},
    FormatCase{0.00025, "0.00025", "0,00025"},
    FormatCase{2.5E-5, "2.5E-5", "2,5E-5"},
    FormatCase{1E-10, "1E-10", "1E-10"},
    FormatCase{-3.25E-99, "-3.25E-99", "-3,25E-99"},
    FormatCase{4.9406564584124654E-324, "4.94065645841247E-324", "4,94065645841247E-324"},
    FormatCase{12345.5, "12345.5", "12345,5"},
    FormatCase{6.02E23, "6.02E23", "6,02E23"},
    FormatCase{1E100, "1E100", "1E100"},
    FormatCase{1.5E300, "1.5E300", "1,5E300"}));

TEST(OutputLineTest, afterAValueWithALongExponent_keepsItsOwn)
{
    // Seen in the output list: "3 = -1" written as "3 = -0.1".
    EXPECT_EQ(outputLine(0, 1.5E-300), "0 = 1.5E-300");
    EXPECT_EQ(outputLine(3, -1.0), "3 = -1");
    EXPECT_EQ(outputLine(4, 0.302018678852698), "4 = 0.302018678852698");
    // -2E-7 has no fractional digits, so the "," separator leaves no trace in the line.
    EXPECT_EQ(outputLine(5, -2.0E-7, ","), "5 = -2E-7");
}

TEST(GeneralFormatSeparator, multiByteSeparatorIsUsedWhole)
{
    // U+066B takes several bytes in UTF-8, and all of them must land between the integer digits
    // and the fractional digits.
    EXPECT_EQ(formatGeneral(-0.25, "\u066B"), "-0\u066B25");
}

TEST(OutputLineTest, digitThenGeneralFormat)
{
    EXPECT_EQ(outputLine(7, std::tanh(1.0)), "7 = 0.761594155955765");
    EXPECT_EQ(outputLine(3, -1.0, ","), "3 = -1");
    EXPECT_EQ(outputLine(0, 0.5, ","), "0 = 0,5");
}

