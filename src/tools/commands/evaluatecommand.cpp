#include <QCommandLineParser>

#include <algorithm>

#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "plot.h"
#include "renderoptions.h"
#include "weightfolder.h"

namespace {

// What evaluate was asked: which set, and how it reaches the tablet.
struct EvaluateSettings {
    bool pen = false; // the pen digits' held-out writers, else labelled pictures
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
    return settings;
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
        "unless --render is given.");
    addDataOptions(parser, "heldout");
    addRenderOptions(parser, "pen");  // pen digits: guide unless --render is given
    parser.addOptions({
        {"weights", "Folder holding 0.hlt ... 9.hlt.", "dir", "."},
        {"plot", "Also draw the confusion matrix and the ten weight maps into this PNG file.", "file"},
    });
    return runCommand(parser, arguments, [&] {
        const EvaluateSettings settings = evaluateSettings(parser);
        const RenderRecipe& recipe = settings.recipe;
        NeuronBank bank =
            readWeights(parser.value("weights").toStdString());
        SampleSet set;
        std::string description;
        long asTheyAre = 0;
        if (settings.pen) {
            const PenSelection selection = selectPenDigits(parser, SetPart::HeldOut);
            set = buildSampleSet(selection.digits, recipe);
            description = describeSelection(selection);
        } else {
            const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
            set = buildSampleSet(selection.digits, recipe);
            description = describeSelection(selection);
            if (recipe.tabletSizedAsTheyAre)
                asTheyAre = std::count_if(selection.digits.begin(), selection.digits.end(), isTabletSized);
        }
        const long pictures = long(set.size() / recipe.renderings.size());
        printOut(description + drawnAs(parser, settings, asTheyAre, pictures) + "\n\n");
        const Evaluation evaluation = evaluate(bank, set);
        printOut(evaluationTable(evaluation));
        if (parser.isSet("plot")) {
            saveEvaluationPlot(evaluation, bank, parser.value("plot").toStdString());
            printOut("\nPicture written to " + parser.value("plot").toStdString() + "\n");
        }
        return ExitDone;
    });
}
