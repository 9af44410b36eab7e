#pragma once
// Warnings about inputs the trainer goes on without: they go to standard
// error, beside the errors, so the tables on standard output stay clean.

#include <string>

// Prints "ormiquent-trainer: warning: <text>" and a newline to standard error.
void printWarning(const std::string& text);
