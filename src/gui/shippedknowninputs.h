#pragma once
// The known inputs of the default weights, compiled in.

// Teaching's type (knowninputs.h), only declared: the recogniser's window
// links this library too and has no business with teaching.
struct KnownInputs;

// Read once. Throws FileError if the compiled-in copy cannot be read, which
// only a damaged build can cause.
const KnownInputs& shippedKnownInputs();
