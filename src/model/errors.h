#pragma once
// The model's errors. Each carries the text the user reads in the error box;
// the window shows it, the tools print it.

#include <stdexcept>
#include <string>

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A weight file could not be opened, read, created or written, or was refused.
class FileError : public ModelError {
public:
    using ModelError::ModelError;
};

// Arithmetic that left the range of the floating-point unit.
class FloatError : public ModelError {
public:
    using ModelError::ModelError;
    static constexpr const char* overflow = "Floating point overflow";
    static constexpr const char* invalidOperation = "Invalid floating point operation";
};

// A drawing that cannot be cut into the grid.
class SamplerError : public ModelError {
public:
    using ModelError::ModelError;
};

// A training run that ended without reaching its target.
class TrainingError : public ModelError {
public:
    using ModelError::ModelError;
};
