#pragma once
// adapt-trial, the maintainers' experiment: how much adapting helps pen
// writers the weights never saw. A program of its own, left out of the
// installed trainer.

#include <QStringList>

// Runs the trial on arguments as the trainer runs a command (the command's
// name first, or empty), printing its table; returns the exit code.
int runAdaptTrial(const QStringList& arguments);
