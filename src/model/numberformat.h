#pragma once
// Number texts as the recogniser writes them.

#include <string>

// The general format with 15 significant digits: rounded half up at the
// sixteenth digit, trailing zeros dropped; positional for 1E-4 <= |v| < 1E15
// (0.5, -1, 0.761594155955765), else scientific (5E-5, -1.2345E-5, 1E15).
// decimalSeparator is a UTF-8 text, usually "." or ",". Zero of either sign
// is "0".
std::string formatGeneral(double value, const std::string& decimalSeparator = ".");

// The output list's line for a neuron: "7 = 0.761594155955765".
std::string outputLine(int digit, double output, const std::string& decimalSeparator = ".");
