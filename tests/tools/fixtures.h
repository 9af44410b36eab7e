#pragma once
// Small labelled sets written to disk in each of the formats the trainer
// reads.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <lzma.h>

#include <utility>
#include <vector>

#include "digitimage.h"

// Writes bytes to path, making its folder; false on failure.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// An IDX images file of count rows x columns images whose pixels are all
// fill, and a labels file with the given labels.
inline QByteArray idxImages(quint32 count, quint32 rows, quint32 columns, char fill, quint32 magic = 0x803)
{
    return bigEndian32(magic) + bigEndian32(count) + bigEndian32(rows) + bigEndian32(columns) +
           QByteArray(int(count * rows * columns), fill);
}

inline QByteArray idxLabels(const std::vector<int>& labels, quint32 magic = 0x801)
{
    QByteArray bytes = bigEndian32(magic) + bigEndian32(quint32(labels.size()));
    for (int label : labels)
        bytes.append(char(label));
    return bytes;
}

// The mnist package's layout under root: digits/<d>.json with perDigit
// images each; image i of digit d has a vertical bar at column 4 + d.
inline void writeMnistPackage(const QString& root, int perDigit)
{
    for (int digit = 0; digit < 10; ++digit) {
        QByteArray text = "{ \"data\": [";
        for (int i = 0; i < perDigit; ++i)
            for (int p = 0; p < 28 * 28; ++p) {
                const bool ink = p % 28 == 4 + digit && p / 28 >= 4 && p / 28 < 24;
                if (i || p)
                    text += ",";
                text += ink ? "0.992" : "0";
            }
        text += "]}\n";
        writeFile(root + "/src/digits/" + QString::number(digit) + ".json", text);
    }
}

// One digit of the pen-digits text format: each stroke a list of {x, y}
// points in tablet units (y upwards).
inline QByteArray penDigitText(int index, int label, int writer,
                               const std::vector<std::vector<std::pair<int, int>>>& strokes)
{
    QByteArray text = ".SEGMENT DIGIT " + QByteArray::number(index) + " ? \"" + QByteArray::number(label) + "\"\n" +
                      ".COMMENT " + QByteArray::number(label) + " " + QByteArray::number(writer) + " 100\n";
    for (const auto& stroke : strokes) {
        text += ".PEN_DOWN\n";
        for (const auto& [x, y] : stroke)
            text += " " + QByteArray::number(x) + "  " + QByteArray::number(y) + "\n";
        text += ".PEN_UP\n";
    }
    return text + ".DT 100\n\n";
}

// A file's header as the set's files start.
inline QByteArray penFileHeader()
{
    return ".INCLUDE        dene.doc\n\n.LEXICON \"0\" \"1\" \"2\"\n.HIERARCHY      DIGIT\n\n";
}

// A valid file of pen digits: for each writer 1 ... writers one "1" (a
// vertical line) and one "7" (a bar and a slanted stem, two strokes).
inline QByteArray penDigitsFile(int writers)
{
    QByteArray text = penFileHeader();
    int index = 0;
    for (int writer = 1; writer <= writers; ++writer) {
        text += penDigitText(index++, 1, writer, {{{200, 400}, {202, 250}, {204, 100}}});
        text += penDigitText(index++, 7, writer, {{{100, 400}, {300, 400}}, {{300, 400}, {150, 100}}});
    }
    return text;
}

// bytes compressed as one xz stream.
inline QByteArray xzCompressed(const QByteArray& bytes)
{
    QByteArray out(int(lzma_stream_buffer_bound(std::size_t(bytes.size()))), '\0');
    std::size_t used = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.constData()),
                            std::size_t(bytes.size()), reinterpret_cast<uint8_t*>(out.data()), &used,
                            std::size_t(out.size()));
    out.resize(int(used));
    return out;
}
