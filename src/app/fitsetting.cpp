#include "fitsetting.h"

#include <QByteArray>
#include <QSettings>

namespace {

// Named here, not taken from the application: the two programs have names
// of their own, and the window class the desktop entry matches depends on
// the recogniser's.
QSettings userSettings()
{
    return QSettings(QStringLiteral("ormiquent"), QStringLiteral("ormiquent"));
}

const QString automaticFitKey = QStringLiteral("fit/automatic");

} // namespace

bool storedAutoFit()
{
    return userSettings().value(automaticFitKey, false).toBool();
}

void storeAutoFit(bool on)
{
    userSettings().setValue(automaticFitKey, on);
}

std::optional<bool> autoFitOption(int argc, char* argv[])
{
    std::optional<bool> choice;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--auto-fit")
            choice = true;
        else if (argument == "--no-auto-fit")
            choice = false;
    }
    return choice;
}
