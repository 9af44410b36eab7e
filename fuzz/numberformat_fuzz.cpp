// Any double through formatGeneral, against a formatter written here from
// the C library's exact digits: rounded half up at the sixteenth significant
// digit, trailing zeros dropped, positional for 1E-4 <= |rounded| < 1E15,
// else scientific ("5E-5", "1E15"); zero of either sign is "0".
//
// Input: the eight bytes of the double (missing bytes are zero).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzzcheck.h"
#include "numberformat.h"

namespace {

struct Decimal {
    std::string digits; // significant digits, no trailing zeros
    int exponent = 0;   // of the first digit
};

// |value| rounded to 15 significant digits. The C library's %e prints the
// exact binary value for any precision; a double needs at most 767
// significant digits, so 800 places lose nothing.
Decimal roundedDecimal(double value)
{
    char text[1024];
    std::snprintf(text, sizeof text, "%.*e", 800, std::fabs(value));
    std::string all;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            all.push_back(*p);
    Decimal result;
    result.exponent = std::atoi(p + 1);

    // The first fifteen digits as an integer; a sixteenth digit of 5 or more
    // adds one, and 10^15 means the carry ran through every digit.
    std::uint64_t kept = 0;
    for (int i = 0; i < 15; ++i)
        kept = kept * 10 + static_cast<std::uint64_t>(all[i] - '0');
    if (all[15] >= '5')
        ++kept;
    if (kept == 1000000000000000) {
        kept /= 10;
        ++result.exponent;
    }
    result.digits = std::to_string(kept);
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    return result;
}

std::string expectedText(double value, const std::string& separator)
{
    if (value == 0.0)
        return "0";
    const Decimal d = roundedDecimal(value);
    const int size = static_cast<int>(d.digits.size());
    std::string text = std::signbit(value) ? "-" : "";
    if (d.exponent < -4 || d.exponent >= 15) {
        text += d.digits.substr(0, 1);
        if (size > 1)
            text += separator + d.digits.substr(1);
        return text + "E" + std::to_string(d.exponent);
    }
    // Digits before the separator; zero or less means "0." and leading zeros.
    const int before = d.exponent + 1;
    if (before <= 0)
        return text + "0" + separator + std::string(static_cast<std::size_t>(-before), '0') + d.digits;
    if (size <= before)
        return text + d.digits + std::string(static_cast<std::size_t>(before - size), '0');
    return text + d.digits.substr(0, static_cast<std::size_t>(before)) + separator
        + d.digits.substr(static_cast<std::size_t>(before));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double value;
    std::memcpy(&value, bytes, sizeof value);

    if (!std::isfinite(value)) {
        // Never an output (Compute refuses such sums); only must not fail.
        FUZZ_CHECK(!formatGeneral(value).empty(), "no text for %a", value);
        return 0;
    }
    // The decimal point, the comma, and a separator of two UTF-8 bytes.
    for (const char* separator : {".", ",", "\xD9\xAB"}) {
        const std::string got = formatGeneral(value, separator);
        const std::string want = expectedText(value, separator);
        FUZZ_CHECK(got == want, "%a (%.17g): \"%s\", expected \"%s\"", value, value, got.c_str(), want.c_str());
    }
    return 0;
}
