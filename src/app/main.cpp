// The program: the application, the main window Form1, the event loop.
#include <QApplication>

#include "desktopidentity.h"
#include "folderlock.h"
#include "uMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setDesktopIdentity();
    // Held until Form1 has saved the weights at exit: teaching them in this
    // folder meanwhile would be undone by that save. A teaching that is
    // replacing them right now is waited for, so Form1 loads the new ones.
    FolderLock running(".", FolderLock::Kind::Shared, true);
    TForm1 Form1;  // FormCreate runs here, before the window is shown
    QObject::connect(&Form1, &TForm1::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Form1.show();
    return app.exec();
    // Form1 is destroyed on the way out: FormDestroy saves the weight files.
}
