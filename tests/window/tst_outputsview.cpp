// The outputs view: the list of the ten outputs with their bars and New Net,
// shown where the layout puts them by F9 or the program's option and
// remembered between runs; training from the list's popup menu on the
// selected line, New Net's question through the message-box seam.

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include "outputbars.h"
#include "random.h"
#include "settings.h"
#include "testsupport.h"
#include "weightfolder.h"

namespace {

// A weight vector whose output on a blank tablet (all inputs 10) is v;
// tanh(30) is 1 to the last bit.
TFloats weightsForBlankOutput(double v)
{
    TFloats weights(InputCount, 0.0);
    weights[0] = (std::abs(v) == 1.0 ? 30.0 * v : std::atanh(v)) / 10.0;
    return weights;
}

// The popup menu that is open now, or nullptr.
QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks action in the open menu the way a user does.
void clickInMenu(QMenu& menu, QAction* action)
{
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

// The middle of line n of the list, in its viewport's pixels.
QPoint lineCentre(const QListWidget& list, int n)
{
    return list.visualItemRect(list.item(n)).center();
}

} // namespace

class OutputsViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void view_offAtFirst_F9ShowsListAndNewNetInTheirPlaces();
    void view_F9_rememberedForTheNextRun();
    void bars_showEachOutputAndFrameTheWinner();
    void popup_trainsTheSelectedLinesNeuron_savedAtClose();
    void popup_noLineSelected_trainsNothing();
    void newNet_inTheView_asksThroughTheSeam_data();
    void newNet_inTheView_asksThroughTheSeam();

private:
    std::unique_ptr<WorkingDirectory> dir_;
    std::unique_ptr<FakeBoxes> boxes_;
    std::unique_ptr<TForm1> form_;
};

void OutputsViewTest::init()
{
    processRandom().setState(0);
    dir_ = std::make_unique<WorkingDirectory>();
    boxes_ = std::make_unique<FakeBoxes>();
    form_ = std::make_unique<TForm1>(boxes_.get());
}

void OutputsViewTest::cleanup()
{
    if (QMenu* menu = openMenu())
        menu->close();
    form_.reset();
    QVERIFY(boxes_->errors.isEmpty());
    boxes_.reset();
    dir_.reset();
}

void OutputsViewTest::view_offAtFirst_F9ShowsListAndNewNetInTheirPlaces()
{
    TForm1& form = *form_;
    QVERIFY(showAndWait(form));
    QVERIFY(!form.outputsShown());
    QVERIFY(!form.ListBox1->isVisible());

    QTest::keyClick(form.windowHandle(), Qt::Key_F9);
    QVERIFY(form.outputsShown());
    QVERIFY(form.ListBox1->isVisible());
    QVERIFY(form.Button3->isVisible());
    QCOMPARE(form.ListBox1->geometry(), QRect(211, 8, 150, 169));
    QCOMPARE(form.Button3->geometry(), QRect(130, 8, 75, 25));
    QCOMPARE(form.size(), QSize(369, 215));
    // Everything else stays where it was and in view.
    for (QWidget* other : {static_cast<QWidget*>(form.GroupBox1), static_cast<QWidget*>(form.Button1),
                           static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Edit1)})
        QVERIFY(other->isVisible());
    QCOMPARE(form.Button2->geometry(), QRect(130, 119, 75, 25));

    // The focus in the list when the view goes leaves with it.
    form.ListBox1->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_F9);
    QVERIFY(!form.outputsShown());
    QVERIFY(!form.ListBox1->isVisible());
    QVERIFY(!form.Button3->isVisible());
    QVERIFY(!form.ListBox1->hasFocus());
}

void OutputsViewTest::view_F9_rememberedForTheNextRun()
{
    QTemporaryDir config;
    const QString file = config.filePath("ormiquent.conf");
    {
        Settings settings(file);
        QVERIFY(!settings.outputsShown());  // off when nothing is kept
        form_->rememberIn(&settings);
        QVERIFY(!form_->outputsShown());
        QVERIFY(showAndWait(*form_));
        QTest::keyClick(form_->windowHandle(), Qt::Key_F9);
        // Kept at once: a crash later does not lose it.
        QVERIFY(Settings(file).outputsShown());
        form_.reset();
    }
    {
        Settings settings(file);
        TForm1 next(boxes_.get());
        next.rememberIn(&settings);
        QVERIFY(next.outputsShown());
        QVERIFY(showAndWait(next));
        QVERIFY(next.ListBox1->isVisible());
        QTest::keyClick(next.windowHandle(), Qt::Key_F9);
    }
    Settings settings(file);
    QVERIFY(!settings.outputsShown());
    TForm1 third(boxes_.get());
    third.rememberIn(&settings);
    QVERIFY(!third.outputsShown());
}

void OutputsViewTest::bars_showEachOutputAndFrameTheWinner()
{
    // Outputs over the whole range; 7 at exactly +1 wins.
    const std::array<double, NeuronCount> outputs{-1.0, -0.5, 0.0, 0.25, std::tanh(1.0),
                                                  0.9, -0.8, 1.0, -0.05, 0.04};
    for (int n = 0; n < NeuronCount; ++n)
        Neyrons[n]->Weights = weightsForBlankOutput(outputs[n]);
    TForm1& form = *form_;
    form.setOutputsShown(true);
    QVERIFY(showAndWait(form));
    form.Button2Click();
    QCOMPARE(form.Edit1->text(), QStringLiteral("7"));
    QCOMPARE(form.ListBox1->item(7)->text(), QStringLiteral("7 = 1"));

    QCoreApplication::processEvents();  // the list lays its lines out in the event loop
    const QImage picture = form.ListBox1->viewport()->grab().toImage();
    for (int n = 0; n < NeuronCount; ++n) {
        const QString row = QStringLiteral("line %1").arg(n);
        // The line carries the very output the neuron gives.
        QCOMPARE(form.ListBox1->item(n)->data(OutputRole).toDouble(), Neyrons[n]->Compute());

        // Read the bar off the screen: its ends against the track's middle.
        const QRect track = OutputBars::trackRect(form.ListBox1->visualItemRect(form.ListBox1->item(n)));
        const int y = track.center().y();
        const int middle = track.left() + OutputBars::HalfTrack;
        const QRgb paper = picture.pixel(track.left() - 3, y);
        int right = 0;
        while (right < OutputBars::HalfTrack && picture.pixel(middle + 1 + right, y) != paper)
            ++right;
        int left = 0;
        while (left < OutputBars::HalfTrack && picture.pixel(middle - 1 - left, y) != paper)
            ++left;
        QVERIFY2(left == 0 || right == 0, qPrintable(row));
        const double shown = double(right - left) / OutputBars::HalfTrack;
        QVERIFY2(std::abs(shown - outputs[n]) <= 0.5 / OutputBars::HalfTrack + 1e-9,
                 qPrintable(QStringLiteral("%1 shows %2 for %3").arg(row).arg(shown).arg(outputs[n])));

        // Only the winner's track is framed, and says so to a screen reader.
        const bool framed = picture.pixel(track.left() - 1, y) != paper;
        QCOMPARE(framed, n == 7);
        QCOMPARE(form.ListBox1->item(n)->data(Qt::AccessibleDescriptionRole).toString().isEmpty(),
                 n != 7);
    }

    // The next Response moves the mark.
    Neyrons[3]->Weights = TFloats(InputCount, 0.1);
    form.Button2Click();
    QVERIFY(form.ListBox1->item(3)->data(WinnerRole).toBool());
    QVERIFY(!form.ListBox1->item(7)->data(WinnerRole).toBool());
}

void OutputsViewTest::popup_trainsTheSelectedLinesNeuron_savedAtClose()
{
    TForm1& form = *form_;
    form.setOutputsShown(true);
    QVERIFY(showAndWait(form));
    form.Image1MouseDown(Qt::LeftButton, 30, 30);
    form.Image1MouseMove(90, 130);
    form.Image1MouseUp(Qt::LeftButton, 90, 130);
    form.Button2Click();

    // Choose line 4 and train its neuron toward +1 from its menu.
    Mouse mouse(form, *form.ListBox1->viewport());
    mouse.stroke(Qt::LeftButton, {lineCentre(*form.ListBox1, 4)});
    mouse.stroke(Qt::RightButton, {lineCentre(*form.ListBox1, 4)});
    QMenu* menu = openMenu();
    QCOMPARE(menu, form.PopupMenu1);
    QVERIFY(form.MustBeOne1->isEnabled());
    clickInMenu(*menu, form.MustBeOne1);
    QVERIFY(!openMenu());
    QVERIFY(Neyrons[4]->Compute() > 0.5);
    for (int n = 0; n < NeuronCount; ++n)
        if (n != 4)
            QVERIFY2(Neyrons[n]->Weights == TFloats(InputCount, 0.0), qPrintable(QString::number(n)));
    // Nothing is shown: the line keeps what Response wrote.
    QCOMPARE(form.ListBox1->item(4)->text(), QStringLiteral("4 = 0"));

    // A right click on another line trains that line's neuron, toward -1.
    mouse.stroke(Qt::RightButton, {lineCentre(*form.ListBox1, 8)});
    menu = openMenu();
    QVERIFY(menu);
    clickInMenu(*menu, form.MustBeNotOne1);
    QVERIFY(Neyrons[8]->Compute() < -0.5);
    const TFloats trained4 = Neyrons[4]->Weights;
    const TFloats trained8 = Neyrons[8]->Weights;
    QVERIFY(trained4 != trained8);

    // At close the trained weights reach their files.
    form_.reset();
    const WeightFolder::Loaded saved = WeightFolder(".").load(WeightFolder::Missing::Refused);
    QVERIFY(saved.bank[4].Weights == trained4);
    QVERIFY(saved.bank[8].Weights == trained8);
    QVERIFY(saved.bank[0].Weights == TFloats(InputCount, 0.0));
}

void OutputsViewTest::popup_noLineSelected_trainsNothing()
{
    TForm1& form = *form_;
    form.setOutputsShown(true);
    QVERIFY(showAndWait(form));
    Mouse mouse(form, *form.ListBox1->viewport());
    // Before any Response the list is empty.
    mouse.stroke(Qt::RightButton, {QPoint(70, 80)});
    QMenu* menu = openMenu();
    QCOMPARE(menu, form.PopupMenu1);
    QVERIFY(!form.MustBeOne1->isEnabled());
    QVERIFY(!form.MustBeNotOne1->isEnabled());
    clickInMenu(*menu, form.MustBeOne1);
    menu->close();

    // After a Response, with the keyboard's focus in the list: its first
    // line is current but not selected, and is not trained either.
    form.Button2Click();
    form.ListBox1->setFocus(Qt::TabFocusReason);
    QVERIFY(form.ListBox1->selectedItems().isEmpty());
    mouse.stroke(Qt::RightButton, {QPoint(70, form.ListBox1->viewport()->height() - 5)});
    menu = openMenu();
    QVERIFY(menu);
    QVERIFY(!form.MustBeNotOne1->isEnabled());
    clickInMenu(*menu, form.MustBeNotOne1);
    menu->close();
    form.MustBeOne1Click();
    form.MustBeNotOne1Click();
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY2(Neyrons[n]->Weights == TFloats(InputCount, 0.0), qPrintable(QString::number(n)));
}

void OutputsViewTest::newNet_inTheView_asksThroughTheSeam_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes renews every neuron") << true;
    QTest::newRow("No changes nothing") << false;
}

void OutputsViewTest::newNet_inTheView_asksThroughTheSeam()
{
    QFETCH(bool, yes);
    TForm1& form = *form_;
    form.setOutputsShown(true);
    QVERIFY(showAndWait(form));
    form.Button2Click();
    const QString before = form.ListBox1->item(0)->text();

    boxes_->answer = yes;
    Mouse(form, *form.Button3).stroke(Qt::LeftButton, {QPoint(37, 12)});
    QCOMPARE(boxes_->questions.size(), 1);
    QCOMPARE(boxes_->questions[0].caption, QStringLiteral("Ormiquent"));
    QCOMPARE(boxes_->questions[0].text, QStringLiteral("Really new Net?"));
    int changed = 0;
    for (int n = 0; n < NeuronCount; ++n)
        changed += Neyrons[n]->Weights != TFloats(InputCount, 0.0);
    QCOMPARE(changed, yes ? NeuronCount : 0);
    // The list is not refreshed.
    QCOMPARE(form.ListBox1->item(0)->text(), before);
}

QTEST_MAIN(OutputsViewTest)
#include "tst_outputsview.moc"
