#include <QCommandLineParser>

#include "commandline.h"
#include "commands.h"
#include "evaluation.h"
#include "neuronbank.h"
#include "plot.h"
#include "renderoptions.h"

int runEvaluate(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Measures a folder of weight files on labelled digits: accuracy, accuracy per digit\n"
        "and the confusion matrix, answered as the window's Response answers.");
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
        NeuronBank bank = loadBank(parser.value("weights").toStdString());
        SampleSet set;
        std::string description;
        if (pen) {
            const PenSelection selection = selectPenDigits(parser, SetPart::HeldOut);
            set = buildSampleSet(selection.digits, recipe);
            description = describeSelection(selection);
        } else {
            const SetSelection selection = selectDigits(parser, SetPart::HeldOut);
            set = buildSampleSet(selection.digits, recipe);
            description = describeSelection(selection);
        }
        const QString drawnAs = pen && !parser.isSet("render") ? QStringLiteral("guide") : parser.value("render");
        printOut(description + ", drawn as " + drawnAs.toStdString() + "\n\n");
        const Evaluation evaluation = evaluate(bank, set);
        printOut(evaluationTable(evaluation));
        if (parser.isSet("plot")) {
            saveEvaluationPlot(evaluation, bank, parser.value("plot").toStdString());
            printOut("\nPicture written to " + parser.value("plot").toStdString() + "\n");
        }
        return ExitDone;
    });
}
