/*
 * Scans argv from index 1 for the fit flags; the last one wins, and with neither the result is
 * empty.
 */
#include "fitoption.h"

#include <QByteArray>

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
