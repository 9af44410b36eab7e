// ormiquent-adapt-trial: the maintainers' experiment on how much adapting
// helps pen writers the weights never saw. Built beside the trainer and run
// from the build folder; the installed program leaves it out.

#include <QCoreApplication>

#include <clocale>

#include "adapttrial.h"
#include "warning.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Numbers in data files and in the table are always written with a point.
    std::setlocale(LC_NUMERIC, "C");
    setProgramName("ormiquent-adapt-trial");
    return runAdaptTrial(QStringList{QString()} + app.arguments().mid(1));
}
