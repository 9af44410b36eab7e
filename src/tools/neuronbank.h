#pragma once
// The trainer's folders of ten weight files.

#include <string>

#include "bank.h"

// The ten weight files 0.hlt ... 9.hlt of dir. Unlike the window, a missing
// file is an error here (DataError): a silent zero neuron would only mislead
// a training or an evaluation. FileError for a file that cannot be read or
// holds other than 400 weights.
NeuronBank loadBank(const std::string& dir);

// Writes the ten weight files into dir (created if missing), each replaced
// whole or not at all. Throws FileError.
void saveBank(const NeuronBank& bank, const std::string& dir);
