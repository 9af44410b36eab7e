#pragma once
// What the commands share: reading their options and reporting failures.

#include <QCommandLineParser>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "bank.h"

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Thrown for a bad option value; the message says which and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses arguments, the command's name first (empty for a program that is a
// single command); prints the command's help and returns ExitDone for
// --help, prints the problem and returns ExitUsage for bad options, and
// otherwise runs body, turning its exceptions into messages and exit codes.
int runCommand(QCommandLineParser& parser, const QStringList& arguments, const std::function<int()>& body);

// The option's value as a whole number in [low, high]; UsageError otherwise.
std::int64_t integerOption(const QCommandLineParser& parser, const QString& name, std::int64_t low, std::int64_t high);

// The data source from --data, else from the environment variable
// ORMIQUENT_MNIST; UsageError when neither is given.
std::string dataSource(const QCommandLineParser& parser);

// The ten weights of the folder dir, all of which must load. A change of the
// folder that a kill cut off is finished or undone first (and said on
// standard error), and the folder is held shared while the files are read,
// so that half of a teaching running meanwhile is never read.
NeuronBank readWeights(const std::string& dir);

// Writes text to standard output as UTF-8.
void printOut(const std::string& text);
