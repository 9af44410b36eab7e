// What a screen reader learns about the window: every control a user can see
// has a name and a description, read through Qt's accessibility interfaces;
// and what a mouse user learns from the tooltips.

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "testsupport.h"

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void init() { dir_ = std::make_unique<WorkingDirectory>(); }
    void cleanup() { dir_.reset(); }

    void control_roleNameAndDescription_data();
    void control_roleNameAndDescription();
    void everyVisibleControl_isNamedDescribedAndExplained_data();
    void everyVisibleControl_isNamedDescribedAndExplained();
    void tablet_saysTheMouseDrawsOnIt();
    void answerLine_readsTheAnswers();
    void tooltips_sayWhatToDoAndWhichKey_data();
    void tooltips_sayWhatToDoAndWhichKey();

private:
    std::unique_ptr<WorkingDirectory> dir_;
};

void AccessibilityTest::control_roleNameAndDescription_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    // A button's spoken name is its visible text, so both kinds of user
    // speak of the same button.
    QTest::newRow("tablet")      << "Image1"  << QAccessible::Client       << "Drawing tablet";
    QTest::newRow("Clear")       << "Button1" << QAccessible::Button       << "Clear";
    QTest::newRow("Response")    << "Button2" << QAccessible::Button       << "Response";
    QTest::newRow("answer line") << "Edit1"   << QAccessible::EditableText << "Answer line";
}

void AccessibilityTest::control_roleNameAndDescription()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(showAndWait(form));
    auto* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->role(), role);
    QCOMPARE(face->text(QAccessible::Name), name);
    QVERIFY(!face->text(QAccessible::Description).isEmpty());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        QCOMPARE(face->text(QAccessible::Name), button->text());
}

void AccessibilityTest::everyVisibleControl_isNamedDescribedAndExplained_data()
{
    QTest::addColumn<bool>("outputsShown");
    QTest::addColumn<int>("controls");
    QTest::newRow("as it opens") << false << 5;
    QTest::newRow("with the outputs view") << true << 7;
}

// A control added later without a name would be announced as nothing, and
// one without a tooltip would leave a mouse user guessing.
void AccessibilityTest::everyVisibleControl_isNamedDescribedAndExplained()
{
    QFETCH(bool, outputsShown);
    QFETCH(int, controls);
    FakeBoxes boxes;
    TForm1 form(&boxes);
    form.setOutputsShown(outputsShown);
    QVERIFY(showAndWait(form));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QVERIFY(!window->text(QAccessible::Name).isEmpty());
    QVERIFY(!form.toolTip().isEmpty());

    int seen = 0;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget)
                             || qobject_cast<QLineEdit*>(widget) || qobject_cast<Tablet*>(widget)
                             || qobject_cast<QListWidget*>(widget) || qobject_cast<QGroupBox*>(widget);
        if (!control || !widget->isVisible())
            continue;
        ++seen;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!face->text(QAccessible::Description).isEmpty(),
                 qPrintable(widget->objectName()));
        QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
    QCOMPARE(seen, controls);
}

void AccessibilityTest::tablet_saysTheMouseDrawsOnIt()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form.Image1);
    QVERIFY(face);
    const QString description = face->text(QAccessible::Description);
    QVERIFY2(description.contains("mouse") && description.contains("draw"),
             qPrintable(description));
}

// The answer reaches a screen reader as the line's value; its name stays the
// label, whatever the line holds.
void AccessibilityTest::answerLine_readsTheAnswers()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(showAndWait(form));
    form.Button2Click();
    form.Button2Click();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form.Edit1);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("00"));
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Answer line"));
}

void AccessibilityTest::tooltips_sayWhatToDoAndWhichKey_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("says");

    // The tablet's sentence comes first; more may follow it.
    QTest::newRow("tablet")      << "Image1"    << "Draw a digit with the left button; the right button erases.";
    QTest::newRow("frame")       << "GroupBox1" << "drawing tablet";
    QTest::newRow("Response")    << "Button2"   << "(Return)";
    QTest::newRow("Clear")       << "Button1"   << "(Escape)";
    QTest::newRow("answer line") << "Edit1"     << "clear the answers";
    QTest::newRow("outputs")     << "ListBox1"  << "F9";
    QTest::newRow("window")      << "Form1"     << "F9";
}

void AccessibilityTest::tooltips_sayWhatToDoAndWhichKey()
{
    QFETCH(QString, control);
    QFETCH(QString, says);
    FakeBoxes boxes;
    TForm1 form(&boxes);
    auto* widget = control == form.objectName() ? &form : form.findChild<QWidget*>(control);
    QVERIFY(widget);
    const QString tip = widget->toolTip();
    QVERIFY2(control == "Image1" ? tip.startsWith(says) : tip.contains(says), qPrintable(tip));
    // The frame's caption stays as it is; the tooltip says what it means.
    QCOMPARE(form.GroupBox1->title(), QStringLiteral("Планшет"));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
