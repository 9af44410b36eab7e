#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>

#include "commandline.h"
#include "commands.h"
#include "decimalseparator.h"
#include "digitimage.h"
#include "imagefolder.h"
#include "imagesamples.h"
#include "picturefile.h"
#include "recognition.h"
#include "rendering.h"
#include "weightfolder.h"

namespace {

// A picture of the tablet's size is taken as the tablet's bitmap, pixel for
// pixel, as the window would sample it; any other picture is fitted first.
TSamples samplesOfImage(const QString& path)
{
    // Never waits on a fifo; refuses what is not a regular file.
    QString why;
    const QImage image = decodePicture(readPictureFile(path), &why);
    if (image.isNull())
        throw DataError("Cannot read the image \"" + path.toStdString() + "\": " + why.toStdString());
    if (image.width() == TabletImage::width && image.height() == TabletImage::height)
        return samplesOf(onWhitePaper(image));
    return sampleTablet(renderFitted(digitFromImage(image)));
}

// The images the paths name, a folder standing for the images directly in it.
QStringList imagesNamed(const QStringList& paths)
{
    QStringList images;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            images.append(path);
            continue;
        }
        const QStringList inside = imageFilesIn(path);
        if (inside.isEmpty())
            throw DataError("\"" + path.toStdString() +
                            "\" is a folder without images: give image files, or a folder that holds them");
        images += inside;
    }
    return images;
}

// For each image the ten lines of the output list, then the answer; an
// empty line between images.
std::string recognitionText(NeuronBank& bank, const QStringList& images, const std::string& separator)
{
    std::string text;
    for (const QString& path : images) {
        Recognition recognition;
        recognition.answer = bank.respond(samplesOfImage(path), [&recognition](int n, double output) {
            recognition.outputs[static_cast<std::size_t>(n)] = output;
        });
        if (!text.empty())
            text += "\n";
        for (const std::string& line : listLines(recognition, separator))
            text += line + "\n";
        text += std::to_string(recognition.answer) + "\n";
    }
    return text;
}

} // namespace

int runRecognise(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Recognises drawings as the window's Response does. For each image: the ten lines of\n"
        "the window's output list (\"n = output\", with the decimal separator of the user's\n"
        "regional settings), then the answer digit (-1 when every output is -1). Images are\n"
        "separated by an empty line. A 120 x 160 image is taken as the tablet's bitmap; other\n"
        "sizes are fitted onto the tablet. Transparent pixels are white paper. A folder stands\n"
        "for the images directly inside it, in the order of their names.");
    parser.addOption({"weights", "Folder holding 0.hlt ... 9.hlt.", "dir", "."});
    parser.addPositionalArgument("images", "Images of drawn digits, or folders of them.", "IMAGE|DIR...");
    return runCommand(parser, arguments, [&] {
        if (parser.positionalArguments().isEmpty())
            throw UsageError("no image given");
        const QStringList images = imagesNamed(parser.positionalArguments());
        NeuronBank bank =
            readWeights(parser.value("weights").toStdString());
        printOut(recognitionText(bank, images, decimalSeparatorOf(QLocale::system())));
        return ExitDone;
    });
}
