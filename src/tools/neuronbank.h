#pragma once
// The ten neurons, one per digit, as the window holds them.

#include <string>
#include <vector>

#include "uNeuro.h"

using NeuronBank = std::vector<TNeyron>;

// Ten neurons with 400 zero weights: what a first run starts with.
NeuronBank zeroBank();

// The weights the window's New Net gives right after start-up: the fixed
// generator from its first state, neurons 0 to 9 in turn.
NeuronBank newNetBank();

// The ten weight files 0.hlt ... 9.hlt of dir. Unlike the window, a missing
// file is an error here (DataError): a silent zero neuron would only mislead
// a training or an evaluation. FileError for a file that cannot be read or
// holds other than 400 weights.
NeuronBank loadBank(const std::string& dir);

// Writes the ten weight files into dir (created if missing), each replaced
// whole or not at all. Throws FileError.
void saveBank(const NeuronBank& bank, const std::string& dir);
