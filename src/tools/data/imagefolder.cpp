#include "imagefolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "errors.h"
#include "picturefile.h"
#include "warning.h"

QImage onWhitePaper(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    // A grey conversion keeps the colour of transparent pixels, which is
    // usually black: a drawing on a transparent background would come out
    // as solid ink.
    QImage paper = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < paper.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(paper.scanLine(y));
        for (int x = 0; x < paper.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            auto blend = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            row[x] = qRgb(blend(qRed(row[x])), blend(qGreen(row[x])), blend(qBlue(row[x])));
        }
    }
    return paper.convertToFormat(QImage::Format_RGB32);
}

DigitImage digitFromImage(const QImage& source)
{
    const QImage grey = onWhitePaper(source).convertToFormat(QImage::Format_Grayscale8);
    DigitImage image;
    image.width = grey.width();
    image.height = grey.height();
    image.ink.resize(std::size_t(image.width) * image.height);
    long long border = 0;
    long long borderCount = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (x == 0 || y == 0 || x == grey.width() - 1 || y == grey.height() - 1) {
                border += row[x];
                ++borderCount;
            }
        }
    }
    // Paper is what the edges mostly show; a digit touching every edge is rare.
    const bool darkPaper = borderCount > 0 && border < 128 * borderCount;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            image.ink[std::size_t(y) * image.width + x] = darkPaper ? row[x] : uchar(255 - row[x]);
    }
    return image;
}

bool isImageFile(const QString& path)
{
    if (QImageReader::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1()))
        return true;
    try {
        QBuffer buffer;
        buffer.setData(readPictureFile(path));
        buffer.open(QIODevice::ReadOnly);
        return !QImageReader::imageFormat(&buffer).isEmpty();
    } catch (const FileError&) {
        return false;
    }
}

QStringList imageFilesIn(const QString& folder)
{
    QStringList images;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        // A link to a fifo or device is listed among the files.
        if (!file.isFile())
            printWarning("skipped \"" + file.filePath().toStdString() + "\": not a regular file");
        else if (isImageFile(file.filePath()))
            images.append(file.filePath());
        else
            printWarning("skipped \"" + file.filePath().toStdString() + "\": not an image");
    }
    return images;
}

DigitSet readImageFolder(const std::string& dir)
{
    const QString path = QString::fromStdString(dir);
    if (!QFileInfo(path).isDir())
        throw DataError("\"" + dir + "\" is not a folder");
    const QDir folder(path);
    const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.size() != 1 || !entry[0].isDigit() || entry[0].digitValue() > 9)
            throw DataError("\"" + folder.filePath(entry).toStdString() +
                            "\" is not named by a digit 0 to 9; label folders are named 0 ... 9");

    DigitSet set;
    for (const QString& entry : entries) {
        for (const QString& file : imageFilesIn(folder.filePath(entry))) {
            // Read whole first: a file that became a fifo since it was
            // listed is refused, never waited on.
            QString why;
            const QImage image = decodePicture(readPictureFile(file), &why);
            if (image.isNull())
                throw DataError("Cannot read the image \"" + file.toStdString() + "\": " + why.toStdString());
            DigitImage digit = digitFromImage(image);
            digit.label = entry[0].digitValue();
            if (!hasInk(digit))
                printWarning("\"" + file.toStdString() + "\" is blank: it has no ink to draw");
            set.push_back(std::move(digit));
        }
    }
    if (set.empty())
        throw DataError("\"" + dir + "\" holds no image in folders 0 ... 9");
    return set;
}
