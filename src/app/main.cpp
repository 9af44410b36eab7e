// The program: the application, the main window Form1, the event loop.
#include <QApplication>
#include <QIcon>

#include "folderlock.h"
#include "uMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Docks and task switchers match the window to its menu entry by this
    // name (on X11 by WM_CLASS, the program's name, as the entry says).
    QGuiApplication::setDesktopFileName(QStringLiteral(ORMIQUENT_APP_ID));
    // PNGs, not the SVG: Qt's SVG plugin may be missing where it runs.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
    QApplication::setWindowIcon(icon);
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
