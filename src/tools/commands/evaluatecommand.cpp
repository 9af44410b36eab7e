#include <QCommandLineParser>

#include <algorithm>

#include "bandsweep.h"
#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "plot.h"
#include "renderoptions.h"
#include "weightfolder.h"

namespace {

// What evaluate was asked: which set, and how it reaches the tablet.
struct EvaluateSettings {
    bool pen = false;   // the pen digits' held-out writers, else labelled pictures
    bool sweep = false; // at sizes and places of the sweep's own instead of the recipe's
    RenderRecipe recipe;
};

EvaluateSettings evaluateSettings(const QCommandLineParser& parser)
{
    if (usesPictures(parser) && usesPenDigits(parser))
        throw UsageError("evaluate measures one set at a time: give --data or --pen, not both");
    EvaluateSettings settings;
    settings.pen = usesPenDigits(parser);
    settings.recipe = renderRecipe(parser, "render", settings.pen ? "guide" : nullptr);
    // A different stream of placements from training's, even with the same seed number.
    settings.recipe.seed = ~settings.recipe.seed;
    // Drawings saved from the tablet are measured as the window reads
    // them; redrawn, they would score what the window never sees.
    settings.recipe.tabletSizedAsTheyAre = !settings.pen && !parser.isSet("render");
    settings.sweep = parser.isSet("sweep");
    if (settings.sweep && (parser.isSet("render") || parser.isSet("plot")))
        throw UsageError("--sweep draws at sizes and places of its own: leave out --render and --plot");
    return settings;
}

// Each rendering of the list drawn as if it were alone, from the same seed,
// so that a rendering's figure in a list is the figure it has alone.
template <typename Digits>
std::vector<SampleSet> drawnAlone(const Digits& digits, const RenderRecipe& recipe)
{
    std::vector<SampleSet> sets;
    for (Rendering rendering : recipe.renderings) {
        RenderRecipe alone = recipe;
        alone.renderings = {rendering};
        sets.push_back(buildSampleSet(digits, alone));
    }
    return sets;
}

// The held-out digits' strokes with their labels, for the sweep to draw.
struct LabelledPaths {
    std::vector<PenPath> paths;
    std::vector<int> labels;
    std::string description;
};

LabelledPaths heldOutPaths(const QCommandLineParser& parser, bool pen)
{
    LabelledPaths result;
    auto take = [&](const auto& selection) {
        for (const auto& digit : selection.digits) {
            result.paths.push_back(penPathOf(digit));
            result.labels.push_back(digit.label);
        }
        result.description = describeSelection(selection);
    };
    if (pen)
        take(selectPenDigits(parser, SetPart::HeldOut));
    else
        take(selectDigits(parser, SetPart::HeldOut));
    return result;
}

int sweep(const QCommandLineParser& parser, const EvaluateSettings& settings, NeuronBank& bank)
{
    const LabelledPaths held = heldOutPaths(parser, settings.pen);
    printOut(held.description + ", drawn upright at each size and place\n\n");
    printOut(sweepTables(sweepBands(bank, held.paths, held.labels, settings.recipe.seed)));
    return ExitDone;
}

// How the set reached the tablet, for the line that names it: asTheyAre of
// its pictures (each drawn once per rendering) were taken as the window
// reads its tablet.
std::string drawnAs(const QCommandLineParser& parser, const EvaluateSettings& settings, long asTheyAre, long pictures)
{
    const QString rendering =
        settings.pen && !parser.isSet("render") ? QStringLiteral("guide") : parser.value("render");
    const std::string asTheWindow = "taken as they are, as the window reads its tablet";
    if (asTheyAre == 0)
        return ", drawn as " + rendering.toStdString();
    if (asTheyAre == pictures)
        return ", 120 x 160, " + asTheWindow;
    return ", drawn as " + rendering.toStdString() + "; the " + std::to_string(asTheyAre) + " of 120 x 160 " +
           asTheWindow;
}

} // namespace

int runEvaluate(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Measures a folder of weight files on labelled digits: accuracy, accuracy per digit\n"
        "and the confusion matrix, answered as the window's Response answers. Pictures of the\n"
        "tablet's size (120 x 160) are taken as they are, as the window reads its tablet,\n"
        "unless --render is given. With several renderings each is also measured on its own.");
    addDataOptions(parser, "heldout");
    addRenderOptions(parser, "pen");  // pen digits: guide unless --render is given
    parser.addOptions({
        {"weights", "Folder holding 0.hlt ... 9.hlt.", "dir", "."},
        {"plot", "Also draw the confusion matrix and the ten weight maps into this PNG file.", "file"},
        {"sweep",
         "Instead: draw every digit upright with its ink 60 to 160 pixels high, centred and moved across and "
         "down the tablet, and print the accuracy at each size and place."},
    });
    return runCommand(parser, arguments, [&] {
        const EvaluateSettings settings = evaluateSettings(parser);
        const RenderRecipe& recipe = settings.recipe;
        NeuronBank bank =
            readWeights(parser.value("weights").toStdString());
        if (settings.sweep)
            return sweep(parser, settings, bank);
        std::vector<SampleSet> sets;
        std::string description;
        long asTheyAre = 0;
        if (settings.pen) {
            const PenSelection selection = selectPenDigits(parser, SetPart::HeldOut);
            sets = drawnAlone(selection.digits, recipe);
            description = describeSelection(selection);
        } else {
            const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
            sets = drawnAlone(selection.digits, recipe);
            description = describeSelection(selection);
            if (recipe.tabletSizedAsTheyAre)
                asTheyAre = std::count_if(selection.digits.begin(), selection.digits.end(), isTabletSized);
        }
        SampleSet set;
        for (const SampleSet& one : sets)
            set = joined(std::move(set), one);
        const long pictures = long(set.size() / recipe.renderings.size());
        printOut(description + drawnAs(parser, settings, asTheyAre, pictures) + "\n\n");
        if (sets.size() > 1) {
            std::vector<std::pair<std::string, Evaluation>> parts;
            for (std::size_t i = 0; i < sets.size(); ++i)
                parts.emplace_back(renderingName(recipe.renderings[i]), evaluate(bank, sets[i]));
            printOut(partsTable("rendering", parts) + "\nAll together\n");
        }
        const Evaluation evaluation = evaluate(bank, set);
        printOut(evaluationTable(evaluation));
        if (parser.isSet("plot")) {
            saveEvaluationPlot(evaluation, bank, parser.value("plot").toStdString());
            printOut("\nPicture written to " + parser.value("plot").toStdString() + "\n");
        }
        return ExitDone;
    });
}
