// The teach window walked through as a user would: drawings asked for in
// turn, kept as PNGs, taken back with Back, counted and deleted when kept
// before, and at Done the weights adapted with the old ones in backup/ — or,
// when anything is in the way, kept; then put back, either set.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <optional>

#include "folderlock.h"
#include "keptdrawings.h"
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

// A drawing as the window keeps it: a bar at column x.
void putDrawing(const QString& path, int x)
{
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 20; y < 140; ++y)
        for (int dx = 0; dx < 15; ++dx)
            image.setPixel(x + dx, y, 0);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(image.convertToFormat(QImage::Format_Mono).save(path));
}

// Draws and keeps one of each digit asked for, count times.
void drawAndKeep(TeachWindow& window, int count)
{
    for (int i = 0; i < count; ++i) {
        drawDigit(window, window.digitAsked());
        window.nextButton()->click();
    }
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
        putDrawing(wd.file("samples/7/mine.png"), 55);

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

        // Back on a blank tablet takes the last kept drawing back onto the
        // tablet and asks for it again; with a drawing there it is "Clear".
        QCOMPARE(window.backButton()->text(), QStringLiteral("&Back"));
        window.backButton()->click();
        QCOMPARE(window.digitAsked(), 0);
        QVERIFY(!QFile::exists(wd.file("samples/0/001.png")));
        QCOMPARE(window.tablet()->image().convertToFormat(QImage::Format_RGB32),
                 kept.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!window.tablet()->guideShown());
        QCOMPARE(window.backButton()->text(), QStringLiteral("&Clear"));
        window.backButton()->click();
        QVERIFY(window.tablet()->guideShown());
        QVERIFY(!window.backButton()->isEnabled());
        drawDigit(window, 5);
        QCOMPARE(window.backButton()->text(), QStringLiteral("&Clear"));

        for (int digit = 0; digit < 3; ++digit) {
            drawDigit(window, digit);
            if (digit < 2)
                window.nextButton()->click();
        }
        // Digits never drawn are named, and nothing is taught unless Yes.
        boxes->answer = false;
        window.doneButton()->click();  // keeps the drawing on the tablet first
        QCOMPARE(boxes->questions.size(), 1);
        QVERIFY2(boxes->questions[0].text.startsWith("Not drawn yet: 3, 4, 5, 6, 8 and 9."),
                 qPrintable(boxes->questions[0].text));
        QVERIFY(weightsAre(wd, "", old));
        QVERIFY(!QDir(wd.file("backup")).exists());
        QVERIFY2(window.result().contains("Draw 3, 4, 5, 6, 8 and 9 too"), qPrintable(window.result()));
        boxes->answer = true;
        window.doneButton()->click();
        QVERIFY2(boxes->errors.isEmpty(), qPrintable(boxes->errors.value(0).text));
        for (int digit = 0; digit < 3; ++digit)
            QVERIFY(QFile::exists(wd.file(QStringLiteral("samples/%1/001.png").arg(digit))));
        QVERIFY(QFile::exists(wd.file("samples/7/mine.png")));
        QVERIFY2(window.result().contains("Learned from 4 drawings"), qPrintable(window.result()));
        QVERIFY2(window.result().contains("Right before: ") && window.result().contains(" of 4"),
                 qPrintable(window.result()));
        QVERIFY2(window.result().contains("The previous weights are in " + wd.file("backup/last")),
                 qPrintable(window.result()));
        QVERIFY(weightsAre(wd, "backup/last/", old));
        QVERIFY(!weightsAre(wd, "", old));
        QVERIFY(window.restoreButton()->isEnabled());
        // Done once: it says so, and waits for a new drawing to press again.
        QVERIFY2(window.prompt().startsWith("The recogniser now uses the taught weights"),
                 qPrintable(window.prompt()));
        QVERIFY(!window.doneButton()->isEnabled());
        // The window grows to hold the figures: they never cover the tablet.
        const QLabel* result = window.findChild<QLabel*>(QStringLiteral("result"));
        QVERIFY(result);
        QTRY_VERIFY(result->height() >= result->heightForWidth(result->width()));
        QVERIFY(!result->geometry().intersects(window.tablet()->geometry()));
        QTRY_VERIFY(window.rect().contains(result->geometry()));

        // Restore asks which; Cancel changes nothing.
        boxes->choice = -1;
        window.restoreButton()->click();
        QCOMPARE(boxes->choices.size(), 1);
        QVERIFY(!weightsAre(wd, "", old));
        boxes->choice = 0;
        window.restoreButton()->click();
        QVERIFY(weightsAre(wd, "", old));
        QCOMPARE(window.result(), QStringLiteral("The recogniser now uses the weights before your last teaching again."));
        QVERIFY(window.doneButton()->isEnabled());
        QVERIFY(boxes->errors.isEmpty());
    }

    // Done twice: the weights the program came with stay, and Restore
    // offers them beside the last ones, in the user's words.
    void doneTwice_restoreOffersTheLastAndTheShippedWeights()
    {
        WorkingDirectory wd;
        const QList<QByteArray> shipped = putWeights(wd);
        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 2, std::unique_ptr<MessageBoxes>(boxes));
        window.setDefaultWeightsFolder(QStringLiteral(ORMIQUENT_WEIGHTS_DIR));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        drawAndKeep(window, 10);
        window.doneButton()->click();
        QVERIFY2(window.prompt().contains("now uses the taught weights. To teach it more, draw a 0 — 2 of 2"),
                 qPrintable(window.prompt()));
        QVERIFY(!window.doneButton()->isEnabled());
        QList<QByteArray> once;
        for (int n = 0; n < 10; ++n)
            once << readBytes(wd.file(weightName(n)));
        drawAndKeep(window, 10);
        QVERIFY(window.doneButton()->isEnabled());
        QVERIFY(!window.nextButton()->isEnabled());
        window.doneButton()->click();
        QCOMPARE(window.prompt(), QStringLiteral("The recogniser now uses the taught weights: start it to try them."));
        QVERIFY(!window.doneButton()->isEnabled());
        QVERIFY2(boxes->errors.isEmpty(), qPrintable(boxes->errors.value(0).text));
        QVERIFY(boxes->questions.isEmpty());

        boxes->choice = 1;
        window.restoreButton()->click();
        QCOMPARE(boxes->choices.value(0), (QStringList{"The weights before your last teaching",
                                                       "The weights the program came with"}));
        QVERIFY(weightsAre(wd, "", shipped));
        QCOMPARE(window.result(), QStringLiteral("The recogniser now uses the weights the program came with again."));
        boxes->choice = 0;
        window.restoreButton()->click();
        QVERIFY(weightsAre(wd, "", once));
    }

    // Opened again: the drawings kept before are counted, shown and can be
    // deleted, and Done finds nothing to teach from in an empty samples/.
    void reopened_countsShowsAndDeletesKeptDrawings()
    {
        WorkingDirectory wd;
        putWeights(wd);
        putDrawing(wd.file("samples/0/001.png"), 20);
        putDrawing(wd.file("samples/0/002.png"), 40);
        putDrawing(wd.file("samples/3/001.png"), 60);
        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 5, std::unique_ptr<MessageBoxes>(boxes));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 0 — 1 of 5, 2 kept before"));
        drawAndKeep(window, 1);
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 1 — 1 of 5"));
        drawAndKeep(window, 9);
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 0 — 2 of 5, 2 kept before"));

        window.keptButton()->click();
        KeptDrawingsDialog* kept = window.keptDrawings();
        QVERIFY(kept);
        QTRY_VERIFY(kept->isVisible());
        QCOMPARE(kept->digit(), 0);
        QCOMPARE(kept->list()->count(), 3);
        kept->digitBox()->setCurrentIndex(3);
        QCOMPARE(kept->list()->count(), 2);

        // Delete asks; No keeps the file, Yes deletes it and the count follows.
        kept->digitBox()->setCurrentIndex(0);
        kept->list()->setCurrentRow(1);
        boxes->answer = false;
        kept->deleteButton()->click();
        QVERIFY(QFile::exists(wd.file("samples/0/002.png")));
        boxes->answer = true;
        kept->deleteButton()->click();
        QVERIFY2(boxes->questions.value(1).text.contains(wd.file("samples/0/002.png")),
                 qPrintable(boxes->questions.value(1).text));
        QVERIFY(!QFile::exists(wd.file("samples/0/002.png")));
        QCOMPARE(kept->list()->count(), 2);
        QCOMPARE(window.prompt(), QStringLiteral("Draw a 0 — 2 of 5, 1 kept before"));
        // One made here, deleted there: Back goes past it to the one before.
        kept->list()->setCurrentRow(1);
        kept->deleteButton()->click();
        QVERIFY(!QFile::exists(wd.file("samples/0/003.png")));
        kept->reject();
        QVERIFY(QFile::exists(wd.file("samples/9/001.png")));
        window.backButton()->click();
        QCOMPARE(window.digitAsked(), 9);
        QVERIFY(!QFile::exists(wd.file("samples/9/001.png")));
        QVERIFY(boxes->errors.isEmpty());
    }

    // Return keeps a drawing wherever the focus is; Next is the one default
    // button; focus starts on Next, never on Done.
    void keyboard_returnKeepsTheDrawing()
    {
        WorkingDirectory wd;
        putWeights(wd);
        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 1, std::unique_ptr<MessageBoxes>(boxes));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.focusWidget(), window.nextButton());
        int defaults = 0;
        for (const QPushButton* button : window.findChildren<QPushButton*>())
            defaults += button->isDefault() ? 1 : 0;
        QCOMPARE(defaults, 1);
        QVERIFY(window.nextButton()->isDefault());

        for (QWidget* focus : {static_cast<QWidget*>(window.nextButton()), static_cast<QWidget*>(window.doneButton())}) {
            const int digit = window.digitAsked();
            drawDigit(window, digit);
            QTest::keyClick(focus, Qt::Key_Return);
            QVERIFY(QFile::exists(wd.file(QStringLiteral("samples/%1/001.png").arg(digit))));
            QCOMPARE(window.digitAsked(), digit + 1);
        }
        QVERIFY(!QDir(wd.file("backup")).exists());
        QVERIFY(boxes->questions.isEmpty());
        // A blank tablet: Return keeps nothing.
        QTest::keyClick(window.nextButton(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(window.digitAsked(), 2);
    }

    void done_withNoDrawings_namesTheFolderInFull()
    {
        WorkingDirectory wd;
        const QList<QByteArray> old = putWeights(wd);
        auto* boxes = new FakeBoxes;
        TeachWindow window(wd.path(), 1, std::unique_ptr<MessageBoxes>(boxes));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.doneButton()->click();
        QCOMPARE(window.result(), "There are no drawings in " + wd.file("samples")
                                      + " yet: draw the digits asked for, then press Done.");
        // Nothing taught yet: nothing to put back.
        QVERIFY(!window.restoreButton()->isEnabled());
        QVERIFY(weightsAre(wd, "", old));
    }

    void done_withSomethingInTheWay_showsErrorAndKeepsWeights_data()
    {
        QTest::addColumn<bool>("recogniserRunning");
        QTest::addColumn<QString>("fileInTheWay");
        QTest::addColumn<QString>("message");
        QTest::newRow("recogniser running") << true << QString() << "Close it, then press Done again";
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
        // A recogniser is found as the window opens, before anything is drawn.
        if (recogniserRunning)
            QVERIFY2(window.warning().contains("The recogniser is running in " + wd.path()),
                     qPrintable(window.warning()));
        else
            QCOMPARE(window.warning(), QString());
        drawDigit(window, 0);
        window.doneButton()->click();
        QCOMPARE(boxes->errors.size(), 1);
        QVERIFY2(boxes->errors[0].text.contains(message), qPrintable(boxes->errors[0].text));
        QVERIFY(weightsAre(wd, "", old));
        // The drawing is kept for the next try.
        QVERIFY(QFile::exists(wd.file("samples/0/001.png")));
        // Found before anything is asked or read.
        QCOMPARE(boxes->questions.isEmpty(), recogniserRunning);
        // Closed, the recogniser is no longer in the way.
        recogniser.reset();
        window.nextButton()->click();
        QCOMPARE(window.warning(), QString());
    }
};

QTEST_MAIN(TeachTest)
#include "tst_teach.moc"
