#pragma once
// Warnings about inputs the trainer goes on without: they go to standard
// error, beside the errors, so the tables on standard output stay clean.

#include <string>

// The name every message starts with: "ormiquent-trainer", unless a program
// of its own runs one of the trainer's commands and names itself first.
const std::string& programName();
void setProgramName(const std::string& name);

// Prints "<program>: warning: <text>" and a newline to standard error.
void printWarning(const std::string& text);
