#include <QCommandLineParser>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>

#include "commandline.h"
#include "commands.h"
#include "datasource.h"
#include "knowninputs.h"
#include "linearmethod.h"
#include "loopmethod.h"
#include "outputfolder.h"
#include "renderoptions.h"
#include "weightfolder.h"

namespace {

// What train was asked, every option checked before anything is read or
// written.
struct TrainSettings {
    bool pictures = false;  // labelled pictures (--data or ORMIQUENT_MNIST)
    bool penDigits = false; // pen digits (--pen)
    RenderRecipe recipe;    // how pictures reach the tablet; its seed also orders the training
    RenderRecipe penRecipe;
    QString method; // hinge, logistic or loop
    int passes = 0;
    double l2 = 0.0; // hinge and logistic
    QString start;   // zero, newnet or a folder of weight files
    std::string out;
    std::string knownInputsFile; // empty when not asked for
};

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        "Trains the ten neurons on labelled digits and writes 0.hlt ... 9.hlt.\n"
        "Each digit is drawn onto the 120 x 160 tablet as a user would draw it and\n"
        "cut into the 400 cell values by the window's own sampler.");
    addDataOptions(parser, "training");
    addRenderOptions(parser, defaultTrainingRecipe);
    parser.addOptions({
        {"method",
         "hinge (a linear fit with a multiclass hinge loss), logistic (a multinomial logistic regression) or loop "
         "(the window's own training command).",
         "method", "hinge"},
        {"passes", "Passes over the set (default: 30 for hinge and logistic, 1 for loop).", "count"},
        {"start", "Starting weights: zero, newnet (the window's New Net), or a folder of weight files.",
         "from", "zero"},
        {"l2", "hinge and logistic: penalty on the squared weights (default 0.001 for hinge, 0.0001 for logistic).",
         "weight"},
        {"pen-render", "How each pen digit reaches the tablet, as --render (which draws the --data digits).", "list",
         defaultPenRecipe},
        {"out", "Folder for the weight files (created if missing); required.", "dir"},
        {"known-inputs",
         "Also write what teaching needs to keep what the weights know (the moments of the training drawings) "
         "to this file in --out, e.g. known-inputs.bin.",
         "name"},
    });
}

TrainSettings trainSettings(const QCommandLineParser& parser)
{
    TrainSettings settings;
    if (!parser.isSet("out"))
        throw UsageError("no --out: name the folder for the weight files 0.hlt ... 9.hlt");
    settings.out = parser.value("out").toStdString();
    settings.method = parser.value("method");
    if (settings.method != "hinge" && settings.method != "logistic" && settings.method != "loop")
        throw UsageError("--method is hinge, logistic or loop, not \"" + settings.method.toStdString() + "\"");
    const bool loop = settings.method == "loop";
    settings.passes = parser.isSet("passes") ? int(integerOption(parser, "passes", 1, 100000)) : (loop ? 1 : 30);
    settings.pictures = usesPictures(parser);
    settings.penDigits = usesPenDigits(parser);
    settings.recipe = renderRecipe(parser, "render", settings.penDigits ? defaultMixedRecipe : nullptr);
    settings.penRecipe = renderRecipe(parser, "pen-render");
    const std::vector<Rendering>& pen = settings.penRecipe.renderings;
    if (settings.penDigits && std::count(pen.begin(), pen.end(), Rendering::Fitted))
        throw UsageError("--pen-render cannot use fitted: pen strokes have no picture to fit");
    settings.l2 = settings.method == "hinge" ? 1e-3 : 1e-4;
    if (parser.isSet("l2")) {
        bool ok = false;
        settings.l2 = parser.value("l2").toDouble(&ok);
        if (!ok || !(settings.l2 >= 0.0 && settings.l2 <= 1.0))
            throw UsageError("--l2 wants a number from 0 to 1, not \"" + parser.value("l2").toStdString() + "\"");
    }
    if (parser.isSet("known-inputs")) {
        const QString name = parser.value("known-inputs");
        if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
            throw UsageError("--known-inputs names a file in --out, without a folder");
        settings.knownInputsFile = settings.out + "/" + name.toStdString();
    }
    settings.start = parser.value("start");
    return settings;
}

struct TrainingDigits {
    SetSelection pictures;
    PenSelection pen;
};

// Each neuron learns its digit only from drawings of it: a digit without
// any would get weights that answer nothing, written as if all were well.
void requireEveryDigit(const TrainingDigits& digits)
{
    std::array<std::size_t, NeuronCount> counts{};
    for (const DigitImage& image : digits.pictures.digits)
        ++counts[std::size_t(image.label)];
    for (const PenDigit& digit : digits.pen.digits)
        ++counts[std::size_t(digit.label)];
    std::string missing;
    std::string found;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        std::string& list = counts[std::size_t(digit)] ? found : missing;
        list += (list.empty() ? "" : ", ") + std::to_string(digit);
    }
    if (!missing.empty())
        throw DataError("the training set has no example of " + missing +
                        ": each of the ten neurons needs drawings of its own digit (it has examples of " +
                        (found.empty() ? std::string("none") : found) + ")");
}

// The training part of the sets the options name.
TrainingDigits readTrainingDigits(const QCommandLineParser& parser, const TrainSettings& settings)
{
    TrainingDigits digits;
    if (settings.pictures)
        digits.pictures = selectDigits(parser, SetPart::Training);
    if (settings.penDigits)
        digits.pen = selectPenDigits(parser, SetPart::Training);
    requireEveryDigit(digits);
    return digits;
}

NeuronBank startingBank(const QString& start)
{
    if (start == "zero")
        return NeuronBank();
    if (start == "newnet")
        return newNetBank();
    return readWeights(start.toStdString());
}

// Every digit drawn onto the tablet and sampled, the pictures first.
SampleSet drawTrainingSet(const TrainingDigits& digits, const TrainSettings& settings)
{
    SampleSet set;
    if (settings.pictures) {
        set = buildSampleSet(digits.pictures.digits, settings.recipe);
        printOut(describeSelection(digits.pictures) + ", " + std::to_string(set.size()) + " tablet drawings\n");
    }
    if (settings.penDigits) {
        const SampleSet penSet = buildSampleSet(digits.pen.digits, settings.penRecipe);
        printOut(describeSelection(digits.pen) + ", " + std::to_string(penSet.size()) + " tablet drawings\n");
        set = joined(std::move(set), penSet);
    }
    return set;
}

// Runs the window's own training command over the set; what it did.
std::string trainWithLoop(NeuronBank& bank, const SampleSet& set, const TrainSettings& settings)
{
    LoopOptions options;
    options.passes = settings.passes;
    options.seed = settings.recipe.seed;
    const LoopReport report = trainLoop(bank, set, options);
    std::string result = "loop, " + std::to_string(settings.passes) + " pass(es): " +
                         std::to_string(report.commands) + " training commands, " +
                         std::to_string(report.repetitions) + " repetitions";
    if (report.skippedNoInput)
        result += ", " + std::to_string(report.skippedNoInput) + " skipped on fully inked drawings";
    if (report.boundReached)
        result += ", " + std::to_string(report.boundReached) + " stopped by the repetition bound";
    return result;
}

// Fits the set with the hinge or logistic loss; the loss and accuracy reached.
std::string trainLinearly(NeuronBank& bank, const SampleSet& set, const TrainSettings& settings)
{
    LinearOptions options;
    options.loss = settings.method == "hinge" ? LinearLoss::Hinge : LinearLoss::Logistic;
    options.passes = settings.passes;
    options.seed = settings.recipe.seed;
    options.l2 = settings.l2;
    const LinearReport report = trainLinear(bank, set, options);
    char figures[128];
    std::snprintf(figures, sizeof figures, "loss %.4f, %.2f %% right on the training drawings", report.finalLoss,
                  100.0 * report.trainingAccuracy);
    return settings.method.toStdString() + ", " + std::to_string(settings.passes) + " passes: " + figures;
}

void writeResults(const NeuronBank& bank, const SampleSet& set, const TrainSettings& settings, double seconds)
{
    WeightFolder(settings.out).write(bank);
    printOut("Wrote 0.hlt ... 9.hlt to " + settings.out + " (" + formatSeconds(seconds) + " in all)\n");
    if (!settings.knownInputsFile.empty()) {
        saveKnownInputs(settings.knownInputsFile, knownInputsOf(set.samples));
        printOut("Wrote the moments of the " + std::to_string(set.size()) + " drawings to " +
                 settings.knownInputsFile + "\n");
    }
}

} // namespace

int runTrain(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    return runCommand(parser, arguments, [&] {
        const TrainSettings settings = trainSettings(parser);
        // Everything that can fail on the inputs or the output folder fails
        // before training, so a bad input never leaves new weight files
        // behind and a folder that takes no files wastes no time.
        prepareOutputFolder(settings.out);
        QElapsedTimer clock;
        clock.start();
        const TrainingDigits digits = readTrainingDigits(parser, settings);
        NeuronBank bank = startingBank(settings.start);
        const SampleSet set = drawTrainingSet(digits, settings);
        const double drawingSeconds = clock.elapsed() / 1000.0;
        printOut("Drew " + std::to_string(set.size()) + " tablet drawings (" + formatSeconds(drawingSeconds) + ")\n");

        clock.restart();
        const std::string result = settings.method == "loop" ? trainWithLoop(bank, set, settings)
                                                               : trainLinearly(bank, set, settings);
        const double trainingSeconds = clock.elapsed() / 1000.0;
        printOut("Trained " + result + " (" + formatSeconds(trainingSeconds) + ")\n");
        writeResults(bank, set, settings, drawingSeconds + trainingSeconds);
        return ExitDone;
    });
}
