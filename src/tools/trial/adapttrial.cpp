#include "adapttrial.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    int hands = 1;        // hands tried for each writer at each place
    std::vector<HandPlace> places{HandPlace::Guide}; // where the hands draw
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
        "turn and place kept from drawing to drawing; in the guide, or where --places says). With\n"
        "--data, also answers the held-out pictures with every writer's adapted weights. Writes\n"
        "no file.");
    addDataOptions(parser, "heldout");
    addRenderOptions(parser, "pen");
    parser.addOptions({
        {"weights", "Folder holding 0.hlt ... 9.hlt.", "dir", "."},
        {"per-digit", "Drawings of each digit to adapt to (default 5).", "n", "5"},
        {"hand", "How the writers' drawings are drawn: guide (default) or own.", "how", "guide"},
        {"hands", "With --hand own, hands to try for each writer at each place (default 1).", "n", "1"},
        {"places",
         "With --hand own, where the hands draw, a comma-separated list of guide (default), small, large, "
         "offcentre, anywhere.",
         "list", "guide"},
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
    if (settings.ownHand) {
        settings.places.clear();
        for (const QString& name : parser.value("places").split(',')) {
            HandPlace place;
            if (!parseHandPlace(name.toStdString(), place))
                throw UsageError("--places lists guide, small, large, offcentre or anywhere");
            settings.places.push_back(place);
        }
    }
    settings.recipe = renderRecipe(parser, "render");
    settings.weights = parser.value("weights").toStdString();
    settings.pictures = usesPictures(parser);
    return settings;
}

PenDigitSet readHeldOutWriters(const QCommandLineParser& parser, const TrialSettings& settings)
{
    const PenSelection pen = selectPenDigits(parser, SetPart::HeldOut);
    std::string how = ", drawn as guide\n";
    if (settings.ownHand) {
        how = ", each writer drawn in " + std::to_string(settings.hands) + " hand(s) of their own at";
        for (HandPlace place : settings.places)
            how += std::string(place == settings.places.front() ? " " : ", ") + handPlaceName(place);
        how += "\n";
    }
    printOut(describeSelection(pen) + how);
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
// the writer's own hand number `hand` at place, whose habits (size, width,
// slant, turn, place) come from the seed, the writer, the hand and the place.
SampleSet writerSet(const PenDigitSet& digits, int writer, int hand, HandPlace place, const TrialSettings& settings)
{
    if (!settings.ownHand)
        return buildSampleSet(digits, RenderRecipe{{Rendering::Guide}});
    const std::uint64_t handSeed = settings.recipe.seed * 1000003u + std::uint64_t(writer) * 1009u +
                                   std::uint64_t(hand) + 100000u * std::uint64_t(place);
    SeededRandom habits(handSeed);
    return buildSampleSetInHand(digits, handPlacement(place, habits), ~handSeed);
}

// One writer taught: how many of the writer's other drawings were right
// before and after, and the pictures' share after ("-" without pictures).
struct TrialRow {
    std::size_t taught = 0, answered = 0;
    double before = 0.0, after = 0.0;
    double picturesAfter = -1.0;
    double moved = 0.0; // knownChange of the adapted weights (0 without known inputs)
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
    if (settings.fit.options.known != nullptr)
        row.moved = knownChange(shipped, bank, *settings.fit.options.known);
    row.after = double(countRight(bank, others)) / double(others.size());
    if (pictures.size() > 0)
        row.picturesAfter = evaluate(bank, pictures).accuracy();
    return row;
}

// hand counts from 1; 0 for drawings at the guide's size, whose place is "-".
std::string rowLine(int writer, int hand, const char* place, const TrialRow& row)
{
    const std::string picturesAfter = row.picturesAfter >= 0.0 ? percent(row.picturesAfter) : "-";
    char line[200];
    std::snprintf(line, sizeof line, "%6d  %4s  %-9s  %6zu  %8zu  %-8s  %-8s  %-14s  %.3f\n", writer,
                  hand > 0 ? std::to_string(hand).c_str() : "-", place, row.taught, row.answered,
                  percent(row.before).c_str(), percent(row.after).c_str(), picturesAfter.c_str(), row.moved);
    return line;
}

// The rows of one place, or of all.
struct TrialSummary {
    double beforeSum = 0.0, afterSum = 0.0;
    double picturesSum = 0.0, worstPictures = 1.0;
    int rows = 0;

    void add(const TrialRow& row)
    {
        beforeSum += row.before;
        afterSum += row.after;
        ++rows;
        if (row.picturesAfter >= 0.0) {
            picturesSum += row.picturesAfter;
            worstPictures = std::min(worstPictures, row.picturesAfter);
        }
    }
    double gain() const { return (afterSum - beforeSum) / double(rows); }
};

// A line per place (when the hands drew at more than one), then the mean
// gain and the worst pictures' share of all the rows.
std::string summaryText(const std::vector<std::pair<std::string, TrialSummary>>& places, const TrialSummary& all,
                        const Pictures& pictures)
{
    std::string text;
    if (places.size() > 1) {
        text += "\nplace      hands  before    after     gain    pictures after: mean, worst\n";
        for (const auto& [name, summary] : places) {
            std::string picturesAfter = "-";
            if (pictures.set.size() > 0)
                picturesAfter = percent(summary.picturesSum / summary.rows) + "  " + percent(summary.worstPictures);
            char line[160];
            std::snprintf(line, sizeof line, "%-9s  %5d  %-8s  %-8s  %+6.2f  %s\n", name.c_str(), summary.rows,
                          percent(summary.beforeSum / summary.rows).c_str(),
                          percent(summary.afterSum / summary.rows).c_str(), 100.0 * summary.gain(),
                          picturesAfter.c_str());
            text += line;
        }
    }
    char gain[96];
    std::snprintf(gain, sizeof gain, "\nMean gain on the writers' other drawings: %+.2f points\n", 100.0 * all.gain());
    text += gain;
    if (pictures.set.size() > 0)
        text += "Pictures: " + percent(pictures.before) + " before, " + percent(all.worstPictures) +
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
        printOut("\nwriter  hand  place      taught  answered  before    after     pictures after  known moved\n");
        std::vector<std::pair<std::string, TrialSummary>> places;
        TrialSummary all;
        for (HandPlace place : settings.places) {
            const char* name = settings.ownHand ? handPlaceName(place) : "-";
            places.emplace_back(name, TrialSummary());
            for (const auto& [writer, digits] : byWriter(writers))
                for (int hand = 0; hand < settings.hands; ++hand) {
                    const SampleSet drawings = writerSet(digits, writer, hand, place, settings);
                    const TrialRow row = teachWriter(shipped, drawings, settings, pictures.set);
                    printOut(rowLine(writer, settings.ownHand ? hand + 1 : 0, name, row));
                    places.back().second.add(row);
                    all.add(row);
                }
        }
        printOut(summaryText(places, all, pictures));
        return ExitDone;
    });
}
