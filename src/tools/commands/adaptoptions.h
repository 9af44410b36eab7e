#pragma once
// What adapt and the maintainers' adapt-trial share: the options of the fit,
// the drawings of a sample set, and the figures they print.

#include <QCommandLineParser>

#include <memory>
#include <string>
#include <vector>

#include "adapt.h"
#include "knowninputs.h"
#include "sampleset.h"

// Adds --margin, --keep, --pull, --known, --guard, --shift and --steps.
void addAdaptOptions(QCommandLineParser& parser);

// The fit the options ask for. options.known points at the compiled-in known
// inputs, at those of the --known file (held by fromFile, which copies
// share), or at none.
struct AdaptChoices {
    AdaptOptions options;
    std::shared_ptr<const KnownInputs> fromFile;
};

// Reads the --known file first (FileError when it cannot be read), then
// UsageError for a value out of range.
AdaptChoices adaptChoices(const QCommandLineParser& parser);

// Every drawing of set with its digit, in order.
std::vector<Drawing> drawingsOf(const SampleSet& set);

// A share of 0..1 as "91.3 %".
std::string percent(double share);
