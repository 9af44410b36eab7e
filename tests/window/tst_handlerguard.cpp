// The windows' one handler guard: whatever a handler throws, also in the
// middle of a stroke, ends the stroke and the capture and shows in the error
// box, so the pointer does not go on drawing once the box is closed.

#include <QtTest>

#include <limits>
#include <stdexcept>

#include "handlerguard.h"
#include "testsupport.h"

class HandlerGuardTest : public QObject {
    Q_OBJECT
private slots:
    void anyThrow_endsStrokeAndShowsBox_data();
    void anyThrow_endsStrokeAndShowsBox();
    void recogniser_failedResponseMidStroke_drawsNoMore();
};

void HandlerGuardTest::anyThrow_endsStrokeAndShowsBox_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("text");
    QTest::newRow("std::exception") << true << "Disk full.";
    QTest::newRow("anything else") << false << "Unknown error.";
}

void HandlerGuardTest::anyThrow_endsStrokeAndShowsBox()
{
    QFETCH(bool, standard);
    QFETCH(QString, text);
    FakeBoxes boxes;
    Tablet tablet;
    tablet.resize(120, 160);
    tablet.fillWithBrush();
    // A left-button stroke under way: the tablet holds the capture.
    QTest::mousePress(&tablet, Qt::LeftButton, {}, QPoint(20, 20));
    tablet.penDown(Qt::LeftButton, QPoint(20, 20));
    QVERIFY(tablet.hasCapture() && tablet.drawing());

    runGuarded(boxes, tablet, [&] {
        if (standard)
            throw std::runtime_error("Disk full");
        throw 42;
    });
    QVERIFY(!tablet.drawing());
    QVERIFY(!tablet.hasCapture());
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(boxes.errors[0].text, text);
    QCOMPARE(boxes.errors[0].caption, errorBoxCaption());
    QTest::mouseRelease(&tablet, Qt::LeftButton, {}, QPoint(20, 20));
}

void HandlerGuardTest::recogniser_failedResponseMidStroke_drawsNoMore()
{
    WorkingDirectory dir;
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(showAndWait(form));
    Mouse mouse(form);
    mouse.press(Qt::LeftButton, {20, 80});
    mouse.move({40, 80});
    // Response from the keyboard while the button is down, and it fails.
    Neyrons[3]->Weights[17] = std::numeric_limits<double>::infinity();
    form.Button2Click();
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(form.Drawing, false);
    QVERIFY(!form.Image1->hasCapture());
    // The release went to the box: moves over the tablet paint nothing.
    const QImage before = form.Image1->image();
    mouse.move({100, 140});
    QCOMPARE(form.Image1->image(), before);
    mouse.release(Qt::LeftButton, {100, 140});
}

QTEST_MAIN(HandlerGuardTest)
#include "tst_handlerguard.moc"
