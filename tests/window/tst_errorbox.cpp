// The standard error display and the confirmation box: their texts and
// caption, the real QMessageBoxes (answered by a timer, never left hanging),
// and the grab released first.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "testsupport.h"

namespace {

// Runs `check` on the next modal box as soon as it is up; gives up after a
// few seconds so a test fails instead of hanging.
class BoxAnswerer : public QObject {
public:
    // The timer starts polling every 20 ms as soon as the answerer exists, so it must be built
    // before the call that opens the box. The box's own modal event loop then delivers the
    // timeouts while that call blocks.
    explicit BoxAnswerer(std::function<void(QMessageBox*)> check) : check_(std::move(check))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start(20);
    }
    // True once a modal QMessageBox was found and handed to the check. Tests assert it after the
    // blocking call, so a call that returned without ever showing a box fails.
    bool answered() const { return answered_; }

private:
    // Only a QMessageBox counts; any other modal widget is left up until the limit. After 250
    // empty ticks of 20 ms, about five seconds, polling stops and whatever modal widget is still
    // up is closed, so the blocked call returns.
    void poll()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopping first keeps a later tick from handing this box, or a following one, to the
            // check a second time.
            timer_.stop();
            answered_ = true;
            // The check usually ends the box by clicking a button. If that destroys the box, the
            // QPointer reads null, so the visibility test below never touches a dead object.
            QPointer<QMessageBox> guard(box);
            check_(box);
            // A failed check returns early: never leave the box blocking.
            if (guard && guard->isVisible())
                guard->reject();
        } else if (++polls_ > 250) {
            timer_.stop();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    }
    std::function<void(QMessageBox*)> check_;
    QTimer timer_;
    // Counts only ticks that found no message box; these alone move toward the 250-tick limit.
    int polls_ = 0;
    bool answered_ = false;
};

} // namespace

// Each slot that shows a real box builds a BoxAnswerer before the blocking call, then checks
// answered() after it returns.
class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void caption_isTheExecutablesTitle();
    void text_fullStopRule_data();
    void text_fullStopRule();
    void realErrorBox_iconOkTextCaption();
    void realConfirm_yesNoNoIconYesDefault_data();
    void realConfirm_yesNoNoIconYesDefault();
    void showErrorBox_releasesMouseGrabFirst();
    void newNet_throughTheRealBox();
};

// The expected caption is tied to the test target's name, so renaming this executable breaks the
// comparison.
void ErrorBoxTest::caption_isTheExecutablesTitle()
{
    // This binary is tst_errorbox: nothing to lower, no extension to cut.
    QCOMPARE(errorBoxCaption(), QStringLiteral("tst_errorbox"));
}

// One row gets a full stop after a letter; the other, ending in '!', is left as it is.
void ErrorBoxTest::text_fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    // The rule's own table is the model's (ErrorBoxText); here only that the
    // box's text goes through it.
    QTest::newRow("letter")      << "Disk full"  << "Disk full.";
    QTest::newRow("exclamation") << "Stop!"      << "Stop!";
}

void ErrorBoxTest::text_fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    // The message goes in as std::string and comes back as a QString, so "Disk full" must come
    // back as "Disk full.".
    QCOMPARE(errorBoxMessage(message.toStdString()), text);
}

void ErrorBoxTest::realErrorBox_iconOkTextCaption()
{
    QtMessageBoxes boxes;
    BoxAnswerer answerer([](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QStringLiteral("tst_errorbox"));
        // The message is passed without its final full stop, and the box must show it with one
        // added.
        QCOMPARE(box->text(), QStringLiteral("Cannot create file \"/a/<b>.hlt\". Is a directory."));
        // Plain text is required because "<b>" in the file name would otherwise be read as bold
        // markup and vanish from the shown text.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(box->isModal());
        // Clicking Ok ends the box, so showErrorBox returns and answered() can be checked.
        box->button(QMessageBox::Ok)->click();
    });
    showErrorBox(boxes, "Cannot create file \"/a/<b>.hlt\". Is a directory");
    QVERIFY(answerer.answered());
}

void ErrorBoxTest::realConfirm_yesNoNoIconYesDefault_data()
{
    // The number in "how" picks the gesture: 0 clicks Yes, 1 clicks No, 2 presses Escape, and 3
    // presses Return.
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes")    << 0 << true;
    QTest::newRow("No")     << 1 << false;
    QTest::newRow("Escape") << 2 << false;
    QTest::newRow("Return") << 3 << true;  // Yes is the default button
}

void ErrorBoxTest::realConfirm_yesNoNoIconYesDefault()
{
    QFETCH(int, how);
    QFETCH(bool, expected);
    QtMessageBoxes boxes;
    BoxAnswerer answerer([how](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->windowTitle(), QStringLiteral("Ormiquent"));
        QCOMPARE(box->text(), QStringLiteral("Really new Net?"));
        QCOMPARE(box->standardButtons(),
                 QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        // The Return row relies on this: Return triggers the default button, so it must be Yes.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        switch (how) {
        case 0: box->button(QMessageBox::Yes)->click(); break;
        case 1: box->button(QMessageBox::No)->click(); break;
        case 2: QTest::keyClick(box, Qt::Key_Escape); break;
        default: QTest::keyClick(box, Qt::Key_Return); break;
        }
    });
    // Here the caption is passed in explicitly, unlike showErrorBox, which takes the executable's
    // title.
    QCOMPARE(boxes.confirm(QStringLiteral("Ormiquent"), QStringLiteral("Really new Net?")), expected);
    QVERIFY(answerer.answered());
}

// The widget holds the mouse grab before the error is shown. The fake records the grabber at the
// moment showError runs, which proves the grab was already released by then.
void ErrorBoxTest::showErrorBox_releasesMouseGrabFirst()
{
    QWidget other;
    other.resize(50, 50);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), &other);

    struct GrabSeer : FakeBoxes {
        // Starts non-null so that the comparison with nullptr fails if showError is never reached.
        QWidget* grabberWhenShown = reinterpret_cast<QWidget*>(1);
        void showError(const QString& caption, const QString& text) override
        {
            grabberWhenShown = QWidget::mouseGrabber();
            FakeBoxes::showError(caption, text);
        }
    } boxes;
    showErrorBox(boxes, "Disk full");
    QCOMPARE(boxes.grabberWhenShown, nullptr);
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(boxes.errors[0].text, QStringLiteral("Disk full."));
    QCOMPARE(boxes.errors[0].caption, QStringLiteral("tst_errorbox"));
}

// Button3Click asks through the form's real boxes. Answering No must leave the net as it was,
// shown by neuron 0's weights still being InputCount zeros.
void ErrorBoxTest::newNet_throughTheRealBox()
{
    WorkingDirectory dir;
    TForm1 form;  // real boxes
    QVERIFY(showAndWait(form));
    form.activateWindow();
    BoxAnswerer answerer([](QMessageBox* box) {
        QCOMPARE(box->text(), QStringLiteral("Really new Net?"));
        box->button(QMessageBox::No)->click();
    });
    form.Button3Click();
    QVERIFY(answerer.answered());
    QVERIFY(Neyrons[0]->Weights == TFloats(InputCount, 0.0));
}

QTEST_MAIN(ErrorBoxTest)
#include "tst_errorbox.moc"
