#pragma once
// Command-line options shared by train and evaluate: which digits, and how
// they reach the tablet.

#include <QCommandLineParser>

#include <string>

#include "digitimage.h"
#include "pendigits.h"
#include "sampleset.h"

// Training draws every digit three times centred and three times at random
// places and sizes: the centred drawings keep the clean shapes (repeated, so
// they weigh as much as the scattered ones), the others teach the neurons
// the ways users fill the tablet.
constexpr const char* defaultTrainingRecipe = "pen,pen,pen,tablet,tablet,tablet";

// Beside pen digits, pictures are drawn three times centred, once over the
// wider band with the styles some hands add, and once filling the tablet:
// the centred copies keep MNIST's clean shapes from being outweighed by the
// pen digits' many sizes.
constexpr const char* defaultMixedRecipe = "pen,pen,pen,widestyled,full";

// Pen digits are drawn once at the guide's size, once varied inside it with
// the styles some hands add (flagged 1s, barred 7s), twice so over the wider
// band (ink 80 to 160 pixels high), and five times as large as the tablet
// holds, two of them varied and styled: one linear fit reads the filled
// tablet worst, and only many copies of it keep it there.
constexpr const char* defaultPenRecipe = "guide,styled,widestyled,widestyled,full,full,full,fullstyled,fullstyled";

// Adds --data, --labels, --pen and --part (defaulting to defaultPart).
void addDataOptions(QCommandLineParser& parser, const char* defaultPart);

// Adds --render (a comma-separated list of renderings) and --seed.
void addRenderOptions(QCommandLineParser& parser, const char* defaultRecipe);

// The recipe the option (by default --render) names with --seed; UsageError
// for an unknown rendering or seed. A fallback is used when the option is
// not given and fallback is not null.
RenderRecipe renderRecipe(const QCommandLineParser& parser, const QString& option = "render",
                          const char* fallback = nullptr);

// Which digits the options ask for: pen digits when --pen is given, labelled
// pictures when --data is given, or ORMIQUENT_MNIST's when neither is.
bool usesPictures(const QCommandLineParser& parser);
bool usesPenDigits(const QCommandLineParser& parser);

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

struct PenSelection {
    std::string source;
    std::size_t sourceCount = 0;
    SetPart part = SetPart::Training;
    PenDigitSet digits;
};

// Reads the pen digits --pen names and keeps the writers of the part asked
// for. DataError for an unreadable file or an empty part, UsageError for a
// bad --part.
PenSelection selectPenDigits(const QCommandLineParser& parser, SetPart defaultPart);

// "Read 7494 pen digits from X; using the 5994 of the training writers".
std::string describeSelection(const PenSelection& selection);

// "2.41 s".
std::string formatSeconds(double seconds);
