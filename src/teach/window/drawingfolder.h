#pragma once
// The user's drawings on disk: samples/0/ ... samples/9/ of the working
// folder, one 120 x 160 black-and-white PNG per drawing, as the tablet holds
// it, so they can be looked at, deleted and used again.

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

#include "adapt.h"

// True if image has a pixel that is not pure white.
bool hasInk(const QImage& image);

// The drawing kept at path, or a null image when it is not a tablet-sized
// picture that can be read (a fifo is never waited on).
QImage readDrawing(const QString& path);

class DrawingFolder {
public:
    explicit DrawingFolder(const QString& dir) : dir_(dir) {}

    // Writes image as the next free samples/<digit>/NNN.png (folders made as
    // needed), never over an existing file; returns its full path. Throws
    // FileError when the folder or file cannot be made.
    QString save(int digit, const QImage& image) const;

    // Every tablet-sized image in samples/0 ... samples/9, by digit and then
    // by file name. Images of another size or that cannot be read are left
    // out and counted in *skipped.
    std::vector<Drawing> readAll(int* skipped = nullptr) const;

    // The kept drawings of digit (its PNG files' full paths), in file-name
    // order.
    QStringList paths(int digit) const;

    // samples/ and samples/<digit>/ by their full paths, as messages name them.
    QString samplesFolder() const;
    QString digitFolder(int digit) const;

    QString dir() const { return dir_; }

private:
    QString dir_;
};
