// What the windows and the trainer share on Qt Gui: a picture's samples
// whatever its format and row padding, and the decimal separator read from
// the regional settings.

#include <QImage>
#include <QLocale>
#include <QtTest>

#include <cstdint>
#include <random>
#include <vector>

#include "decimalseparator.h"
#include "errors.h"
#include "imagesamples.h"

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Black and white pixels scattered by a seeded generator, so every cell
// holds its own count.
std::vector<bool> scatteredInk(int width, int height)
{
    std::mt19937 random(width * 1000 + height);
    std::vector<bool> ink(std::size_t(width) * height);
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = random() % 3 == 0;
    return ink;
}

} // namespace

class GuiTest : public QObject {
    Q_OBJECT
private slots:
    void samplesOf_anyFormatAndPadding_sameAsTheGrid_data();
    void samplesOf_anyFormatAndPadding_sameAsTheGrid();
    void samplesOf_nullImage_isTooSmall();
    void decimalSeparator_fromLocale_data();
    void decimalSeparator_fromLocale();
};

void GuiTest::samplesOf_anyFormatAndPadding_sameAsTheGrid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QImage::Format>("format");
    // Widths whose 24-bit rows Qt pads to four bytes, and the tablet's own.
    QTest::newRow("tablet RGB32")     << 120 << 160 << QImage::Format_RGB32;
    QTest::newRow("tablet PNG mono")  << 120 << 160 << QImage::Format_Mono;
    QTest::newRow("21 wide BGR888")   << 21  << 20  << QImage::Format_BGR888;
    QTest::newRow("41 wide RGB888")   << 41  << 43  << QImage::Format_RGB888;
    QTest::newRow("63 wide grey")     << 63  << 81  << QImage::Format_Grayscale8;
    QTest::newRow("181 wide ARGB32")  << 181 << 240 << QImage::Format_ARGB32;
}

void GuiTest::samplesOf_anyFormatAndPadding_sameAsTheGrid()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QImage::Format, format);
    const std::vector<bool> ink = scatteredInk(width, height);
    // The grid of the same pixels, three bytes each and no padding.
    std::vector<std::uint8_t> tight(std::size_t(3) * width * height, 255);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool black = ink[std::size_t(y) * width + x];
            picture.setPixel(x, y, black ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            if (black)
                std::fill_n(&tight[3 * (std::size_t(y) * width + x)], 3, 0);
        }
    const TSamples expected = SampleGrid(BgrView{tight.data(), width, height, 3 * width});

    const QImage converted = picture.convertToFormat(format);
    QCOMPARE(converted.format(), format);
    QVERIFY(samplesOf(converted) == expected);
}

void GuiTest::samplesOf_nullImage_isTooSmall()
{
    QVERIFY_THROWS_EXCEPTION(SamplerError, samplesOf(QImage()));
}

void GuiTest::decimalSeparator_fromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("C")     << QLocale::c()                                    << ".";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)      << ",";
    QTest::newRow("de_CH") << QLocale(QLocale::German, QLocale::Switzerland)  << ".";
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France)       << ",";
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt)        << QString(QChar(0x066B));
}

void GuiTest::decimalSeparator_fromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    QCOMPARE(QString::fromStdString(decimalSeparatorOf(locale)), separator);
}

QTEST_GUILESS_MAIN(GuiTest)
#include "tst_gui.moc"
