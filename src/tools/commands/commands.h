#pragma once
// The trainer's commands. Each takes its own arguments (the command's name
// first), prints to standard output, and returns the process's exit code:
// 0 done, 1 failed (the reason on standard error), 2 wrong usage.

#include <QStringList>

int runTrain(const QStringList& arguments);
int runEvaluate(const QStringList& arguments);
int runRecognise(const QStringList& arguments);
int runAdapt(const QStringList& arguments);

// The overview printed for --help and for an unknown command.
QString overviewText();
