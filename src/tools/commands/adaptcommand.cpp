#include <QCommandLineParser>

#include "adaptoptions.h"
#include "commandline.h"
#include "commands.h"
#include "imagefolder.h"
#include "renderoptions.h"
#include "teaching.h"

namespace {

// What adapt was asked: put the backup back, or teach the weights a samples
// folder's drawings.
struct AdaptSettings {
    std::string weights;
    bool restore = false;
    std::string samples; // the rest only when not restoring
    AdaptChoices fit;
};

void addOptions(QCommandLineParser& parser)
{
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
}

// Restoring needs no more than the folder: the fit's options are not read.
AdaptSettings adaptSettings(const QCommandLineParser& parser)
{
    if (!parser.isSet("weights"))
        throw UsageError("give --weights, the folder whose 0.hlt ... 9.hlt to adapt");
    AdaptSettings settings;
    settings.weights = parser.value("weights").toStdString();
    settings.restore = parser.isSet("restore");
    if (settings.restore)
        return settings;
    if (!parser.isSet("samples"))
        throw UsageError("give --samples, the folder of drawings to learn from");
    settings.fit = adaptChoices(parser);
    settings.samples = parser.value("samples").toStdString();
    return settings;
}

void restoreWeights(const std::string& weights)
{
    const std::string done = restoreBackup(weights);
    if (!done.empty())
        printOut(done + ".\n");
    printOut("Weights in " + weights + " restored from " + backupFolder(weights) + "\n");
}

// The folder's drawings fitted onto the tablet, as the teach window's are.
std::vector<Drawing> readSamples(const std::string& samples)
{
    const SampleSet set = buildSampleSet(readImageFolder(samples), RenderRecipe{{Rendering::Fitted}});
    printOut("Read " + std::to_string(set.size()) + " drawings from " + samples + "\n");
    return drawingsOf(set);
}

std::string rightOf(int right, int total)
{
    return std::to_string(right) + " of " + std::to_string(total) + " (" +
           percent(total > 0 ? double(right) / total : 0.0) + ")";
}

void teachWeights(const AdaptSettings& settings, const std::vector<Drawing>& drawings)
{
    const TeachResult result = teachFolder(settings.weights, drawings, settings.fit.options);
    if (!result.recovered.empty())
        printOut(result.recovered + ".\n");
    printOut("Right before: " + rightOf(result.check.rightBefore, result.check.drawings) + "\n" +
             "Right after:  " + rightOf(result.check.rightAfter, result.check.drawings) +
             ", each drawing answered by weights adapted on the others (5 folds)\n" +
             "Weights in " + settings.weights + " adapted in " + formatSeconds(result.seconds) +
             "; the previous ones are in " + backupFolder(settings.weights) + " (--restore puts them back)\n");
}

} // namespace

int runAdapt(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    return runCommand(parser, arguments, [&] {
        const AdaptSettings settings = adaptSettings(parser);
        if (settings.restore)
            restoreWeights(settings.weights);
        else
            teachWeights(settings, readSamples(settings.samples));
        return ExitDone;
    });
}
