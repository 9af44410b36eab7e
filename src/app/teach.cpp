// ormiquent-teach: teaches the recogniser the user's handwriting in the
// current folder (the launcher's `ormiquent --teach`), or with
// --restore-weights puts back the weights from before the last teaching.
// A program of its own, so the recogniser keeps taking no command line and
// never runs its own start-up and shut-down (which load and save the
// weights) beside a teaching.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>

#include "desktopidentity.h"
#include "infooptions.h"
#include "teaching.h"
#include "teachwindow.h"

namespace {

const char usage[] =
    "Usage: ormiquent-teach [--restore-weights]\n"
    "Teaches the recogniser the user's handwriting in the current folder: asks for\n"
    "a few drawings of each digit, keeps them in samples/, and adapts the weights\n"
    "0.hlt ... 9.hlt to them, the previous weights going to backup/.\n"
    "Installed, the launcher starts it: \"ormiquent --teach\".\n"
    "\n"
    "  --restore-weights  put back the weights from before the last teaching\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n";

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = answerInfoOption(argc, argv, "ormiquent-teach", usage))
        return *status;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--restore-weights") {
            try {
                const std::string done = restoreBackup(".");
                if (!done.empty())
                    std::printf("%s.\n", done.c_str());
                std::printf("The weights from before the last teaching are back.\n");
                return 0;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "ormiquent: %s\n", error.what());
                return 1;
            }
        }
    }
    QApplication app(argc, argv);
    setDesktopIdentity();
    TeachWindow window;
    window.show();
    return app.exec();
}
