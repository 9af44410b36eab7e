// The program: the application, the main window Form1, the event loop.
#include <QApplication>

#include "desktopidentity.h"
#include "infooptions.h"
#include "settings.h"
#include "uMain.h"

namespace {

const char usage[] =
    "Usage: Ormiquent [--outputs] [Qt options]\n"
    "The recogniser's window: draw a digit with the left mouse button (the right\n"
    "one erases), press Response, and the recognised digit is appended to the\n"
    "answer line. The ten neurons' weights are read from 0.hlt ... 9.hlt in the\n"
    "current folder when the window opens and written back when it closes.\n"
    "\n"
    "Installed, it is started by the launcher \"ormiquent\", which gives each user\n"
    "a working folder of their own with the default weights in it.\n"
    "\n"
    "  --outputs   show the neurons' outputs beside the tablet this time (F9 in\n"
    "              the window shows or hides them, and is remembered)\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = answerInfoOption(argc, argv, "Ormiquent", usage))
        return *status;
    QApplication app(argc, argv);
    setDesktopIdentity();
    Settings settings;  // what the user left on last time; outlives Form1
    // FormCreate runs here, before the window is shown; it holds the folder
    // until FormDestroy has saved the weights.
    TForm1 Form1;
    Form1.rememberIn(&settings);
    if (app.arguments().contains(QStringLiteral("--outputs")))
        Form1.setOutputsShown(true);
    QObject::connect(&Form1, &TForm1::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Form1.show();
    return app.exec();
    // Form1 is destroyed on the way out: FormDestroy saves the weight files.
}
