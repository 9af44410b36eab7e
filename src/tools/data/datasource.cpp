#include "datasource.h"

#include <QFileInfo>

#include "idxfile.h"
#include "imagefolder.h"
#include "mnistpackage.h"

DigitSet loadDigitSet(const std::string& source, const std::string& labelsFile)
{
    const QFileInfo info(QString::fromStdString(source));
    if (!info.exists())
        throw DataError("\"" + source + "\" does not exist");
    if (info.isFile() || !labelsFile.empty()) {
        std::string labels = labelsFile;
        if (labels.empty()) {
            labels = source;
            const auto at = labels.find("images-idx3");
            if (at == std::string::npos)
                throw DataError("\"" + source + "\" is a file: give its labels file with --labels");
            labels.replace(at, 11, "labels-idx1");
        }
        return readIdx(source, labels);
    }
    if (isMnistPackage(source))
        return readMnistPackage(source);
    return readImageFolder(source);
}
