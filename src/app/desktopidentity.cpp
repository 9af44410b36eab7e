#include "desktopidentity.h"

#include <QApplication>
#include <QIcon>

void setDesktopIdentity()
{
    // Docks and task switchers match a window to its menu entry by this
    // name (on X11 by WM_CLASS, the program's name, as the entry says).
    QGuiApplication::setDesktopFileName(QStringLiteral(ORMIQUENT_APP_ID));
    // PNGs, not the SVG: Qt's SVG plugin may be missing where it runs.
    // X11 window managers get only the sizes up to 64 x 64 from Qt.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size));
    QApplication::setWindowIcon(icon);
}
