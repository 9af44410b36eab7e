#pragma once
// The decimal separator of the output lines, taken from the user's regional
// settings as Qt reports them.

#include <string>

class QLocale;

// The first character of locale's decimal symbol as UTF-8 text ("." or ","
// or U+066B ...); "." when the locale gives none.
std::string decimalSeparatorOf(const QLocale& locale);
