#pragma once
// Pictures the user keeps (drawings in samples/, images given to the
// trainer) read without trusting the file: opened without waiting for the
// writer of a fifo, refused unless a regular file, and their size taken
// from the header before a single pixel is decoded.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

// No picture a user draws or scans for this program comes near this.
constexpr std::uint64_t MaxPictureFileBytes = 64u << 20;

// The bytes of the picture file path. Throws FileError "Cannot open file ..."
// for a file that cannot be opened or read, one that is not a regular file
// (a fifo, or a link to one, included) or one larger than
// MaxPictureFileBytes.
QByteArray readPictureFile(const QString& path);

// The width and height the picture's header gives, without decoding it; an
// invalid size when the bytes are no picture Qt reads.
QSize pictureSize(const QByteArray& bytes);

// The decoded picture, or a null image with *error saying why.
QImage decodePicture(const QByteArray& bytes, QString* error = nullptr);
