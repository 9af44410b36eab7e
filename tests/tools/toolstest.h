#pragma once
// Helpers for the trainer's tests: a private temporary folder, tablets and
// images drawn by hand, and commands run in-process with their output caught.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "digitimage.h"
#include "imagesamples.h"
#include "tabletimage.h"
#include "tempdir.h"

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Sends what is written to stream (stdout, stderr), by its file descriptor,
// to a temporary file; text() puts the descriptor back and returns the text.
class CapturedOutput {
public:
    explicit CapturedOutput(std::FILE* stream)
        : stream_(stream), fd_(fileno(stream)), file_(std::tmpfile())
    {
        std::fflush(stream_);
        saved_ = dup(fd_);
        if (file_ && saved_ >= 0)
            dup2(fileno(file_), fd_);
    }
    ~CapturedOutput()
    {
        restore();
        if (file_)
            std::fclose(file_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text()
    {
        restore();
        std::string result;
        if (!file_)
            return result;
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            result.append(buffer, n);
        return result;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* stream_;
    int fd_;
    std::FILE* file_;
    int saved_ = -1;
};

// Runs one of the trainer's commands (run is runTrain, runEvaluate,
// runRecognise, runAdapt or runAdaptTrial) with arguments, catching what it
// prints.
template <class Command>
CommandResult runCaught(Command run, const QStringList& arguments)
{
    CommandResult result;
    CapturedOutput out(stdout);
    CapturedOutput err(stderr);
    result.exitCode = run(arguments);
    result.out = out.text();
    result.err = err.text();
    return result;
}

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.valid()) << "no temporary folder"; }

    // The test's own temporary folder, and a path inside it.
    QString folder() const { return QString::fromStdString(dir_.path()); }
    QString path(const QString& name) const { return QString::fromStdString(dir_.file(name.toStdString())); }

    // Names of the weight files in folder (0.hlt ... 9.hlt found there).
    static QStringList weightFilesIn(const QString& folder)
    {
        return QDir(folder).entryList({"*.hlt"}, QDir::Files, QDir::Name);
    }

    TempDir dir_;
};

// A white tablet-sized picture with the black rectangles given as
// {x, y, width, height}.
inline QImage tabletPicture(std::initializer_list<QRect> blocks)
{
    QImage image(TabletImage::width, TabletImage::height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QRect& block : blocks)
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Saves image to path (the format from its suffix), making its folder.
inline bool savePicture(const QImage& image, const QString& path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path);
}

// A small grey digit image (background 0) with full ink in the rectangle.
inline DigitImage inkRectangle(int width, int height, const QRect& ink, int label = 0)
{
    DigitImage image;
    image.width = width;
    image.height = height;
    image.label = label;
    image.ink.assign(std::size_t(width) * height, 0);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            image.ink[std::size_t(y) * width + x] = 255;
    return image;
}
