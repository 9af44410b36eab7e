// The tablet driven through Qt's real mouse routing: strokes,
// erasing, the left-button capture, Clear, the guide and its hint, and a
// bitmap of only black and white (also when run with QT_SCALE_FACTOR=1.5).

#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "imagesamples.h"
#include "testsupport.h"

class TabletTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void leftStroke_paintsBlackSixteenPixelsWide();
    void click_paintsNothing();
    void rightStroke_erasesBlack();
    void middleButton_paintsBlack();
    void secondPress_restartsStrokeInItsColour();
    void secondPress_handlers_restartAtTheNewPoint();
    void releaseOfEitherButton_endsStroke();
    void leftDragOffTabletAndBack_keepsDrawingClipped();
    void leftRelease_offTablet_endsStroke();
    void rightDrag_offTablet_isNotCaptured();
    void pressOffTablet_withoutCapture_doesNothing();
    void moveWithoutPress_paintsNothing();
    void clear_whitensAndKeepsPen();
    void fractionalPositions_onlyBlackAndWhite();
    void bitmap_keeps120x160_onAScaledDesktop();
    void guide_onTheScreenOnly_neverSampled();
    void guide_faintWhileDrawing_thenByTheInk_data();
    void guide_faintWhileDrawing_thenByTheInk();
    void hint_saysWhatIsAmissAndWhatToDo_onTheScreenOnly();
    void guide_comesBackWholeWithClearOrErasingEverything();

private:
    std::unique_ptr<WorkingDirectory> dir_;
    std::unique_ptr<FakeBoxes> boxes_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<Mouse> mouse_;
    const QImage& image() const { return form_->Image1->image(); }
    QImage tabletOnScreen() const;
};

// The tablet as the window's screen shows it now (device pixels), so a
// repaint that did not happen shows too. On a scaled desktop the offscreen
// screen's copy stops at the window's unscaled height; there the tablet's own
// rendering stands in, which still shows where the guide lands.
QImage TabletTest::tabletOnScreen() const
{
    QCoreApplication::processEvents();
    QWindow* window = form_->windowHandle();
    if (window->devicePixelRatio() != 1.0)
        return form_->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = form_->Image1->mapTo(form_.get(), QPoint(0, 0));
    return window->screen()
        ->grabWindow(form_->winId(), at.x(), at.y(), 120, 160)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

namespace {

// The pixels of a screen image that are neither black nor white, in tablet
// pixels (logical), and whether they all lie on the guide's box.
struct GuidePixels {
    int count = 0;
    bool insideBox = true;
};

GuidePixels guidePixelsOf(const QImage& screen)
{
    GuidePixels found;
    const double ratio = screen.devicePixelRatio();
    // The outline's far edge, and a pixel either side for a scaled screen's rounding.
    const QRectF box = QRectF(Tablet::GuideBox.adjusted(0, 0, 1, 1)).adjusted(-1, -1, 1, 1);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb rgb = screen.pixel(x, y) & 0xFFFFFF;
            if (rgb == 0 || rgb == 0xFFFFFF)
                continue;
            ++found.count;
            if (!box.contains(QPointF(x + 0.5, y + 0.5) / ratio))
                found.insideBox = false;
        }
    return found;
}

} // namespace

void TabletTest::init()
{
    dir_ = std::make_unique<WorkingDirectory>();
    boxes_ = std::make_unique<FakeBoxes>();
    form_ = std::make_unique<TForm1>(boxes_.get());
    QVERIFY(showAndWait(*form_));
    mouse_ = std::make_unique<Mouse>(*form_);
}

void TabletTest::cleanup()
{
    mouse_.reset();  // releases any held button
    if (boxes_)
        QVERIFY(boxes_->errors.isEmpty());
    form_.reset();
    boxes_.reset();
    dir_.reset();
}

void TabletTest::leftStroke_paintsBlackSixteenPixelsWide()
{
    mouse_->stroke(Qt::LeftButton, {{20, 80}, {60, 80}, {100, 80}});
    QVERIFY(isBlack(image(), 20, 80));
    QVERIFY(isBlack(image(), 60, 80));
    QVERIFY(isBlack(image(), 100, 80));
    // 16 pixels wide: 8 either side of the line, no more.
    QVERIFY(isBlack(image(), 60, 74));
    QVERIFY(isBlack(image(), 60, 86));
    QVERIFY(isWhite(image(), 60, 70));
    QVERIFY(isWhite(image(), 60, 90));
    QVERIFY(isWhite(image(), 60, 20));
    QCOMPARE(coloursOf(image()), (QSet<QRgb>{0x000000, 0xFFFFFF}));
    QCOMPARE(form_->Drawing, false);
}

void TabletTest::click_paintsNothing()
{
    mouse_->press(Qt::LeftButton, {60, 80});
    QCOMPARE(form_->Drawing, true);
    mouse_->release(Qt::LeftButton, {60, 80});
    QCOMPARE(form_->Drawing, false);
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
}

void TabletTest::rightStroke_erasesBlack()
{
    mouse_->stroke(Qt::LeftButton, {{10, 80}, {110, 80}});
    QVERIFY(isBlack(image(), 60, 80));
    mouse_->stroke(Qt::RightButton, {{60, 40}, {60, 120}});
    QCOMPARE(form_->Image1->penColor(), QColor(Qt::white));
    QVERIFY(isWhite(image(), 60, 80));
    QVERIFY(isBlack(image(), 20, 80));
    QVERIFY(isBlack(image(), 100, 80));
    QCOMPARE(coloursOf(image()), (QSet<QRgb>{0x000000, 0xFFFFFF}));
}

void TabletTest::middleButton_paintsBlack()
{
    mouse_->stroke(Qt::MiddleButton, {{30, 30}, {90, 30}});
    QVERIFY(isBlack(image(), 60, 30));
}

void TabletTest::secondPress_restartsStrokeInItsColour()
{
    mouse_->stroke(Qt::LeftButton, {{100, 40}, {100, 150}});  // a black bar to erase in
    mouse_->press(Qt::LeftButton, {20, 20});
    mouse_->move({100, 20});
    // The right button goes down during the stroke (where the pointer is: a
    // press elsewhere comes after a move there): the stroke goes on in white.
    mouse_->press(Qt::RightButton, {100, 20});
    QCOMPARE(form_->Image1->penColor(), QColor(Qt::white));
    QCOMPARE(form_->Image1->penPosition(), QPoint(100, 20));
    QCOMPARE(form_->Drawing, true);
    mouse_->move({100, 100});
    QVERIFY(isWhite(image(), 100, 80));  // erased
    QVERIFY(isBlack(image(), 100, 140)); // the rest of the bar remains
    QVERIFY(isBlack(image(), 60, 20));   // the black part of the stroke stays
    mouse_->release(Qt::RightButton, {100, 100});
    mouse_->release(Qt::LeftButton, {100, 100});
}

void TabletTest::secondPress_handlers_restartAtTheNewPoint()
{
    // The handlers themselves: a press moves the pen, no line.
    form_->Image1MouseDown(Qt::LeftButton, 10, 140);
    form_->Image1MouseMove(110, 140);
    form_->Image1MouseDown(Qt::LeftButton, 20, 20);
    form_->Image1MouseMove(100, 20);
    form_->Image1MouseDown(Qt::RightButton, 60, 140);
    form_->Image1MouseMove(60, 100);
    QVERIFY(isWhite(image(), 60, 140));  // erased in the new colour
    QVERIFY(isBlack(image(), 20, 140));
    QVERIFY(isWhite(image(), 80, 80));   // nothing joined (100, 20) to (60, 140)
    QVERIFY(isBlack(image(), 60, 20));
    form_->Image1MouseUp(Qt::LeftButton, 60, 100);
    QCOMPARE(form_->Drawing, false);
}

void TabletTest::releaseOfEitherButton_endsStroke()
{
    mouse_->press(Qt::LeftButton, {20, 20});
    mouse_->press(Qt::RightButton, {20, 20});
    mouse_->release(Qt::RightButton, {20, 20});
    QCOMPARE(form_->Drawing, false);
    // The left button is still down, but the stroke is over.
    mouse_->move({100, 140});
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    mouse_->release(Qt::LeftButton, {100, 140});
}

void TabletTest::leftDragOffTabletAndBack_keepsDrawingClipped()
{
    mouse_->press(Qt::LeftButton, {60, 40});
    QVERIFY(form_->Image1->hasCapture());
    mouse_->move({200, 40});    // far off to the right, over the buttons
    mouse_->move({200, -30});   // above the tablet: negative coordinates
    mouse_->move({60, 120});    // back in
    QCOMPARE(form_->Drawing, true);
    QVERIFY(isBlack(image(), 119, 40));  // clipped at the right edge
    QVERIFY(isBlack(image(), 110, 40));
    QVERIFY(isBlack(image(), 60, 120));  // the way back in is drawn
    QCOMPARE(coloursOf(image()), (QSet<QRgb>{0x000000, 0xFFFFFF}));
    mouse_->release(Qt::LeftButton, {60, 120});
    QVERIFY(!form_->Image1->hasCapture());
}

void TabletTest::leftRelease_offTablet_endsStroke()
{
    mouse_->press(Qt::LeftButton, {60, 40});
    mouse_->move({60, 100});
    mouse_->move({-40, 100});
    mouse_->release(Qt::LeftButton, {-40, 100});
    QCOMPARE(form_->Drawing, false);
    QVERIFY(!form_->Image1->hasCapture());
    const QImage before = image();
    // Later moves over the tablet without a press paint nothing.
    mouse_->move({60, 140});
    QCOMPARE(image(), before);
}

void TabletTest::rightDrag_offTablet_isNotCaptured()
{
    mouse_->stroke(Qt::LeftButton, {{10, 80}, {110, 80}});
    mouse_->press(Qt::RightButton, {60, 60});
    QVERIFY(!form_->Image1->hasCapture());
    // Qt keeps delivering to the tablet while the button is held, but
    // without a left capture events off the tablet are not the tablet's.
    mouse_->move({300, 60});
    mouse_->move({300, 100});
    QCOMPARE(form_->Image1->penPosition(), QPoint(60, 60));
    QVERIFY(isBlack(image(), 110, 80));  // no white line towards (300, 60..100)
    mouse_->move({60, 100});             // back over the tablet: still erasing
    QVERIFY(isWhite(image(), 60, 80));
    // A release that reaches the tablet, wherever the pointer is, ends it.
    mouse_->move({300, 100});
    mouse_->release(Qt::RightButton, {300, 100});
    QCOMPARE(form_->Drawing, false);
}

void TabletTest::pressOffTablet_withoutCapture_doesNothing()
{
    mouse_->press(Qt::RightButton, {60, 60});
    // With the right button held Qt routes this left press to the tablet;
    // it is off the tablet and nothing captures, so it is not the tablet's.
    mouse_->press(Qt::LeftButton, {250, 60});
    QVERIFY(!form_->Image1->hasCapture());
    QCOMPARE(form_->Image1->penColor(), QColor(Qt::white));
    QCOMPARE(form_->Image1->penPosition(), QPoint(60, 60));
    mouse_->release(Qt::LeftButton, {250, 60});
    mouse_->release(Qt::RightButton, {250, 60});
    QCOMPARE(form_->Drawing, false);
}

void TabletTest::moveWithoutPress_paintsNothing()
{
    mouse_->move({10, 10});
    mouse_->move({110, 150});
    QCOMPARE(form_->Drawing, false);
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
}

void TabletTest::clear_whitensAndKeepsPen()
{
    mouse_->stroke(Qt::RightButton, {{10, 10}, {20, 20}});
    mouse_->stroke(Qt::LeftButton, {{10, 80}, {110, 80}});
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    QCOMPARE(form_->Image1->penWidth(), 16);
    QCOMPARE(form_->Image1->penColor(), QColor(Qt::black));
    mouse_->stroke(Qt::LeftButton, {{10, 40}, {110, 40}});
    QVERIFY(isBlack(image(), 60, 33));
    QVERIFY(isBlack(image(), 60, 47));
    QVERIFY(isWhite(image(), 60, 52));
}

void TabletTest::fractionalPositions_onlyBlackAndWhite()
{
    mouse_->stroke(Qt::LeftButton, {{3.3, 7.7}, {40.5, 90.25}, {117.9, 12.1}, {125.5, 170.5}});
    mouse_->stroke(Qt::LeftButton, {{-5.5, 150.5}, {60.75, 60.25}});
    mouse_->stroke(Qt::RightButton, {{20.5, 20.5}, {80.33, 100.66}});
    QCOMPARE(coloursOf(image()), (QSet<QRgb>{0x000000, 0xFFFFFF}));
}

void TabletTest::bitmap_keeps120x160_onAScaledDesktop()
{
    // Run also with QT_SCALE_FACTOR=1.5 (CTest's window_tst_tablet_scaled).
    QCOMPARE(form_->Image1->size(), QSize(120, 160));
    QCOMPARE(image().size(), QSize(120, 160));
    mouse_->stroke(Qt::LeftButton, {{0, 0}, {119, 159}});
    QVERIFY(isBlack(image(), 0, 0));
    QVERIFY(isBlack(image(), 119, 159));
    QCOMPARE(image().size(), QSize(120, 160));
    form_->SampleImage();
    QCOMPARE(form_->Samples[0], 0);
    QCOMPARE(form_->Samples[399], 0);
}

void TabletTest::guide_onTheScreenOnly_neverSampled()
{
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Whole);
    const GuidePixels guide = guidePixelsOf(tabletOnScreen());
    QVERIFY(guide.count > 100);  // the dashed outline (400 pixels long) and the cross
    QVERIFY(guide.insideBox);
    // The bitmap stays pure white; the sampler sees a blank tablet.
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    form_->SampleImage();
    const TSamples withGuide = form_->Samples;
    TSamples blank;
    blank.fill(10);
    QCOMPARE(withGuide, blank);

    // A click paints nothing, and the guide is still whole: the same samples.
    mouse_->press(Qt::LeftButton, {60, 80});
    mouse_->release(Qt::LeftButton, {60, 80});
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Whole);
    QVERIFY(guidePixelsOf(tabletOnScreen()).count > 100);
    form_->SampleImage();
    QCOMPARE(form_->Samples, withGuide);
}

void TabletTest::guide_faintWhileDrawing_thenByTheInk_data()
{
    using Look = Tablet::GuideLook;
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<Look>("after");
    QTest::newRow("a 1 at the guide's size") << Qt::LeftButton << QList<QPointF>{{60, 25}, {60, 135}}
                                             << Look::Faint;
    QTest::newRow("left click, no ink") << Qt::LeftButton << QList<QPointF>{{60, 80}} << Look::Whole;
    QTest::newRow("right stroke, erasing nothing")
        << Qt::RightButton << QList<QPointF>{{20, 20}, {100, 140}} << Look::Whole;
    QTest::newRow("small in a corner") << Qt::LeftButton << QList<QPointF>{{10, 10}, {30, 40}} << Look::Warning;
    // The weights read a digit filling the tablet well, not one pushed aside.
    QTest::newRow("filling the tablet")
        << Qt::LeftButton << QList<QPointF>{{0, 0}, {119, 0}, {0, 159}, {119, 159}} << Look::Faint;
    QTest::newRow("large, at the right")
        << Qt::LeftButton << QList<QPointF>{{30, 0}, {119, 0}, {30, 159}, {119, 159}} << Look::Warning;
    QTest::newRow("middle stroke along the bottom")
        << Qt::MiddleButton << QList<QPointF>{{2, 155}, {118, 155}} << Look::Warning;
}

void TabletTest::guide_faintWhileDrawing_thenByTheInk()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPointF>, points);
    QFETCH(Tablet::GuideLook, after);
    mouse_->press(button, points.first());
    for (qsizetype i = 1; i < points.size(); ++i) {
        mouse_->move(points[i]);
        // Still there while the pen is down, faint, without advice.
        QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Faint);
        QVERIFY(guidePixelsOf(tabletOnScreen()).count > 0);
        QVERIFY(form_->Image1->hint().isEmpty());
    }
    mouse_->release(button, points.last());
    QCOMPARE(form_->Image1->guideLook(), after);
    QCOMPARE(form_->Image1->hint().isEmpty(), after != Tablet::GuideLook::Warning);
    QVERIFY(coloursOf(tabletOnScreen()).contains(Tablet::guideColour(after).rgb() & 0xFFFFFF));
    // Whatever the screen shows, the bitmap holds only the drawing.
    QVERIFY(coloursOf(image()).subtract({0x000000, 0xFFFFFF}).isEmpty());
}

void TabletTest::hint_saysWhatIsAmissAndWhatToDo_onTheScreenOnly()
{
    mouse_->stroke(Qt::LeftButton, {{30, 60}, {30, 100}});  // small, left of the middle
    QCOMPARE(form_->Image1->hint(), QStringLiteral("Drawn small and off centre — press F to fit it into the box"));
    const QImage withHint = image();
    QCOMPARE(coloursOf(withHint), (QSet<QRgb>{0x000000, 0xFFFFFF}));
    // The line is painted: many pixels of neither black, white nor the guide.
    QSet<QRgb> text = coloursOf(tabletOnScreen());
    text.subtract({0x000000, 0xFFFFFF, Tablet::guideColour(Tablet::GuideLook::Warning).rgb() & 0xFFFFFF});
    QVERIFY(text.size() > 3);
    form_->SampleImage();
    QCOMPARE(form_->Samples, samplesOf(withHint));

    // The next stroke mends it: the advice goes as the pen goes down.
    mouse_->press(Qt::LeftButton, {60, 25});
    QVERIFY(form_->Image1->hint().isEmpty());
    mouse_->move({60, 135});
    mouse_->release(Qt::LeftButton, {60, 135});
    QCOMPARE(form_->Image1->hint(), QStringLiteral("Drawn off centre — press F to fit it into the box"));
}

void TabletTest::guide_comesBackWholeWithClearOrErasingEverything()
{
    mouse_->stroke(Qt::LeftButton, {{10, 80}, {110, 80}});
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Whole);
    QVERIFY(form_->Image1->hint().isEmpty());
    const GuidePixels guide = guidePixelsOf(tabletOnScreen());
    QVERIFY(guide.count > 100);
    QVERIFY(guide.insideBox);
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});

    // Drawing by the handlers alone (no press reached the tablet) makes it faint.
    form_->Image1MouseDown(Qt::LeftButton, 60, 30);
    form_->Image1MouseMove(60, 130);
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Faint);
    form_->Image1MouseUp(Qt::LeftButton, 60, 130);
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Faint);

    // The right button erases it all: whole again.
    mouse_->stroke(Qt::RightButton, {{60, 10}, {60, 150}});
    QCOMPARE(coloursOf(image()), QSet<QRgb>{0xFFFFFF});
    QCOMPARE(form_->Image1->guideLook(), Tablet::GuideLook::Whole);
    QVERIFY(guidePixelsOf(tabletOnScreen()).count > 100);
}

QTEST_MAIN(TabletTest)
#include "tst_tablet.moc"
