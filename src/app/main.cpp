// The program: the application, the main window Form1, the event loop.
#include <QApplication>

#include "uMain.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TForm1 Form1;  // FormCreate runs here, before the window is shown
    QObject::connect(&Form1, &TForm1::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Form1.show();
    return app.exec();
    // Form1 is destroyed on the way out: FormDestroy saves the weight files.
}
