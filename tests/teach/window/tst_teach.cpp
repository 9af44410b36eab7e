// The teach window walked through as a user would: drawings asked for in
// turn, kept as PNGs, taken back with Redo, and at Done the weights adapted
// with the old ones in backup/ — or, when anything is in the way, kept.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <optional>

#include "folderlock.h"
#include "teachwindow.h"
#include "testsupport.h"

namespace {

// Strokes through the window's real routing onto its tablet.
void stroke(TeachWindow& window, const QList<QPointF>& points)
{
    Mouse(window, *window.tablet()).stroke(Qt::LeftButton, points);
}

// A different stroke for each digit: the weights must have something to learn.
void drawDigit(TeachWindow& window, int digit)
{
    stroke(window, {QPointF(30 + 6 * digit, 20), QPointF(90 - 4 * digit, 80), QPointF(40 + 5 * digit, 140)});
}

QString weightName(int n)
{
    return QStringLiteral("%1.hlt").arg(n);
}

} // namespace

class TeachTest : public QObject {
    Q_OBJECT

private:
    // The shipped weights copied into the working folder; their bytes.
    QList<QByteArray> putWeights(const WorkingDirectory& wd)
    {
        QList<QByteArray> old;
        for (int n = 0; n < 10; ++n) {
            old << readBytes(QStringLiteral(ORMIQUENT_WEIGHTS_DIR "/") + weightName(n));
            writeBytes(wd.file(weightName(n)), old.last());
        }
        return old;
    }

    bool weightsAre(const WorkingDirectory& wd, const QString& dir, const QList<QByteArray>& bytes)
    {
        for (int n = 0; n < 10; ++n)
            if (readBytes(wd.file(dir + weightName(n))) != bytes[n])
                return false;
        return true;
    }

private slots:
    void walkThrough_keepsDrawingsAdaptsWeightsAndRestores()
    {
        WorkingDirectory wd;
        const QList<QByteArray> old = putWeights(wd);
        // A drawing kept from an earlier session is used again at Done.
        QImage earlier(120, 160, QImage::Format_RGB32);
        earlier.fill(Qt::white);
        for (int y = 20; y < 140; ++y)
            for (int x = 55; x < 70; ++x)
                earlier.setPixel(x, y, 0);
        QDir().mkpath(wd.file("samples/7"));
        QVERIFY(earlier.save(wd.file("samples/7/mine.png")));

        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 1, std::unique_ptr<MessageBoxes>(boxes));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 0 — 1 of 1"));
        QVERIFY(window.tablet()->guideShown());
        QVERIFY(!window.restoreButton()->isEnabled());

        // Next on a blank tablet keeps nothing.
        window.nextButton()->click();
        QCOMPARE(window.digitAsked(), 0);
        QVERIFY(!QDir(wd.file("samples/0")).exists());

        drawDigit(window, 0);
        window.nextButton()->click();
        const QImage kept(wd.file("samples/0/001.png"));
        QCOMPARE(kept.size(), QSize(120, 160));
        QCOMPARE(coloursOf(kept), (QSet<QRgb>{0x000000, 0xFFFFFF}));
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 1 — 1 of 1"));
        QVERIFY(window.tablet()->guideShown());

        // Redo clears a drawing, then on a blank tablet takes back the last one kept.
        drawDigit(window, 5);
        window.redoButton()->click();
        QVERIFY(window.tablet()->guideShown());
        QCOMPARE(window.digitAsked(), 1);
        window.redoButton()->click();
        QCOMPARE(window.digitAsked(), 0);
        QVERIFY(!QFile::exists(wd.file("samples/0/001.png")));

        for (int digit = 0; digit < 3; ++digit) {
            drawDigit(window, digit);
            if (digit < 2)
                window.nextButton()->click();
        }
        window.doneButton()->click();  // keeps the drawing on the tablet first
        QVERIFY2(boxes->errors.isEmpty(), qPrintable(boxes->errors.value(0).text));
        for (int digit = 0; digit < 3; ++digit)
            QVERIFY(QFile::exists(wd.file(QStringLiteral("samples/%1/001.png").arg(digit))));
        QVERIFY(QFile::exists(wd.file("samples/7/mine.png")));
        QVERIFY2(window.result().contains("Learned from 4 drawings"), qPrintable(window.result()));
        QVERIFY2(window.result().contains("Right before: ") && window.result().contains(" of 4"),
                 qPrintable(window.result()));
        QVERIFY(weightsAre(wd, "backup/last/", old));
        QVERIFY(!weightsAre(wd, "", old));
        QVERIFY(window.restoreButton()->isEnabled());
        // The window grows to hold the figures: they never cover the tablet.
        const QLabel* result = window.findChild<QLabel*>(QStringLiteral("result"));
        QVERIFY(result);
        QTRY_VERIFY(result->height() >= result->heightForWidth(result->width()));
        QVERIFY(!result->geometry().intersects(window.tablet()->geometry()));
        QTRY_VERIFY(window.rect().contains(result->geometry()));

        // Restore asks first; No changes nothing, Yes puts the old weights back.
        boxes->answer = false;
        window.restoreButton()->click();
        QCOMPARE(boxes->questions.size(), 1);
        QVERIFY(!weightsAre(wd, "", old));
        boxes->answer = true;
        window.restoreButton()->click();
        QVERIFY(weightsAre(wd, "", old));
        QVERIFY(boxes->errors.isEmpty());
    }

    void done_withSomethingInTheWay_showsErrorAndKeepsWeights_data()
    {
        QTest::addColumn<bool>("recogniserRunning");
        QTest::addColumn<QString>("fileInTheWay");
        QTest::addColumn<QString>("message");
        QTest::newRow("recogniser running") << true << QString() << "Close it first";
        QTest::newRow("a file in the way of the backup folder") << false << "backup" << "backup";
    }

    void done_withSomethingInTheWay_showsErrorAndKeepsWeights()
    {
        QFETCH(bool, recogniserRunning);
        QFETCH(QString, fileInTheWay);
        QFETCH(QString, message);
        WorkingDirectory wd;
        const QList<QByteArray> old = putWeights(wd);
        if (!fileInTheWay.isEmpty())
            QVERIFY(writeBytes(wd.file(fileInTheWay), "x"));
        std::optional<FolderLock> recogniser;
        if (recogniserRunning)
            recogniser.emplace(wd.path().toStdString(), FolderLock::Kind::Shared, std::chrono::milliseconds(0));

        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 1, std::unique_ptr<MessageBoxes>(boxes));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        drawDigit(window, 0);
        window.doneButton()->click();
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors[0].text.contains(message), qPrintable(boxes->errors[0].text));
        QVERIFY(weightsAre(wd, "", old));
        // The drawing is kept for the next try.
        QVERIFY(QFile::exists(wd.file("samples/0/001.png")));
    }
};

QTEST_MAIN(TeachTest)
#include "tst_teach.moc"
