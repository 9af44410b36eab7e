#include <QCommandLineParser>

#include <algorithm>

#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "plot.h"
#include "renderoptions.h"
#include "weightfolder.h"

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
        if (usesPictures(parser) && usesPenDigits(parser))
            throw UsageError("evaluate measures one set at a time: give --data or --pen, not both");
        const bool pen = usesPenDigits(parser);
        RenderRecipe recipe = renderRecipe(parser, "render", pen ? "guide" : nullptr);
        // A different stream of placements from training's, even with the same seed number.
        recipe.seed = ~recipe.seed;
        // Drawings saved from the tablet are measured as the window reads
        // them; redrawn, they would score what the window never sees.
        recipe.tabletSizedAsTheyAre = !pen && !parser.isSet("render");
        NeuronBank bank =
            WeightFolder(parser.value("weights").toStdString()).load(WeightFolder::Missing::Refused).bank;
        SampleSet set;
        std::string description;
        long asTheyAre = 0;
        if (pen) {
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
        const QString drawnAs = pen && !parser.isSet("render") ? QStringLiteral("guide") : parser.value("render");
        const std::string asTheWindow = "taken as they are, as the window reads its tablet";
        if (asTheyAre == 0)
            description += ", drawn as " + drawnAs.toStdString();
        else if (asTheyAre == long(set.size() / recipe.renderings.size()))
            description += ", 120 x 160, " + asTheWindow;
        else
            description += ", drawn as " + drawnAs.toStdString() + "; the " + std::to_string(asTheyAre) +
                           " of 120 x 160 " + asTheWindow;
        printOut(description + "\n\n");
        const Evaluation evaluation = evaluate(bank, set);
        printOut(evaluationTable(evaluation));
        if (parser.isSet("plot")) {
            saveEvaluationPlot(evaluation, bank, parser.value("plot").toStdString());
            printOut("\nPicture written to " + parser.value("plot").toStdString() + "\n");
        }
        return ExitDone;
    });
}
