// The program: the application, the main window Form1, the event loop.
#include <QApplication>

#include "desktopidentity.h"
#include "fitoption.h"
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
    "On the tablet, F fits the drawing into the guide and Ctrl+Z undoes that;\n"
    "Shift+F turns the automatic fit on or off.\n"
    "\n"
    "  --outputs      show the neurons' outputs beside the tablet this time (F9\n"
    "                 in the window shows or hides them, and is remembered)\n"
    "  --auto-fit     fit every drawing into the guide before Response, from now\n"
    "                 on (remembered, as Shift+F is)\n"
    "  --no-auto-fit  read drawings as they are drawn, from now on (the default)\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

} // namespace

int main(int argc, char* argv[])
{
    if (const auto status = answerInfoOption(argc, argv, "Ormiquent", usage))
        return *status;
    QApplication app(argc, argv);
    setDesktopIdentity();
    Settings settings;  // what the user left on last time; outlives Form1
    // The automatic fit asked for on the command line is kept from now on,
    // as Shift+F keeps it.
    if (const std::optional<bool> choice = autoFitOption(argc, argv))
        settings.setAutoFit(*choice);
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
