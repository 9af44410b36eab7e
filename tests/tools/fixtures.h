#pragma once
// Small labelled sets written to disk in each of the formats the trainer
// reads.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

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
