// ormiquent-trainer: trains, measures and runs the recogniser's ten neurons
// from the command line.

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <clocale>
#include <cstdio>

#include "commandline.h"
#include "commands.h"

QString overviewText()
{
    return "Usage: ormiquent-trainer COMMAND [options]\n"
           "\n"
           "Commands:\n"
           "  train       train the ten neurons on labelled digits, write 0.hlt ... 9.hlt\n"
           "  evaluate    accuracy and confusion matrix of weight files on labelled digits\n"
           "  recognise   the window's output lines and answer for images of drawings\n"
           "  adapt       teach a folder's weights one person's drawings, keeping a backup\n"
           "\n"
           "\"ormiquent-trainer COMMAND --help\" describes a command's options.\n"
           "\n"
           "Options:\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n";
}

int main(int argc, char* argv[])
{
    // Only the text in a plot needs a GUI application; the tool never opens a
    // window, so it does without a display.
    bool plots = false;
    for (int i = 1; i < argc; ++i)
        plots = plots || QByteArray(argv[i]).startsWith("--plot");
    std::unique_ptr<QCoreApplication> app;
    if (plots) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Qt takes the user's locale for C too; numbers in data files and in
    // the tables are always written with a point.
    std::setlocale(LC_NUMERIC, "C");

    const QStringList arguments = app->arguments().mid(1);
    const QString command = arguments.value(0);
    if (command == "train")
        return runTrain(arguments);
    if (command == "evaluate")
        return runEvaluate(arguments);
    if (command == "recognise" || command == "recognize")
        return runRecognise(arguments);
    if (command == "adapt")
        return runAdapt(arguments);
    // A full disk or a closed pipe must not pass for an answer.
    if (command == "--help" || command == "-h" || command == "help") {
        printOut(overviewText().toStdString());
        return std::ferror(stdout) ? ExitFailed : ExitDone;
    }
    if (command == "--version") {
        printOut("ormiquent-trainer (Ormiquent Vintreloq) " ORMIQUENT_VERSION "\n");
        return std::ferror(stdout) ? ExitFailed : ExitDone;
    }
    std::fprintf(stderr, "%s", qPrintable(command.isEmpty() ? overviewText()
                                                            : "ormiquent-trainer: unknown command \"" + command +
                                                                  "\"\n\n" + overviewText()));
    return ExitUsage;
}
