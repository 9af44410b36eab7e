// ormiquent-teach: teaches the recogniser the user's handwriting in the
// current folder (the launcher's `ormiquent --teach`), or with
// --restore-weights puts back weights that teaching kept. A program of its
// own, so the recogniser keeps taking no command line and never runs its
// own start-up and shut-down (which load and save the weights) beside a
// teaching.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "desktopidentity.h"
#include "folderstate.h"
#include "infooptions.h"
#include "teaching.h"
#include "teachwindow.h"

namespace {

const char usage[] =
    "Usage: ormiquent-teach [--restore-weights[=last|original]]\n"
    "Teaches the recogniser the user's handwriting in the current folder: asks for\n"
    "a few drawings of each digit, keeps them in samples/, and adapts the weights\n"
    "0.hlt ... 9.hlt to them. Teaching keeps two sets of earlier weights in\n"
    "backup/: those before the last teaching, and those before the first one (the\n"
    "weights the program came with, unless the folder held others).\n"
    "Installed, the launcher starts it: \"ormiquent --teach\".\n"
    "\n"
    "  --restore-weights, --restore-weights=last\n"
    "                     put back the weights before the last teaching\n"
    "  --restore-weights=original\n"
    "                     put back the weights from before the first teaching\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Environment:\n"
    "  ORMIQUENT_WEIGHTS  the folder of the weights the program ships (the\n"
    "                     launcher sets it), to name them as such\n";

// The work of --restore-weights[=which]: 0 when done, 1 when not.
int restoreWeights(const char* which)
{
    BackupSet set = BackupSet::Last;
    if (std::strcmp(which, "original") == 0) {
        set = BackupSet::First;
    } else if (std::strcmp(which, "last") != 0) {
        std::fprintf(stderr, "ormiquent: --restore-weights takes \"last\" or \"original\", not \"%s\"\n", which);
        return 2;
    }
    const std::string defaults = qEnvironmentVariable("ORMIQUENT_WEIGHTS").toStdString();
    try {
        // A teaching cut off after it committed leaves its backups to be put
        // in place: finished first, they are there to be found.
        const std::string recovered = recoverWorkingFolder(".");
        if (!recovered.empty())
            std::printf("%s.\n", recovered.c_str());
        if (!hasBackup(".", set)) {
            std::fprintf(stderr, "ormiquent: %s.\n", nothingToRestore(".", set).c_str());
            return 1;
        }
        const std::string words = restoreWords(".", set, defaults);
        const std::string done = restoreBackup(".", set);
        if (!done.empty())
            std::printf("%s.\n", done.c_str());
        std::printf("The recogniser in \"%s\" now uses %s again.\n",
                    QDir::currentPath().toLocal8Bit().constData(), words.c_str());
        for (const RestoreChoice& other : restoreChoices(".", defaults))
            if (other.set != set)
                std::printf("To put back %s instead: ormiquent --restore-weights=%s\n", other.words.c_str(),
                            other.option.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ormiquent: %s\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = answerInfoOption(argc, argv, "ormiquent-teach", usage))
        return *status;
    static const char option[] = "--restore-weights";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return restoreWeights("last");
        if (std::strncmp(argv[i], option, sizeof option - 1) == 0 && argv[i][sizeof option - 1] == '=')
            return restoreWeights(argv[i] + sizeof option);
    }
    QApplication app(argc, argv);
    setDesktopIdentity();
    TeachWindow window;
    window.setDefaultWeightsFolder(qEnvironmentVariable("ORMIQUENT_WEIGHTS"));
    window.show();
    return app.exec();
}
