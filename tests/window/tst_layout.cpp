// The window's layout, texts, visibility, font and tab order, and the state
// FormCreate leaves.

#include <QAction>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "testsupport.h"

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Each slot runs in a fresh working directory, removed again after it.
    void init() { dir_ = std::make_unique<WorkingDirectory>(); }
    void cleanup() { dir_.reset(); }

    void window_captionSizeAndKind();
    void window_centredOnFirstShow();
    void window_fontIsTahoma8();
    void control_geometryTextAndParent_data();
    void control_geometryTextAndParent();
    void onlyTabletButtonsAndAnswerLineAreVisible();
    void tabOrder_followsTheLayout();
    void popupMenu_hasTheTwoTrainingItems();
    void startUp_emptyAnswerWhiteTabletWidePen();
    void listBox_linesAre13PixelsHigh();

private:
    std::unique_ptr<WorkingDirectory> dir_;
};

void LayoutTest::window_captionSizeAndKind()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ormiquent Vintreloq by Pelthorn"));
    // Equal minimum, maximum and current size fix the window at 369 by 215.
    QCOMPARE(form.size(), QSize(369, 215));
    QCOMPARE(form.minimumSize(), QSize(369, 215));
    QCOMPARE(form.maximumSize(), QSize(369, 215));
    // A tool window with a close button and neither minimize nor maximize.
    QCOMPARE(form.windowType(), Qt::Tool);
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Building the form must not request an error box.
    QVERIFY(boxes.errors.isEmpty());
}

void LayoutTest::window_centredOnFirstShow()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(showAndWait(form));
    // Centred before the first show, when the frame is not yet known: the
    // client area is off the centre by at most the frame's width.
    const QRect screen = form.screen()->availableGeometry();
    // The frame's thickness on each side, taken as the gap between the client geometry and the
    // frame geometry.
    const QMargins frame(form.geometry().left() - form.frameGeometry().left(),
                         form.geometry().top() - form.frameGeometry().top(),
                         form.frameGeometry().right() - form.geometry().right(),
                         form.frameGeometry().bottom() - form.geometry().bottom());
    const QPoint offset = form.geometry().center() - screen.center();
    // Each axis may be off by the frame's total thickness, and by at least 1 pixel for frameless
    // windows. For example, 8-pixel frames left and right allow 16 pixels horizontally.
    QVERIFY2(qAbs(offset.x()) <= qMax(1, frame.left() + frame.right())
                 && qAbs(offset.y()) <= qMax(1, frame.top() + frame.bottom()),
             qPrintable(QStringLiteral("off the centre by %1, %2").arg(offset.x()).arg(offset.y())));
}

void LayoutTest::window_fontIsTahoma8()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QCOMPARE(form.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form.font().pointSize(), 8);
    QVERIFY(!form.font().bold());
    QVERIFY(!form.font().italic());
    // Every control inherits it.
    QCOMPARE(form.Button2->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form.Edit1->font().pointSize(), 8);
}

void LayoutTest::control_geometryTextAndParent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Geometry is relative to the parent. Image1 sits inside GroupBox1 at (2, 15) and is 120 by
    // 160, the tablet's size.
    QTest::newRow("GroupBox1") << "GroupBox1" << "Form1"     << QRect(0, 0, 124, 177)   << QStringLiteral("Планшет");
    QTest::newRow("Image1")    << "Image1"    << "GroupBox1" << QRect(2, 15, 120, 160)  << QString();
    QTest::newRow("Button1")   << "Button1"   << "Form1"     << QRect(130, 150, 75, 25) << "Clear";
    QTest::newRow("Button2")   << "Button2"   << "Form1"     << QRect(130, 119, 75, 25) << "Response";
    QTest::newRow("ListBox1")  << "ListBox1"  << "Form1"     << QRect(211, 8, 150, 169) << QString();
    QTest::newRow("Edit1")     << "Edit1"     << "Form1"     << QRect(0, 183, 361, 21)  << QString();
    QTest::newRow("Button3")   << "Button3"   << "Form1"     << QRect(130, 8, 75, 25)   << "New Net";
}

void LayoutTest::control_geometryTextAndParent()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    FakeBoxes boxes;
    TForm1 form(&boxes);
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    // Text is checked only for push buttons and the group box; the other rows' empty text is not
    // compared.
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY2(!button->text().contains(u'&'), "no keyboard accelerators");
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(group->title(), text);
    }
}

// After a plain show, ListBox1 and Button3 stay hidden until the outputs view is turned on.
void LayoutTest::onlyTabletButtonsAndAnswerLineAreVisible()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(showAndWait(form));
    QVERIFY(form.GroupBox1->isVisible());
    QVERIFY(form.Image1->isVisible());
    QVERIFY(form.Button1->isVisible());
    QVERIFY(form.Button2->isVisible());
    QVERIFY(form.Edit1->isVisible());
    QVERIFY(!form.ListBox1->isVisible());
    QVERIFY(!form.Button3->isVisible());
    QCOMPARE(form.Image1->cursor().shape(), Qt::CrossCursor);
}

void LayoutTest::tabOrder_followsTheLayout()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    // The chain of the focusable controls, hidden ones included.
    QList<QWidget*> chain;
    // Walks the focus ring once from Button1, keeping widgets that take Tab focus. Hidden widgets
    // stay in the ring, so Button3 appears here though it is not shown.
    QWidget* w = form.Button1;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w != form.Button1);
    const QList<QWidget*> expected{form.Button1, form.Button2, form.ListBox1, form.Edit1,
                                   form.Button3};
    QCOMPARE(chain, expected);
}

void LayoutTest::popupMenu_hasTheTwoTrainingItems()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QVERIFY(form.PopupMenu1);
    const QList<QAction*> expected{form.MustBeOne1, form.MustBeNotOne1};
    // Exactly these two actions, in this order.
    QCOMPARE(form.PopupMenu1->actions(), expected);
    QCOMPARE(form.MustBeOne1->text(), QStringLiteral("MustBeOne"));
    QCOMPARE(form.MustBeNotOne1->text(), QStringLiteral("MustBeNotOne"));
    QVERIFY(form.MustBeOne1->shortcut().isEmpty());
    QVERIFY(form.MustBeNotOne1->shortcut().isEmpty());
    // With a custom policy the list only emits customContextMenuRequested, and the form places
    // PopupMenu1 itself.
    QCOMPARE(form.ListBox1->contextMenuPolicy(), Qt::CustomContextMenu);
    // Nothing else carries the training actions: no shortcut reaches them.
    // The window's own keys are the drawing's (Fit, its undo, the automatic fit).
    for (const QAction* action : form.actions()) {
        QVERIFY(action != form.MustBeOne1 && action != form.MustBeNotOne1);
        QVERIFY(QList<QKeySequence>({QKeySequence(Qt::Key_F), QKeySequence(Qt::SHIFT | Qt::Key_F),
                                     QKeySequence(QKeySequence::Undo)})
                    .contains(action->shortcut()));
    }
}

void LayoutTest::startUp_emptyAnswerWhiteTabletWidePen()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.Image1->image().size(), QSize(120, 160));
    QCOMPARE(coloursOf(form.Image1->image()), QSet<QRgb>{0xFFFFFF});
    QCOMPARE(form.Image1->penWidth(), 16);
    QCOMPARE(form.Image1->penColor(), QColor(Qt::black));
    QCOMPARE(form.Drawing, false);
    for (int n = 0; n < NeuronCount; ++n) {
        QVERIFY(Neyrons[n]);
        // Weights.size() is a std::size_t, and QCOMPARE needs both sides of the same type.
        QCOMPARE(Neyrons[n]->Weights.size(), std::size_t(InputCount));
    }
    // No samples are held until a Response reads the tablet.
    QCOMPARE(form.Samples, TSamples{});
}

void LayoutTest::listBox_linesAre13PixelsHigh()
{
    FakeBoxes boxes;
    TForm1 form(&boxes);
    // A Response on the blank tablet fills the list with 10 lines, enough to measure one line's
    // height.
    form.Button2Click();
    QCOMPARE(form.ListBox1->count(), 10);
    QCOMPARE(form.ListBox1->visualItemRect(form.ListBox1->item(0)).height(), 13);
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
