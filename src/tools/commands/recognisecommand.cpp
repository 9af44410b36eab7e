#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>

#include "commandline.h"
#include "commands.h"
#include "decimalseparator.h"
#include "digitimage.h"
#include "guidefit.h"
#include "imagefolder.h"
#include "imagesamples.h"
#include "picturefile.h"
#include "recognition.h"
#include "rendering.h"
#include "weightfolder.h"

namespace {

// The ink of a picture of the tablet as the window's Response sees it:
// every pixel that is not paper white.
TabletImage windowInk(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    TabletImage tablet;
    for (int y = 0; y < TabletImage::height; ++y)
        for (int x = 0; x < TabletImage::width; ++x)
            if (qBlue(rgb.pixel(x, y)) != 255)
                tablet.set(x, y);
    return tablet;
}

// A picture of the tablet's size is taken as the tablet's bitmap, pixel for
// pixel, as the window would sample it; any other picture is fitted first.
// With fit, each is then moved into the guide as the window's Fit would.
TSamples samplesOfImage(const QString& path, bool fit)
{
    // Never waits on a fifo; refuses what is not a regular file.
    QString why;
    const QImage image = decodePicture(readPictureFile(path), &why);
    if (image.isNull())
        throw DataError("Cannot read the image \"" + path.toStdString() + "\": " + why.toStdString());
    if (image.width() == TabletImage::width && image.height() == TabletImage::height) {
        if (fit)
            return sampleTablet(fittedIntoGuide(windowInk(onWhitePaper(image))));
        return samplesOf(onWhitePaper(image));
    }
    const TabletImage onTablet = renderFitted(digitFromImage(image));
    return sampleTablet(fit ? fittedIntoGuide(onTablet) : onTablet);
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
std::string recognitionText(NeuronBank& bank, const QStringList& images, const std::string& separator, bool fit)
{
    std::string text;
    for (const QString& path : images) {
        Recognition recognition;
        recognition.answer = bank.respond(samplesOfImage(path, fit), [&recognition](int n, double output) {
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
    parser.addOption({"fit",
                      "Move each drawing into the guide first, as the window's Fit (F) does: its ink thinned to "
                      "its centre lines, which are moved and drawn again with the tablet's pen."});
    parser.addPositionalArgument("images", "Images of drawn digits, or folders of them.", "IMAGE|DIR...");
    return runCommand(parser, arguments, [&] {
        if (parser.positionalArguments().isEmpty())
            throw UsageError("no image given");
        const QStringList images = imagesNamed(parser.positionalArguments());
        NeuronBank bank =
            readWeights(parser.value("weights").toStdString());
        printOut(recognitionText(bank, images, decimalSeparatorOf(QLocale::system()), parser.isSet("fit")));
        return ExitDone;
    });
}
