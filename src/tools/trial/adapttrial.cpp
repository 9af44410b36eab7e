#include "adapttrial.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <map>

#include "adaptoptions.h"
#include "commandline.h"
#include "evaluation.h"
#include "renderoptions.h"
#include "weightfolder.h"

namespace {

// What the trial was asked.
struct TrialSettings {
    bool ownHand = false; // each writer drawn in hands of their own, else at the guide's size
    int perDigit = 5;     // drawings of each digit taught
    int hands = 1;        // hands tried for each writer
    RenderRecipe recipe;  // how the pictures are drawn; its seed also gives the hands
    AdaptChoices fit;
    std::string weights;
    bool pictures = false; // also answer the held-out pictures of --data
};

void addOptions(QCommandLineParser& parser)
{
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
}

TrialSettings trialSettings(const QCommandLineParser& parser)
{
    if (!usesPenDigits(parser))
        throw UsageError("give --pen, the pen digits whose held-out writers to teach");
    const QString hand = parser.value("hand");
    if (hand != "guide" && hand != "own")
        throw UsageError("--hand is guide or own");
    TrialSettings settings;
    settings.ownHand = hand == "own";
    settings.fit = adaptChoices(parser);
    settings.perDigit = int(integerOption(parser, "per-digit", 1, 1000));
    settings.hands = settings.ownHand ? int(integerOption(parser, "hands", 1, 1000)) : 1;
    settings.recipe = renderRecipe(parser, "render");
    settings.weights = parser.value("weights").toStdString();
    settings.pictures = usesPictures(parser);
    return settings;
}

PenDigitSet readHeldOutWriters(const QCommandLineParser& parser, const TrialSettings& settings)
{
    const PenSelection pen = selectPenDigits(parser, SetPart::HeldOut);
    printOut(describeSelection(pen) + (settings.ownHand ? ", each writer drawn in " + std::to_string(settings.hands) +
                                                              " hand(s) of their own\n"
                                                        : ", drawn as guide\n"));
    return pen.digits;
}

// The held-out pictures and the share the weights answered right before
// any writer was taught; an empty set without --data.
struct Pictures {
    SampleSet set;
    double before = 0.0;
};

Pictures readPictures(const QCommandLineParser& parser, const TrialSettings& settings, const NeuronBank& shipped)
{
    Pictures pictures;
    if (!settings.pictures)
        return pictures;
    RenderRecipe recipe = settings.recipe;
    recipe.seed = ~recipe.seed;
    const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
    pictures.set = buildSampleSet(selection.digits, recipe);
    NeuronBank bank = shipped;
    pictures.before = evaluate(bank, pictures.set).accuracy();
    printOut(describeSelection(selection) + ", drawn as " + parser.value("render").toStdString() + ": " +
             percent(pictures.before) + " right before\n");
    return pictures;
}

std::map<int, PenDigitSet> byWriter(const PenDigitSet& digits)
{
    std::map<int, PenDigitSet> writers;
    for (const PenDigit& digit : digits)
        writers[digit.writer].push_back(digit);
    return writers;
}

// A writer's drawings as the trial draws them: at the guide's size, or in
// the writer's own hand number `hand`, whose habits (size, width, slant,
// turn, place in the guide) come from the seed, the writer and the hand.
SampleSet writerSet(const PenDigitSet& digits, int writer, int hand, const TrialSettings& settings)
{
    if (!settings.ownHand)
        return buildSampleSet(digits, RenderRecipe{{Rendering::Guide}});
    const std::uint64_t handSeed =
        settings.recipe.seed * 1000003u + std::uint64_t(writer) * 1009u + std::uint64_t(hand);
    SeededRandom habits(handSeed);
    return buildSampleSetInHand(digits, variedPlacement(habits), ~handSeed);
}

// One writer taught: how many of the writer's other drawings were right
// before and after, and the pictures' share after ("-" without pictures).
struct TrialRow {
    std::size_t taught = 0, answered = 0;
    double before = 0.0, after = 0.0;
    double picturesAfter = -1.0;
};

// Teaches the first perDigit drawings of each digit, answers the others.
TrialRow teachWriter(const NeuronBank& shipped, const SampleSet& set, const TrialSettings& settings,
                     const SampleSet& pictures)
{
    std::vector<Drawing> taught, others;
    int taken[NeuronCount] = {};
    for (const Drawing& drawing : drawingsOf(set))
        (taken[drawing.digit]++ < settings.perDigit ? taught : others).push_back(drawing);
    NeuronBank bank = shipped;
    TrialRow row;
    row.taught = taught.size();
    row.answered = others.size();
    row.before = double(countRight(bank, others)) / double(others.size());
    adaptNeurons(bank, taught, settings.fit.options);
    row.after = double(countRight(bank, others)) / double(others.size());
    if (pictures.size() > 0)
        row.picturesAfter = evaluate(bank, pictures).accuracy();
    return row;
}

// hand counts from 1; 0 for drawings at the guide's size.
std::string rowLine(int writer, int hand, const TrialRow& row)
{
    const std::string picturesAfter = row.picturesAfter >= 0.0 ? percent(row.picturesAfter) : "-";
    char line[160];
    std::snprintf(line, sizeof line, "%6d  %4s  %6zu  %8zu  %-8s  %-8s  %s\n", writer,
                  hand > 0 ? std::to_string(hand).c_str() : "-", row.taught, row.answered,
                  percent(row.before).c_str(), percent(row.after).c_str(), picturesAfter.c_str());
    return line;
}

struct TrialSummary {
    double gainSum = 0.0;
    double worstPictures = 1.0;
    int rows = 0;

    void add(const TrialRow& row)
    {
        gainSum += row.after - row.before;
        ++rows;
        if (row.picturesAfter >= 0.0)
            worstPictures = std::min(worstPictures, row.picturesAfter);
    }
};

std::string summaryText(const TrialSummary& summary, const Pictures& pictures)
{
    char gain[96];
    std::snprintf(gain, sizeof gain, "\nMean gain on the writers' other drawings: %+.2f points\n",
                  100.0 * summary.gainSum / double(summary.rows));
    std::string text = gain;
    if (pictures.set.size() > 0)
        text += "Pictures: " + percent(pictures.before) + " before, " + percent(summary.worstPictures) +
                " after with the worst writer's adapted weights\n";
    return text;
}

} // namespace

int runAdaptTrial(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    return runCommand(parser, arguments, [&] {
        const TrialSettings settings = trialSettings(parser);
        const NeuronBank shipped = WeightFolder(settings.weights).load(WeightFolder::Missing::Refused).bank;
        const PenDigitSet writers = readHeldOutWriters(parser, settings);
        const Pictures pictures = readPictures(parser, settings, shipped);
        printOut("\nwriter  hand  taught  answered  before    after     pictures after\n");
        TrialSummary summary;
        for (const auto& [writer, digits] : byWriter(writers))
            for (int hand = 0; hand < settings.hands; ++hand) {
                const SampleSet drawings = writerSet(digits, writer, hand, settings);
                const TrialRow row = teachWriter(shipped, drawings, settings, pictures.set);
                printOut(rowLine(writer, settings.ownHand ? hand + 1 : 0, row));
                summary.add(row);
            }
        printOut(summaryText(summary, pictures));
        return ExitDone;
    });
}
