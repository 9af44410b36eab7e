#include <QCommandLineParser>

#include <algorithm>
#include <optional>

#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "plot.h"
#include "renderoptions.h"
#include "weightfolder.h"

namespace {

// What evaluate was asked.
struct EvaluateSettings {
    bool pen = false; // the pen digits' held-out writers, else labelled pictures
    RenderRecipe recipe;
    std::string weights;
    std::optional<std::string> plot;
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
    settings.weights = parser.value("weights").toStdString();
    if (parser.isSet("plot"))
        settings.plot = parser.value("plot").toStdString();
    return settings;
}

// The held-out set drawn onto the tablet, and the line that says which it
// is and how it was drawn.
struct MeasuredSet {
    SampleSet set;
    std::string description;
};

MeasuredSet drawHeldOutSet(const QCommandLineParser& parser, const EvaluateSettings& settings)
{
    MeasuredSet measured;
    long asTheyAre = 0;
    if (settings.pen) {
        const PenSelection selection = selectPenDigits(parser, SetPart::HeldOut);
        measured.set = buildSampleSet(selection.digits, settings.recipe);
        measured.description = describeSelection(selection);
    } else {
        const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
        measured.set = buildSampleSet(selection.digits, settings.recipe);
        measured.description = describeSelection(selection);
        if (settings.recipe.tabletSizedAsTheyAre)
            asTheyAre = std::count_if(selection.digits.begin(), selection.digits.end(), isTabletSized);
    }
    const QString drawnAs = settings.pen && !parser.isSet("render") ? QStringLiteral("guide") : parser.value("render");
    const std::string asTheWindow = "taken as they are, as the window reads its tablet";
    if (asTheyAre == 0)
        measured.description += ", drawn as " + drawnAs.toStdString();
    else if (asTheyAre == long(measured.set.size() / settings.recipe.renderings.size()))
        measured.description += ", 120 x 160, " + asTheWindow;
    else
        measured.description += ", drawn as " + drawnAs.toStdString() + "; the " + std::to_string(asTheyAre) +
                                " of 120 x 160 " + asTheWindow;
    return measured;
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
        NeuronBank bank = WeightFolder(settings.weights).load(WeightFolder::Missing::Refused).bank;
        const MeasuredSet measured = drawHeldOutSet(parser, settings);
        printOut(measured.description + "\n\n");
        const Evaluation evaluation = evaluate(bank, measured.set);
        printOut(evaluationTable(evaluation));
        if (settings.plot) {
            saveEvaluationPlot(evaluation, bank, *settings.plot);
            printOut("\nPicture written to " + *settings.plot + "\n");
        }
        return ExitDone;
    });
}
