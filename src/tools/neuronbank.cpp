#include "neuronbank.h"

#include <QDir>
#include <QFileInfo>

#include "digitimage.h"
#include "errors.h"
#include "weightfile.h"

namespace {

std::string pathIn(const std::string& dir, int digit)
{
    return QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(weightFileName(digit))).toStdString();
}

} // namespace

NeuronBank loadBank(const std::string& dir)
{
    if (!QFileInfo(QString::fromStdString(dir)).isDir())
        throw DataError("\"" + dir + "\" is not a folder of weight files");
    NeuronBank bank;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        const std::string path = pathIn(dir, digit);
        if (!QFileInfo(QString::fromStdString(path)).isFile())
            throw DataError("\"" + path + "\" does not exist; train first or name the folder that holds 0.hlt ... 9.hlt");
        bank[digit].LoadFromFile(path);
    }
    return bank;
}

void saveBank(const NeuronBank& bank, const std::string& dir)
{
    if (!QDir().mkpath(QString::fromStdString(dir)))
        throw FileError("Cannot create the folder \"" + dir + "\"");
    for (int digit = 0; digit < NeuronCount; ++digit)
        bank[digit].SaveToFile(pathIn(dir, digit));
}
