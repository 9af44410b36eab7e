#include <QCommandLineParser>
#include <QElapsedTimer>

#include <algorithm>
#include <array>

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

// Each neuron learns its digit only from drawings of it: a digit without
// any would get weights that answer nothing, written as if all were well.
void requireEveryDigit(const DigitSet& pictures, const PenDigitSet& pen)
{
    std::array<std::size_t, NeuronCount> counts{};
    for (const DigitImage& image : pictures)
        ++counts[std::size_t(image.label)];
    for (const PenDigit& digit : pen)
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

NeuronBank startingBank(const QString& start)
{
    if (start == "zero")
        return NeuronBank();
    if (start == "newnet")
        return newNetBank();
    return WeightFolder(start.toStdString()).load(WeightFolder::Missing::Refused).bank;
}

} // namespace

int runTrain(const QStringList& arguments)
{
    QCommandLineParser parser;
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
    return runCommand(parser, arguments, [&] {
        if (!parser.isSet("out"))
            throw UsageError("no --out: name the folder for the weight files 0.hlt ... 9.hlt");
        const QString method = parser.value("method");
        if (method != "hinge" && method != "logistic" && method != "loop")
            throw UsageError("--method is hinge, logistic or loop, not \"" + method.toStdString() + "\"");
        const int passes = parser.isSet("passes") ? int(integerOption(parser, "passes", 1, 100000))
                                                  : (method == "loop" ? 1 : 30);
        const RenderRecipe recipe = renderRecipe(parser, "render", usesPenDigits(parser) ? defaultMixedRecipe : nullptr);
        const RenderRecipe penRecipe = renderRecipe(parser, "pen-render");
        if (usesPenDigits(parser) &&
            std::count(penRecipe.renderings.begin(), penRecipe.renderings.end(), Rendering::Fitted))
            throw UsageError("--pen-render cannot use fitted: pen strokes have no picture to fit");
        double l2 = method == "hinge" ? 1e-3 : 1e-4;
        if (parser.isSet("l2")) {
            bool ok = false;
            l2 = parser.value("l2").toDouble(&ok);
            if (!ok || !(l2 >= 0.0 && l2 <= 1.0))
                throw UsageError("--l2 wants a number from 0 to 1, not \"" + parser.value("l2").toStdString() + "\"");
        }

        // Everything that can fail on the inputs or the output folder fails
        // before training, so a bad input never leaves new weight files
        // behind and a folder that takes no files wastes no time.
        const std::string out = parser.value("out").toStdString();
        prepareOutputFolder(out);
        std::string knownInputsName;
        if (parser.isSet("known-inputs")) {
            const QString name = parser.value("known-inputs");
            if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
                throw UsageError("--known-inputs names a file in --out, without a folder");
            knownInputsName = out + "/" + name.toStdString();
        }
        QElapsedTimer clock;
        clock.start();
        SetSelection pictures;
        PenSelection pen;
        if (usesPictures(parser))
            pictures = selectDigits(parser, SetPart::Training);
        if (usesPenDigits(parser))
            pen = selectPenDigits(parser, SetPart::Training);
        requireEveryDigit(pictures.digits, pen.digits);
        NeuronBank bank = startingBank(parser.value("start"));
        SampleSet set;
        if (usesPictures(parser)) {
            set = buildSampleSet(pictures.digits, recipe);
            printOut(describeSelection(pictures) + ", " + std::to_string(set.size()) + " tablet drawings\n");
        }
        if (usesPenDigits(parser)) {
            const SampleSet penSet = buildSampleSet(pen.digits, penRecipe);
            printOut(describeSelection(pen) + ", " + std::to_string(penSet.size()) + " tablet drawings\n");
            set = joined(std::move(set), penSet);
        }
        const double drawingSeconds = clock.elapsed() / 1000.0;
        printOut("Drew " + std::to_string(set.size()) + " tablet drawings (" + formatSeconds(drawingSeconds) + ")\n");

        clock.restart();
        std::string result;
        if (method == "loop") {
            LoopOptions options;
            options.passes = passes;
            options.seed = recipe.seed;
            const LoopReport report = trainLoop(bank, set, options);
            result = "loop, " + std::to_string(passes) + " pass(es): " + std::to_string(report.commands) +
                     " training commands, " + std::to_string(report.repetitions) + " repetitions";
            if (report.skippedNoInput)
                result += ", " + std::to_string(report.skippedNoInput) + " skipped on fully inked drawings";
            if (report.boundReached)
                result += ", " + std::to_string(report.boundReached) + " stopped by the repetition bound";
        } else {
            LinearOptions options;
            options.loss = method == "hinge" ? LinearLoss::Hinge : LinearLoss::Logistic;
            options.passes = passes;
            options.seed = recipe.seed;
            options.l2 = l2;
            const LinearReport report = trainLinear(bank, set, options);
            char figures[128];
            std::snprintf(figures, sizeof figures, "loss %.4f, %.2f %% right on the training drawings",
                          report.finalLoss, 100.0 * report.trainingAccuracy);
            result = method.toStdString() + ", " + std::to_string(passes) + " passes: " + figures;
        }
        const double trainingSeconds = clock.elapsed() / 1000.0;
        printOut("Trained " + result + " (" + formatSeconds(trainingSeconds) + ")\n");

        WeightFolder(out).write(bank);
        printOut("Wrote 0.hlt ... 9.hlt to " + out + " (" + formatSeconds(drawingSeconds + trainingSeconds) +
                 " in all)\n");
        if (!knownInputsName.empty()) {
            saveKnownInputs(knownInputsName, knownInputsOf(set.samples));
            printOut("Wrote the moments of the " + std::to_string(set.size()) + " drawings to " + knownInputsName +
                     "\n");
        }
        return ExitDone;
    });
}
