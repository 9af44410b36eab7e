#include "numberformat.h"

#include <charconv>
#include <cmath>

std::string outputLine(int digit, double output, const std::string& decimalSeparator)
{
    return std::to_string(digit) + " = " + formatGeneral(output, decimalSeparator);
}

namespace {

constexpr int significantDigits = 15;

// The exact decimal digits of a finite positive value and the decimal
// exponent of the first one. A double has at most 767 significant digits, so
// 800 places after the point are exact: rounding below happens on exact digits.
void exactDigits(double magnitude, std::string& digits, int& exponent)
{
    char buffer[1024];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, 800);
    const char* p = buffer;
    digits.clear();
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits.push_back(*p);
    // to_chars ends the text without a NUL: the exponent is read only up to
    // result.ptr, or it would run on into the digits of an earlier call.
    // from_chars takes a minus sign but no plus sign.
    const char* e = p + 1;
    if (e < result.ptr && *e == '+')
        ++e;
    std::from_chars(e, result.ptr, exponent);
}

} // namespace

std::string formatGeneral(double value, const std::string& decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0.0)
        return "0";

    std::string digits;
    int exponent = 0;
    exactDigits(std::fabs(value), digits, exponent);

    // Round half up at the sixteenth digit, carrying as far as needed.
    const bool roundUp = digits[significantDigits] >= '5';
    digits.resize(significantDigits);
    if (roundUp) {
        int i = significantDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= -4 && exponent < significantDigits) {
        if (exponent >= 0) {
            const int integerDigits = exponent + 1;
            if (count <= integerDigits) {
                text += digits + std::string(integerDigits - count, '0');
            } else {
                text += digits.substr(0, integerDigits) + decimalSeparator + digits.substr(integerDigits);
            }
        } else {
            text += "0" + decimalSeparator + std::string(-exponent - 1, '0') + digits;
        }
    } else {
        text += digits.substr(0, 1);
        if (count > 1)
            text += decimalSeparator + digits.substr(1);
        text += "E" + std::to_string(exponent);
    }
    return text;
}
