#pragma once
// Command-line options shared by train and evaluate: which digits, and how
// they reach the tablet.

#include <QCommandLineParser>

#include <string>

#include "digitimage.h"
#include "sampleset.h"

// Training draws every digit three times centred and three times at random
// places and sizes: the centred drawings keep the clean shapes (repeated, so
// they weigh as much as the scattered ones), the others teach the neurons
// the ways users fill the tablet.
constexpr const char* defaultTrainingRecipe = "pen,pen,pen,tablet,tablet,tablet";

// Adds --data, --labels and --part (defaulting to defaultPart).
void addDataOptions(QCommandLineParser& parser, const char* defaultPart);

// Adds --render (a comma-separated list of fitted, pen, tablet) and --seed.
void addRenderOptions(QCommandLineParser& parser, const char* defaultRecipe);

// The recipe the options name; UsageError for an unknown rendering or seed.
RenderRecipe renderRecipe(const QCommandLineParser& parser);

struct SetSelection {
    std::string source;
    std::size_t sourceCount = 0;
    SetPart part = SetPart::Training;
    DigitSet digits;
};

// Reads the set the options name and keeps the part asked for. DataError for
// an unreadable set, UsageError for a bad --part, DataError for an empty part.
SetSelection selectDigits(const QCommandLineParser& parser, SetPart defaultPart);

// "Read 10000 digits from X; using the 8000 of the training part".
std::string describeSelection(const SetSelection& selection);

// "2.41 s".
std::string formatSeconds(double seconds);
