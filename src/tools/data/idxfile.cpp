#include "idxfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint32 imagesMagic = 0x00000803;
constexpr quint32 labelsMagic = 0x00000801;

QByteArray readAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        throw DataError("Cannot read \"" + path + "\": " +
                        (QFileInfo(file).isFile() ? file.errorString().toStdString() : std::string("no such file")));
    return file.readAll();
}

quint32 bigEndian32(const QByteArray& bytes, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void requireHeader(const QByteArray& bytes, quint32 magic, int headerSize, const std::string& path)
{
    if (bytes.size() < headerSize)
        throw DataError("\"" + path + "\" is too short for an IDX header");
    if (bigEndian32(bytes, 0) != magic)
        throw DataError("\"" + path + "\" is not an IDX " + (magic == imagesMagic ? "images" : "labels") +
                        " file (bad magic number)");
}

} // namespace

DigitSet readIdx(const std::string& imagesFile, const std::string& labelsFile)
{
    const QByteArray images = readAll(imagesFile);
    const QByteArray labels = readAll(labelsFile);
    requireHeader(images, imagesMagic, 16, imagesFile);
    requireHeader(labels, labelsMagic, 8, labelsFile);

    const quint64 count = bigEndian32(images, 4);
    const quint64 rows = bigEndian32(images, 8);
    const quint64 columns = bigEndian32(images, 12);
    if (rows == 0 || columns == 0 || rows > 4096 || columns > 4096)
        throw DataError("\"" + imagesFile + "\" gives an image size of " + std::to_string(columns) + " x " +
                        std::to_string(rows));
    if (quint64(images.size()) - 16 < count * rows * columns)
        throw DataError("\"" + imagesFile + "\" is shorter than its " + std::to_string(count) + " images");
    const quint64 labelCount = bigEndian32(labels, 4);
    if (quint64(labels.size()) - 8 < labelCount)
        throw DataError("\"" + labelsFile + "\" is shorter than its " + std::to_string(labelCount) + " labels");
    if (labelCount != count)
        throw DataError("\"" + imagesFile + "\" holds " + std::to_string(count) + " images but \"" + labelsFile +
                        "\" " + std::to_string(labelCount) + " labels");

    DigitSet set;
    set.reserve(count);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(images.constData()) + 16;
    const auto* labelBytes = reinterpret_cast<const std::uint8_t*>(labels.constData()) + 8;
    for (quint64 i = 0; i < count; ++i) {
        if (labelBytes[i] > 9)
            throw DataError("\"" + labelsFile + "\" gives image " + std::to_string(i) + " the label " +
                            std::to_string(labelBytes[i]) + ", not a digit");
        DigitImage image;
        image.width = int(columns);
        image.height = int(rows);
        image.label = labelBytes[i];
        const std::uint8_t* start = pixels + i * rows * columns;
        image.ink.assign(start, start + rows * columns);
        set.push_back(std::move(image));
    }
    return set;
}
