#include "adaptoptions.h"

#include <cstdio>

#include "commandline.h"
#include "shippedknowninputs.h"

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
        {"guard", "The most the fit may move the sums on the known inputs, root mean square in --margin's units "
                  "(default " + QString::number(guardWithKnownInputs) + "; 0: no bound): a fit that moves them "
                  "further is made again firmer, then pulled back.",
         "bound", QString::number(guardWithKnownInputs)},
        {"steps", "Steps of the fit (default " + QString::number(defaults.steps) + ").", "n",
         QString::number(defaults.steps)},
    });
}

namespace {

double positiveOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value > 0.0) || value > 1e6)
        throw UsageError("--" + name.toStdString() + " wants a number above 0");
    return value;
}

double boundOption(const QCommandLineParser& parser, const QString& name)
{
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value >= 0.0) || value > 1e6)
        throw UsageError("--" + name.toStdString() + " wants a number of 0 or more");
    return value;
}

} // namespace

AdaptChoices adaptChoices(const QCommandLineParser& parser)
{
    AdaptChoices choices;
    const KnownInputs* known = &shippedKnownInputs();
    if (parser.isSet("known")) {
        const QString name = parser.value("known");
        if (name == "none") {
            known = nullptr;
        } else {
            choices.fromFile = std::make_shared<const KnownInputs>(loadKnownInputs(name.toStdString()));
            known = choices.fromFile.get();
        }
    }
    AdaptOptions& options = choices.options;
    options = adaptOptionsFor(known);
    options.margin = positiveOption(parser, "margin");
    if (parser.isSet("pull"))
        options.pull = positiveOption(parser, "pull");
    if (known != nullptr)
        options.keep = positiveOption(parser, "keep");
    if (known != nullptr)
        options.guard = boundOption(parser, "guard");
    options.steps = int(integerOption(parser, "steps", 1, 100000));
    options.shift = int(integerOption(parser, "shift", 0, 3));
    return choices;
}

std::vector<Drawing> drawingsOf(const SampleSet& set)
{
    std::vector<Drawing> drawings;
    for (std::size_t s = 0; s < set.size(); ++s)
        drawings.push_back({set.samples[s], set.labels[s]});
    return drawings;
}

std::string percent(double share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}
