#include <QCommandLineParser>

#include <cstdio>
#include <map>
#include <sstream>

#include "adapt.h"
#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "imagefolder.h"
#include "rendering.h"
#include "renderoptions.h"
#include "shippedknowninputs.h"
#include "teaching.h"
#include "weightfolder.h"

namespace {

void addAdaptOptions(QCommandLineParser& parser)
{
    const AdaptOptions defaults;
    parser.addOptions({
        {"margin", "Lead of a drawing's digit over its strongest rival, in weighted-sum units (default " +
                       QString::number(defaults.margin) + ").", "sum", QString::number(defaults.margin)},
        {"keep", "Weight of the mean squared change of the sums on the known inputs (default " +
                     QString::number(keepWithKnownInputs) + "): larger keeps more of the answers the weights gave.",
         "weight", QString::number(keepWithKnownInputs)},
        {"pull", "Weight of the squared distance from the current weights (default " +
                     QString::number(pullWithKnownInputs) + ", " + QString::number(defaults.pull) +
                     " with --known none).",
         "weight"},
        {"known", "The known inputs: a file the trainer's --known-inputs wrote, or none (default: the compiled-in "
                  "ones of the default weights).", "file"},
        {"shift", "Also learn each drawing moved up to this many grid cells (default " +
                      QString::number(defaults.shift) + ").", "cells", QString::number(defaults.shift)},
        {"steps", "Steps of the fit (default " + QString::number(defaults.steps) + ").", "n",
         QString::number(defaults.steps)},
    });
}

double positiveOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value > 0.0) || value > 1e6)
        throw UsageError("--" + name.toStdString() + " wants a number above 0");
    return value;
}

// The options asked for; known holds the known inputs of --known when it
// names a file, and must outlive the options.
AdaptOptions adaptOptions(const QCommandLineParser& parser, KnownInputs& known)
{
    const KnownInputs* chosen = &shippedKnownInputs();
    if (parser.isSet("known")) {
        const QString name = parser.value("known");
        if (name == "none") {
            chosen = nullptr;
        } else {
            known = loadKnownInputs(name.toStdString());
            chosen = &known;
        }
    }
    AdaptOptions options = adaptOptionsFor(chosen);
    options.margin = positiveOption(parser, "margin");
    if (parser.isSet("pull"))
        options.pull = positiveOption(parser, "pull");
    if (chosen != nullptr)
        options.keep = positiveOption(parser, "keep");
    options.steps = int(integerOption(parser, "steps", 1, 100000));
    options.shift = int(integerOption(parser, "shift", 0, 3));
    return options;
}

std::vector<Drawing> drawingsOf(const SampleSet& set, std::size_t first = 0, std::size_t end = std::size_t(-1))
{
    std::vector<Drawing> drawings;
    for (std::size_t s = first; s < std::min(end, set.size()); ++s)
        drawings.push_back({set.samples[s], set.labels[s]});
    return drawings;
}

std::string percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}

std::string rightOf(int right, int total)
{
    return std::to_string(right) + " of " + std::to_string(total) + " (" +
           percent(total > 0 ? double(right) / total : 0.0) + ")";
}

} // namespace

int runAdapt(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Teaches the weights of a folder one person's handwriting: adapts them to the drawings\n"
        "of a samples folder (DIR/0/*.png ... DIR/9/*.png, tablet-sized drawings as the teach\n"
        "window saves them) while keeping them near what they were, reports how many drawings\n"
        "were right before and after (each drawing answered by weights adapted without it),\n"
        "and keeps the previous weights in WEIGHTS/backup.");
    parser.addOptions({
        {"samples", "Folder of drawings: 0/ ... 9/ of images.", "dir"},
        {"weights", "Folder holding 0.hlt ... 9.hlt, replaced in place.", "dir"},
        {"restore", "Put the weights of WEIGHTS/backup back instead."},
    });
    addAdaptOptions(parser);
    return runCommand(parser, arguments, [&] {
        if (!parser.isSet("weights"))
            throw UsageError("give --weights, the folder whose 0.hlt ... 9.hlt to adapt");
        const std::string weights = parser.value("weights").toStdString();
        if (parser.isSet("restore")) {
            restoreBackup(weights);
            printOut("Weights in " + weights + " restored from " + backupFolder(weights) + "\n");
            return ExitDone;
        }
        if (!parser.isSet("samples"))
            throw UsageError("give --samples, the folder of drawings to learn from");
        KnownInputs known;
        const AdaptOptions options = adaptOptions(parser, known);
        const std::string samples = parser.value("samples").toStdString();
        const SampleSet set = buildSampleSet(readImageFolder(samples), RenderRecipe{{Rendering::Fitted}});
        printOut("Read " + std::to_string(set.size()) + " drawings from " + samples + "\n");
        const TeachResult result = teachFolder(weights, drawingsOf(set), options);
        printOut("Right before: " + rightOf(result.check.rightBefore, result.check.drawings) + "\n" +
                 "Right after:  " + rightOf(result.check.rightAfter, result.check.drawings) +
                 ", each drawing answered by weights adapted on the others (5 folds)\n" +
                 "Weights in " + weights + " adapted in " + formatSeconds(result.seconds) +
                 "; the previous ones are in " + backupFolder(weights) + " (--restore puts them back)\n");
        return ExitDone;
    });
}

namespace {

// One writer taught: how many of the writer's other drawings were right
// before and after, and the pictures' share after ("-" without pictures).
struct TrialRow {
    std::size_t taught = 0, answered = 0;
    double before = 0.0, after = 0.0;
    double picturesAfter = -1.0;
};

TrialRow teachWriter(const NeuronBank& shipped, const SampleSet& set, int perDigit, const AdaptOptions& options,
                     const SampleSet& pictures)
{
    std::vector<Drawing> taught, others;
    int taken[NeuronCount] = {};
    for (const Drawing& drawing : drawingsOf(set))
        (taken[drawing.digit]++ < perDigit ? taught : others).push_back(drawing);
    NeuronBank bank = shipped;
    TrialRow row;
    row.taught = taught.size();
    row.answered = others.size();
    row.before = double(countRight(bank, others)) / double(others.size());
    adaptNeurons(bank, taught, options);
    row.after = double(countRight(bank, others)) / double(others.size());
    if (pictures.size() > 0)
        row.picturesAfter = evaluate(bank, pictures).accuracy();
    return row;
}

// A writer's drawings as the trial draws them: at the guide's size, or in
// the writer's own hand number `hand`, whose habits (size, width, slant,
// turn, place in the guide) come from the seed, the writer and the hand.
SampleSet writerSet(const PenDigitSet& digits, int writer, bool ownHand, int hand, std::uint64_t seed)
{
    if (!ownHand)
        return buildSampleSet(digits, RenderRecipe{{Rendering::Guide}});
    const std::uint64_t handSeed = seed * 1000003u + std::uint64_t(writer) * 1009u + std::uint64_t(hand);
    SeededRandom habits(handSeed);
    return buildSampleSetInHand(digits, variedPlacement(habits), ~handSeed);
}

} // namespace

int runAdaptTrial(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "How much adapting helps writers the weights never saw: for each held-out pen writer,\n"
        "adapts the weights to the first N drawings of each digit and answers the writer's other\n"
        "drawings before and after. The writers' drawings are drawn at the guide's size, or with\n"
        "--hand own as a person draws, each writer in a hand of their own (a size, width, slant,\n"
        "turn and place in the guide kept from drawing to drawing). With --data, also answers\n"
        "the held-out pictures with every writer's adapted weights. Writes no file.");
    addDataOptions(parser, "heldout");
    addRenderOptions(parser, "pen");
    parser.addOptions({
        {"weights", "Folder holding 0.hlt ... 9.hlt.", "dir", "."},
        {"per-digit", "Drawings of each digit to adapt to (default 5).", "n", "5"},
        {"hand", "How the writers' drawings are drawn: guide (default) or own.", "how", "guide"},
        {"hands", "With --hand own, hands to try for each writer (default 1).", "n", "1"},
    });
    addAdaptOptions(parser);
    return runCommand(parser, arguments, [&] {
        if (!usesPenDigits(parser))
            throw UsageError("give --pen, the pen digits whose held-out writers to teach");
        const QString handName = parser.value("hand");
        if (handName != "guide" && handName != "own")
            throw UsageError("--hand is guide or own");
        const bool ownHand = handName == "own";
        KnownInputs known;
        const AdaptOptions options = adaptOptions(parser, known);
        const int perDigit = int(integerOption(parser, "per-digit", 1, 1000));
        const int hands = ownHand ? int(integerOption(parser, "hands", 1, 1000)) : 1;
        const RenderRecipe recipe = renderRecipe(parser, "render");
        const NeuronBank shipped =
            WeightFolder(parser.value("weights").toStdString()).load(WeightFolder::Missing::Refused).bank;
        const PenSelection pen = selectPenDigits(parser, SetPart::HeldOut);
        printOut(describeSelection(pen) + (ownHand ? ", each writer drawn in " + std::to_string(hands) +
                                                         " hand(s) of their own\n"
                                                   : ", drawn as guide\n"));

        SampleSet pictures;
        double picturesBefore = 0.0;
        if (usesPictures(parser)) {
            RenderRecipe picturesRecipe = recipe;
            picturesRecipe.seed = ~picturesRecipe.seed;
            const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
            pictures = buildSampleSet(selection.digits, picturesRecipe);
            NeuronBank bank = shipped;
            picturesBefore = evaluate(bank, pictures).accuracy();
            printOut(describeSelection(selection) + ", drawn as " + parser.value("render").toStdString() +
                     ": " + percent(picturesBefore) + " right before\n");
        }
        printOut("\nwriter  hand  taught  answered  before    after     pictures after\n");

        std::map<int, PenDigitSet> byWriter;
        for (const PenDigit& digit : pen.digits)
            byWriter[digit.writer].push_back(digit);
        double gainSum = 0.0, worstPictures = 1.0;
        int rows = 0;
        for (const auto& [writer, digits] : byWriter)
            for (int hand = 0; hand < hands; ++hand) {
                const SampleSet set = writerSet(digits, writer, ownHand, hand, recipe.seed);
                const TrialRow row = teachWriter(shipped, set, perDigit, options, pictures);
                gainSum += row.after - row.before;
                ++rows;
                std::string picturesAfter = "-";
                if (row.picturesAfter >= 0.0) {
                    worstPictures = std::min(worstPictures, row.picturesAfter);
                    picturesAfter = percent(row.picturesAfter);
                }
                char line[160];
                std::snprintf(line, sizeof line, "%6d  %4s  %6zu  %8zu  %-8s  %-8s  %s\n", writer,
                              ownHand ? std::to_string(hand + 1).c_str() : "-", row.taught, row.answered,
                              percent(row.before).c_str(), percent(row.after).c_str(), picturesAfter.c_str());
                printOut(line);
            }
        char gain[96];
        std::snprintf(gain, sizeof gain, "\nMean gain on the writers' other drawings: %+.2f points\n",
                      100.0 * gainSum / double(rows));
        printOut(gain);
        if (pictures.size() > 0)
            printOut("Pictures: " + percent(picturesBefore) + " before, " + percent(worstPictures) +
                     " after with the worst writer's adapted weights\n");
        return ExitDone;
    });
}
