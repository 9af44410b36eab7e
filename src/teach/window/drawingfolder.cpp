#include "drawingfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <limits>

#include "errors.h"
#include "fileio.h"
#include "imagesamples.h"
#include "picturefile.h"
#include "tabletgeometry.h"

namespace {

// By its full path: messages name it so, and a drawing's path is the same
// string however it was found.
QString digitDir(const QString& dir, int digit)
{
    return QDir(dir).absoluteFilePath(QStringLiteral("samples/%1").arg(digit));
}

QStringList pngsIn(const QDir& folder)
{
    return folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

} // namespace

bool hasInk(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((line[x] & 0xffffff) != 0xffffff)
                return true;
    }
    return false;
}

QImage readDrawing(const QString& path)
{
    // Never waits on a fifo; a picture not the tablet's size is left before
    // its pixels are decoded, however large it claims to be.
    QImage image;
    try {
        const QByteArray bytes = readPictureFile(path);
        if (pictureSize(bytes) == QSize(TabletWidth, TabletHeight))
            image = decodePicture(bytes);
    } catch (const FileError&) {
    }
    if (image.width() != TabletWidth || image.height() != TabletHeight)
        return {};
    return image;
}

QString DrawingFolder::save(int digit, const QImage& image) const
{
    const QString folder = digitDir(dir_, digit);
    createFolder(folder.toStdString());
    // One past the highest number there, so a deleted drawing's number is
    // not taken again while later ones exist.
    // 64 bits: a file named 2147483647.png is followed by 2147483648.png.
    qint64 next = 1;
    for (const QString& name : pngsIn(QDir(folder))) {
        bool number = false;
        const qint64 taken = name.section('.', 0, 0).toLongLong(&number);
        if (number && taken >= 0 && taken < std::numeric_limits<qint64>::max())
            next = std::max(next, taken + 1);
    }
    QString path;
    do
        path = QDir(folder).filePath(QStringLiteral("%1.png").arg(next++, 3, 10, QLatin1Char('0')));
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    // Two colours are all the tablet has; an indexed PNG keeps them exact and small.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_Mono).save(&png, "PNG"))
        throw FileError("Cannot create file \"" + QDir(path).absolutePath().toStdString() + "\"");
    // A new file only, a link planted under the name never written through.
    const QByteArray& bytes = png.data();
    writeNewFile(path.toStdString(), Bytes(bytes.begin(), bytes.end()));
    return path;
}

std::vector<Drawing> DrawingFolder::readAll(int* skipped) const
{
    std::vector<Drawing> drawings;
    int left = 0;
    for (int digit = 0; digit < NeuronCount; ++digit) {
        const QDir folder(digitDir(dir_, digit));
        for (const QString& name : pngsIn(folder)) {
            const QImage image = readDrawing(folder.filePath(name));
            if (image.isNull()) {
                ++left;
                continue;
            }
            drawings.push_back({samplesOf(image), digit});
        }
    }
    if (skipped)
        *skipped = left;
    return drawings;
}

QStringList DrawingFolder::paths(int digit) const
{
    const QDir folder(digitDir(dir_, digit));
    QStringList paths;
    for (const QString& name : pngsIn(folder))
        paths << folder.filePath(name);
    return paths;
}

QString DrawingFolder::samplesFolder() const
{
    return QDir(dir_).absoluteFilePath(QStringLiteral("samples"));
}

QString DrawingFolder::digitFolder(int digit) const
{
    return QDir(digitDir(dir_, digit)).absolutePath();
}
