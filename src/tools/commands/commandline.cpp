#include "commandline.h"

#include <QCoreApplication>

#include <cstdio>

#include "errors.h"
#include "fileio.h"
#include "folderchange.h"
#include "folderlock.h"
#include "weightfolder.h"
#include "digitimage.h"
#include "warning.h"

namespace {

// "ormiquent-trainer train", or a single-command program's name alone.
QString invocation(const QStringList& arguments)
{
    const QString program = QString::fromStdString(programName());
    return arguments.value(0).isEmpty() ? program : program + " " + arguments.value(0);
}

void printUsageError(const char* problem, const QStringList& arguments)
{
    std::fprintf(stderr, "%s: %s\nTry \"%s --help\".\n", programName().c_str(), problem,
                 qPrintable(invocation(arguments)));
}

} // namespace

int runCommand(QCommandLineParser& parser, const QStringList& arguments, const std::function<int()>& body)
{
    parser.addHelpOption();
    if (!parser.parse(arguments)) {
        printUsageError(qPrintable(parser.errorText()), arguments);
        return ExitUsage;
    }
    if (parser.isSet("help")) {
        QString help = parser.helpText();
        if (!arguments.value(0).isEmpty())
            help.replace(QStringLiteral("[options]"), arguments.value(0) + " [options]");
        if (QCoreApplication::instance())
            help.replace(QCoreApplication::arguments().value(0), QString::fromStdString(programName()));
        printOut(help.toStdString());
        return ExitDone;
    }
    try {
        return body();
    } catch (const UsageError& error) {
        printUsageError(error.what(), arguments);
        return ExitUsage;
    } catch (const std::exception& error) {
        // DataError, the model's FileError and the rest: the message is the user's text.
        std::fprintf(stderr, "%s: %s\n", programName().c_str(), error.what());
        return ExitFailed;
    }
}

std::int64_t integerOption(const QCommandLineParser& parser, const QString& name, std::int64_t low, std::int64_t high)
{
    bool ok = false;
    const qlonglong value = parser.value(name).toLongLong(&ok);
    if (!ok || value < low || value > high)
        throw UsageError("--" + name.toStdString() + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + parser.value(name).toStdString() + "\"");
    return value;
}

std::string dataSource(const QCommandLineParser& parser)
{
    if (parser.isSet("data"))
        return parser.value("data").toStdString();
    const QByteArray fromEnvironment = qgetenv("ORMIQUENT_MNIST");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.toStdString();
    throw UsageError("no labelled digits: give --data (the mnist package, an IDX images file or a folder 0 ... 9)");
}

void printOut(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

NeuronBank readWeights(const std::string& dir)
{
    const std::string done = recoverWorkingFolder(dir);
    if (!done.empty())
        printWarning(done);
    const FolderLock reading(dir, FolderLock::Kind::Shared, LockPatience);
    if (!reading.held())
        throw FolderBusyError(folderInUse(dir) + ". Try again when it has finished");
    return WeightFolder(dir).load(WeightFolder::Missing::Refused).bank;
}
