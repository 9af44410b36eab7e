#pragma once
// The known inputs of the default weights, compiled in.

#include "knowninputs.h"

// Read once. Throws FileError if the compiled-in copy cannot be read, which
// only a damaged build can cause.
const KnownInputs& shippedKnownInputs();
