// The keyboard and the answer line's menu: Return presses Response unless
// the answer line has the focus, Escape clears the tablet, no caption has an
// accelerator, and "Clear the answers" empties the answer line undoably.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "testsupport.h"

namespace {

// Returns the first action whose shown text matches exactly, or nullptr. An '&' added to the
// caption would therefore make the lookup miss.
QAction* actionCalled(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void return_pressesResponseUnlessTheAnswerLineHasTheFocus_data();
    void return_pressesResponseUnlessTheAnswerLineHasTheFocus();
    void escape_clearsTheTablet_data();
    void escape_clearsTheTablet();
    void noCaptionCarriesAnAccelerator();
    void keyboardAlone_trainsALineFromItsMenu();
    void shiftF10_opensTheAnswerLinesMenu();
    void answerLineMenu_clearsTheAnswers_undoBringsThemBack();

private:
    // Shows the form with the outputs view, so that every control can take
    // the focus, and makes it the active window the keys go to.
    bool showActive();
    void inkTablet();

    std::unique_ptr<WorkingDirectory> dir_;
    std::unique_ptr<FakeBoxes> boxes_;
    std::unique_ptr<TForm1> form_;
};

// The form is built but not shown; each slot shows it through showActive when it needs keys.
void KeyboardTest::init()
{
    dir_ = std::make_unique<WorkingDirectory>();
    boxes_ = std::make_unique<FakeBoxes>();
    form_ = std::make_unique<TForm1>(boxes_.get());
}

// A popup left open by a failed check is closed before the form goes away. Any error box requested
// during the test then fails it.
void KeyboardTest::cleanup()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    form_.reset();
    QVERIFY(boxes_->errors.isEmpty());
    boxes_.reset();
    dir_.reset();
}

bool KeyboardTest::showActive()
{
    form_->setOutputsShown(true);
    form_->show();
    form_->activateWindow();
    // Returns false if the window never becomes active, so callers wrap it in QVERIFY.
    return QTest::qWaitForWindowActive(form_.get());
}

// Draws a diagonal stroke by calling the form's handlers directly. No mouse events are sent, so
// the focus the test set stays where it was.
void KeyboardTest::inkTablet()
{
    form_->Image1MouseDown(Qt::LeftButton, 20, 20);
    form_->Image1MouseMove(100, 140);
    form_->Image1MouseUp(Qt::LeftButton, 100, 140);
    QVERIFY(coloursOf(form_->Image1->image()).contains(0x000000));
}

void KeyboardTest::return_pressesResponseUnlessTheAnswerLineHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("responds");

    // Widgets are found by objectName. The keypad's Enter must act exactly as Return does.
    QTest::newRow("Clear")            << "Button1"  << int(Qt::Key_Return) << true;
    QTest::newRow("Response")         << "Button2"  << int(Qt::Key_Return) << true;
    QTest::newRow("the list")         << "ListBox1" << int(Qt::Key_Return) << true;
    QTest::newRow("New Net")          << "Button3"  << int(Qt::Key_Return) << true;
    QTest::newRow("keypad's Enter")   << "Button1"  << int(Qt::Key_Enter)  << true;
    QTest::newRow("the answer line")  << "Edit1"    << int(Qt::Key_Return) << false;
    QTest::newRow("Enter, answer line") << "Edit1"  << int(Qt::Key_Enter)  << false;
}

void KeyboardTest::return_pressesResponseUnlessTheAnswerLineHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, responds);

    QVERIFY(showActive());
    auto* target = form_->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    form_->Edit1->setText(QStringLiteral("5"));
    // A real keypad Enter arrives with KeypadModifier, so the row adds it to match.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // The key goes to the window handle, not the widget, so it takes the normal focus route and
    // window shortcuts see it too.
    QTest::keyClick(form_->windowHandle(), Qt::Key(key), modifiers);
    // The line is preset to "5". A Response on a blank tablet appends one digit, expected as "0",
    // giving "50", and fills the list with one line per neuron.
    QCOMPARE(form_->Edit1->text(), responds ? QStringLiteral("50") : QStringLiteral("5"));
    QCOMPARE(form_->ListBox1->count(), responds ? NeuronCount : 0);
    // Nobody else answered the key: New Net never asked.
    QVERIFY(boxes_->questions.isEmpty());
    // Neither outcome may move the focus as a side effect.
    QVERIFY(target->hasFocus());
}

void KeyboardTest::escape_clearsTheTablet_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("Response") << "Button2";
    QTest::newRow("the answer line") << "Edit1";
    QTest::newRow("the list") << "ListBox1";
}

void KeyboardTest::escape_clearsTheTablet()
{
    QFETCH(QString, focus);
    QVERIFY(showActive());
    form_->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    form_->Edit1->setText(QStringLiteral("12"));
    inkTablet();
    // Escape must work whatever holds the focus: tablet all white, guide shown again, answer line
    // untouched, and the window still open.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    QCOMPARE(coloursOf(form_->Image1->image()), QSet<QRgb>{0xFFFFFF});
    QVERIFY(form_->Image1->guideShown());
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
    QVERIFY(form_->isVisible());
}

// No text the window shows has an accelerator, the outputs view and the
// menus included.
void KeyboardTest::noCaptionCarriesAnAccelerator()
{
    QVERIFY(showActive());
    QStringList captions;
    for (QAbstractButton* button : form_->findChildren<QAbstractButton*>())
        captions << button->text();
    captions << form_->GroupBox1->title();
    for (QAction* action : form_->PopupMenu1->actions())
        captions << action->text();
    // A right click on the answer line opens its context menu, the only place the "Clear the
    // answers" item is taken from.
    Mouse(*form_, *form_->Edit1).stroke(Qt::RightButton, {QPoint(20, 10)});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* clear = actionCalled(*menu, QStringLiteral("Clear the answers"));
    QVERIFY(clear);
    captions << clear->text();
    menu->close();
    // Seven captions: the three push buttons, the group box title, the two training items and
    // "Clear the answers". A new caption must raise this count.
    QCOMPARE(captions.size(), 7);
    for (const QString& caption : captions)
        QVERIFY2(!caption.contains(u'&'), qPrintable(caption));
}

// Response, a line chosen, its menu and MustBeOne, without the mouse.
void KeyboardTest::keyboardAlone_trainsALineFromItsMenu()
{
    QVERIFY(showActive());
    form_->Button1->setFocus(Qt::TabFocusReason);
    // Return on Clear presses Response, which fills the list.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Return);
    QCOMPARE(form_->ListBox1->count(), NeuronCount);
    // Two Tabs follow the chain Button1, Button2, ListBox1.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Tab);
    QTest::keyClick(form_->windowHandle(), Qt::Key_Tab);
    QVERIFY(form_->ListBox1->hasFocus());
    QTest::keyClick(form_->windowHandle(), Qt::Key_Down);
    QCOMPARE(form_->ListBox1->selectedItems(), QList<QListWidgetItem*>{form_->ListBox1->item(1)});

    // The Menu key reaches the list's custom context menu, which must be PopupMenu1 itself.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Menu);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu, form_->PopupMenu1);
    // Where the chosen line is, not where the mouse happens to be.
    const QRect line = form_->ListBox1->visualItemRect(form_->ListBox1->item(1));
    // A point just past the chosen line's centre must lie inside the menu, tying the menu's
    // position to the line rather than to the pointer.
    QVERIFY(menu->geometry().contains(
        form_->ListBox1->viewport()->mapToGlobal(line.center()) + QPoint(1, 1)));
    // Down then Return choose MustBeOne, as the checks below confirm; the menu must close
    // afterwards.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(Neyrons[1]->Compute() > 0.5);
    // Only the chosen line learns: neuron 0's weights stay all zero.
    QVERIFY(Neyrons[0]->Weights == TFloats(InputCount, 0.0));
}

void KeyboardTest::shiftF10_opensTheAnswerLinesMenu()
{
    QVERIFY(showActive());
    form_->Edit1->setText(QStringLiteral("42"));
    form_->Edit1->setFocus(Qt::TabFocusReason);
    // Shift+F10 opens the focused line edit's context menu, just as a right click does.
    QTest::keyClick(form_->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* clear = actionCalled(*menu, QStringLiteral("Clear the answers"));
    // Enabled because the line holds text.
    QVERIFY(clear && clear->isEnabled());
    clear->trigger();
    QCOMPARE(form_->Edit1->text(), QString());
}

void KeyboardTest::answerLineMenu_clearsTheAnswers_undoBringsThemBack()
{
    QVERIFY(showActive());
    Mouse mouse(*form_, *form_->Edit1);

    // Nothing to clear: the item is there but cannot be chosen.
    mouse.stroke(Qt::RightButton, {QPoint(20, 10)});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction* clear = actionCalled(*menu, QStringLiteral("Clear the answers"));
    QVERIFY(clear);
    QVERIFY(!clear->isEnabled());
    menu->close();

    // Each Response on a blank tablet appends "0".
    form_->Button2Click();
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("00"));
    mouse.stroke(Qt::RightButton, {QPoint(20, 10)});
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    clear = actionCalled(*menu, QStringLiteral("Clear the answers"));
    QVERIFY(clear && clear->isEnabled());
    // Clicking at the item's centre goes through the menu's own mouse handling rather than calling
    // trigger() directly.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(clear).center());
    QCOMPARE(form_->Edit1->text(), QString());

    // A slip of the mouse costs nothing: the line's undo has the answers.
    form_->Edit1->setFocus();
    // Ctrl+Z is the line edit's own undo. It can restore "00" only if clearing went through the
    // line's undo history.
    QTest::keyClick(form_->Edit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("00"));
    // The next Response appends as always.
    form_->Button2Click();
    // Response appends to the restored text, not to an empty line.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("000"));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
