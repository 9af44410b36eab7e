// Fit in the recogniser's window, by its keys: the drawing redrawn into the
// guide with the same pen, a second Fit that changes nothing, its undo, the
// strokes forgotten at Clear, keys the answer line keeps for typing, and the
// automatic fit before Response, off until asked for.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "imagesamples.h"
#include "inkfit.h"
#include "settings.h"
#include "testsupport.h"

class FitTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fit_putsTheInkInTheBandsMiddle_data();
    void fit_putsTheInkInTheBandsMiddle();
    void fit_keepsThePensWidth();
    void fit_replaysErasing_inOrder();
    void fit_leavesOutWhatWasOffTheTablet();
    void secondFit_changesNothing_undoRestoresTheDrawing();
    void undo_onlyUntilTheDrawingChanges();
    void clear_forgetsTheStrokes();
    void keys_inTheAnswerLine_areTyped();
    void autoFit_offByDefault_responseReadsTheDrawingAsItIs();
    void autoFit_on_responseReadsTheFittedDrawing();

private:
    std::unique_ptr<WorkingDirectory> dir_;
    std::unique_ptr<FakeBoxes> boxes_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<Mouse> mouse_;
    const QImage& image() const { return form_->Image1->image(); }
    InkBox ink() const { return inkBoxOf(image()); }
};

namespace {

// The keys as the user types them into widget, the window's shortcuts
// included: F, Shift+F (a capital F), Ctrl+Z.
void fitKey(QWidget* widget) { QTest::keyClick(widget, 'f'); }
void autoFitKey(QWidget* widget) { QTest::keyClick(widget, 'F', Qt::ShiftModifier); }
void undoKey(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier); }

// The ink where Fit puts it: the band's middle height (or less, for a
// drawing the tablet's width holds), centred on the guide, to the pixel.
void verifyFitted(const InkBox& ink)
{
    QVERIFY(!ink.empty());
    QVERIFY2(qAbs(ink.centreX() - GuideCentreX) <= 1.5, qPrintable(QString::number(ink.centreX())));
    QVERIFY2(qAbs(ink.centreY() - GuideCentreY) <= 1.5, qPrintable(QString::number(ink.centreY())));
    QVERIFY2(ink.height() <= ReadWellBand.middleHeight() + 2, qPrintable(QString::number(ink.height())));
    QVERIFY(ink.width() <= TabletWidth);
}

} // namespace

void FitTest::init()
{
    dir_ = std::make_unique<WorkingDirectory>();
    boxes_ = std::make_unique<FakeBoxes>();
    form_ = std::make_unique<TForm1>(boxes_.get());
    QVERIFY(showAndWait(*form_));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    mouse_ = std::make_unique<Mouse>(*form_);
}

void FitTest::cleanup()
{
    mouse_.reset();
    if (boxes_)
        QVERIFY(boxes_->errors.isEmpty());
    form_.reset();
    boxes_.reset();
    dir_.reset();
}


void FitTest::fit_putsTheInkInTheBandsMiddle_data()
{
    QTest::addColumn<QList<QList<QPointF>>>("strokes");
    QTest::addColumn<bool>("heightLimited");
    QTest::newRow("small 7 in the middle")
        << QList<QList<QPointF>>{{{45, 60}, {75, 60}, {58, 100}}} << true;
    QTest::newRow("small 4 in a corner, two strokes")
        << QList<QList<QPointF>>{{{14, 10}, {10, 35}, {35, 35}}, {{30, 15}, {30, 48}}} << true;
    QTest::newRow("large 0 at the right, touching the edges")
        << QList<QList<QPointF>>{{{75, 2}, {118, 40}, {118, 120}, {75, 158}, {32, 120}, {32, 40}, {75, 2}}} << true;
    QTest::newRow("guide-size 1 at the right edge")
        << QList<QList<QPointF>>{{{110, 20}, {110, 140}}} << true;
    QTest::newRow("wide 2 low down")
        << QList<QList<QPointF>>{{{5, 110}, {60, 100}, {115, 110}, {5, 140}, {115, 140}}} << false;
}

void FitTest::fit_putsTheInkInTheBandsMiddle()
{
    QFETCH(QList<QList<QPointF>>, strokes);
    QFETCH(bool, heightLimited);
    for (const QList<QPointF>& stroke : strokes)
        mouse_->stroke(Qt::LeftButton, stroke);
    QVERIFY(!checkInk(ink()).inside());
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Warning);

    fitKey(form_->Image1);
    verifyFitted(ink());
    if (heightLimited)
        QVERIFY(qAbs(ink().height() - ReadWellBand.middleHeight()) <= 2);
    QCOMPARE(coloursOf(image()), (QSet<QRgb>{0x000000, 0xFFFFFF}));
    // Inside the band now: the guide is faint and says nothing.
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Faint);
    QVERIFY(form_->Image1->hint().isEmpty());
}

void FitTest::fit_keepsThePensWidth()
{
    // A small L: after Fit its path is longer, its strokes as thick as before.
    mouse_->stroke(Qt::LeftButton, {{50, 60}, {50, 90}, {70, 90}});
    fitKey(form_->Image1);
    const InkBox fitted = ink();
    verifyFitted(fitted);
    // Across the upright, half way down: one run of 16 black pixels.
    const int y = (fitted.top + fitted.bottom) / 2;
    int run = 0;
    for (int x = 0; x < image().width(); ++x)
        run += isBlack(image(), x, y) ? 1 : 0;
    QCOMPARE(run, 16);
}

void FitTest::fit_replaysErasing_inOrder()
{
    // A bar, then two erasing strokes across it that leave a sliver of black
    // between them: the strokes are redrawn in the order drawn, white ones too.
    mouse_->stroke(Qt::LeftButton, {{60, 30}, {60, 110}});
    mouse_->stroke(Qt::RightButton, {{40, 60}, {80, 60}});
    mouse_->stroke(Qt::RightButton, {{40, 80}, {80, 80}});
    auto changesDownTheMiddle = [this] {
        const InkBox box = ink();
        int changes = 0;
        for (int y = box.top + 1; y < box.bottom; ++y)
            changes += isBlack(image(), 60, y) != isBlack(image(), 60, y - 1) ? 1 : 0;
        return changes;
    };
    QCOMPARE(changesDownTheMiddle(), 4);  // black, white, black, white, black
    fitKey(form_->Image1);
    verifyFitted(ink());
    QCOMPARE(changesDownTheMiddle(), 4);
}

void FitTest::fit_leavesOutWhatWasOffTheTablet()
{
    // Dragged on below the tablet: what the tablet cut off stays cut off,
    // though the fitted drawing is smaller.
    mouse_->stroke(Qt::LeftButton, {{60, 20}, {60, 220}, {80, 220}});
    QCOMPARE(ink().bottom, 160);
    fitKey(form_->Image1);
    verifyFitted(ink());
    // The foot drawn at y = 220 would show below the cut if it came back.
    QVERIFY(ink().bottom <= 80 + ReadWellBand.middleHeight() / 2 + 2);
    QCOMPARE(ink().width(), 16);
}

void FitTest::secondFit_changesNothing_undoRestoresTheDrawing()
{
    mouse_->stroke(Qt::LeftButton, {{20, 20}, {40, 20}, {30, 50}});
    const QImage drawn = image();
    fitKey(form_->Image1);
    const QImage fitted = image();
    QVERIFY(fitted != drawn);
    fitKey(form_->Image1);
    QCOMPARE(image(), fitted);
    undoKey(form_->Image1);
    QCOMPARE(image(), drawn);
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Warning);
    // Once undone, Ctrl+Z has nothing more to undo.
    undoKey(form_->Image1);
    QCOMPARE(image(), drawn);
    // Fit again from the drawing as it was: the same fit.
    fitKey(form_->Image1);
    QCOMPARE(image(), fitted);
}

void FitTest::undo_onlyUntilTheDrawingChanges()
{
    mouse_->stroke(Qt::LeftButton, {{20, 20}, {20, 50}});
    fitKey(form_->Image1);
    mouse_->stroke(Qt::LeftButton, {{10, 150}, {20, 150}});
    const QImage more = image();
    undoKey(form_->Image1);
    QCOMPARE(image(), more);
}

void FitTest::clear_forgetsTheStrokes()
{
    mouse_->stroke(Qt::LeftButton, {{100, 10}, {110, 20}});
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QVERIFY(form_->Image1->strokes().isEmpty());
    fitKey(form_->Image1);  // blank: nothing to fit
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    undoKey(form_->Image1);        // nor to undo
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    mouse_->stroke(Qt::LeftButton, {{40, 70}, {40, 90}});
    QCOMPARE(form_->Image1->strokes().size(), 1);
    fitKey(form_->Image1);
    // Only the new stroke: one upright, as wide as the pen.
    verifyFitted(ink());
    QCOMPARE(ink().width(), 16);
}

void FitTest::keys_inTheAnswerLine_areTyped()
{
    mouse_->stroke(Qt::LeftButton, {{20, 20}, {20, 50}});
    const QImage drawn = image();
    form_->Edit1->setFocus();
    fitKey(form_->Edit1);
    autoFitKey(form_->Edit1);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("fF"));
    QCOMPARE(image(), drawn);
    QVERIFY(!form_->autoFit());
    undoKey(form_->Edit1);  // the line's own undo
    QCOMPARE(form_->Edit1->text(), QString());
    QCOMPARE(image(), drawn);
    // Drawing takes the keyboard to the tablet, where F fits.
    mouse_->stroke(Qt::LeftButton, {{30, 20}, {30, 50}});
    QCOMPARE(QApplication::focusWidget(), form_->Image1);
    fitKey(QApplication::focusWidget());
    verifyFitted(ink());
    QCOMPARE(form_->Edit1->text(), QString());
}

void FitTest::autoFit_offByDefault_responseReadsTheDrawingAsItIs()
{
    QVERIFY(!form_->autoFit());
    mouse_->stroke(Qt::LeftButton, {{20, 20}, {40, 20}, {30, 50}});
    const QImage drawn = image();
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(image(), drawn);
    QCOMPARE(form_->Samples, samplesOf(drawn));
    QCOMPARE(form_->Edit1->text().size(), 1);
}

void FitTest::autoFit_on_responseReadsTheFittedDrawing()
{
    QTemporaryDir config;
    const QString file = config.filePath("ormiquent.conf");
    Settings settings(file);
    QVERIFY(!settings.autoFit());  // off when nothing is kept
    form_->rememberIn(&settings);
    QVERIFY(!form_->autoFit());
    autoFitKey(form_->Image1);
    QVERIFY(form_->autoFit());
    // Kept at once, for the next run and for the teach window.
    QVERIFY(Settings(file).autoFit());
    QVERIFY(!form_->Image1->hint().isEmpty());  // says it is on

    mouse_->stroke(Qt::LeftButton, {{20, 20}, {40, 20}, {30, 50}});
    QCOMPARE(form_->Image1->hint(), QStringLiteral("Drawn small and off centre — Response fits it into the box"));
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    verifyFitted(ink());
    QCOMPARE(form_->Samples, samplesOf(image()));
    QCOMPARE(form_->Edit1->text().size(), 1);

    // The next window starts with it on; turned off there, it stays off.
    mouse_.reset();
    form_.reset();
    TForm1 next(boxes_.get());
    next.rememberIn(&settings);
    QVERIFY(next.autoFit());
    QVERIFY(showAndWait(next));
    next.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&next));
    autoFitKey(next.Image1);
    QVERIFY(!next.autoFit());
    QVERIFY(!Settings(file).autoFit());
}

QTEST_MAIN(FitTest)
#include "tst_fit.moc"
