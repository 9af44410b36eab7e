// The sampler and the commands through the window: SampleImage hands the tablet to the
// model's sampler, Response lists ten lines and appends the winner, ties and
// -1, training moves only the chosen neuron, New Net asks first, and an
// error ends a command in the error box with the window still usable.

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <limits>

#include "errors.h"
#include "random.h"
#include "errorboxrules.h"
#include "testsupport.h"

namespace {

QStringList lines(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QStringList linesAll(const QString& value)
{
    QStringList result;
    for (int n = 0; n < NeuronCount; ++n)
        result << QStringLiteral("%1 = %2").arg(n).arg(value);
    return result;
}

// A weight vector whose sum over a blank tablet (all inputs 10) is `sum`.
TFloats weightsForBlankSum(double sum)
{
    TFloats weights(InputCount, 0.0);
    weights[0] = sum / 10.0;
    return weights;
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sampleImage_blankTablet_allTens();
    void sampleImage_isColumnMajor();
    void sampleImage_leavesTabletUnchanged();

    void response_freshNeurons_tenZeroLinesAndDigit0();
    void response_appendsToWhateverEdit1Holds();
    void response_keepsAppendingPastQtsDefaultLengthLimit();
    void response_linesInGeneralFormat();
    void response_tie_lowerDigitWins();
    void response_allMinusOne_appendsMinusOne();
    void response_decimalSeparatorFollowsLocaleChange();
    void response_floatError_keepsEarlierLinesAndEdit1();
    void response_tabletTooSmall_clearError();

    void mustBeOne_movesOnlyChosenNeuronAboveHalf();
    void mustBeNotOne_movesOnlyChosenNeuronBelowMinusHalf();
    void mustBeOne_throughThePopupMenusAction();
    void training_noLineSelected_doesNothing();
    void training_allZeroInputs_doesNothing();
    void training_vanishingSteps_stopsAtBoundAndSaysSo();
    void mustBeOne_fromNewNetOnBlankTablet_reachesTarget();

    void newNet_yes_asksThenRandomises();
    void newNet_no_changesNothing();

private:
    std::unique_ptr<WorkingDirectory> dir_;
    std::unique_ptr<FakeBoxes> boxes_;
    std::unique_ptr<TForm1> form_;
    bool expectErrors_ = false;
};

void CommandsTest::init()
{
    processRandom().setState(0);  // as at program start
    expectErrors_ = false;
    dir_ = std::make_unique<WorkingDirectory>();
    boxes_ = std::make_unique<FakeBoxes>();
    form_ = std::make_unique<TForm1>(boxes_.get());
}

void CommandsTest::cleanup()
{
    if (!expectErrors_ && boxes_) {
        for (const auto& box : boxes_->errors)
            qWarning() << "unexpected error box:" << box.text;
        QVERIFY(boxes_->errors.isEmpty());
    }
    form_.reset();
    boxes_.reset();
    dir_.reset();
    QLocale::setDefault(QLocale::c());
}

void CommandsTest::sampleImage_blankTablet_allTens()
{
    form_->SampleImage();
    for (std::int32_t v : form_->Samples)
        QCOMPARE(v, 10);
}

void CommandsTest::sampleImage_isColumnMajor()
{
    // A horizontal bar along the top: 16 pixels centred on y = 4 blacken all
    // of row 0 (y 0..7) in the columns it spans (x 20..100 covers j = 4..16).
    form_->Image1MouseDown(Qt::LeftButton, 20, 4);
    form_->Image1MouseMove(100, 4);
    form_->Image1MouseUp(Qt::LeftButton, 100, 4);
    form_->SampleImage();
    for (int j = 4; j <= 16; ++j) {
        QCOMPARE(form_->Samples[j * 20 + 0], 0);   // column j, row 0
        QCOMPARE(form_->Samples[j * 20 + 10], 10); // column j, row 10
    }
    for (int k = 0; k < 20; ++k)
        QCOMPARE(form_->Samples[0 * 20 + k], 10);  // the leftmost column is blank
    QCOMPARE(form_->Samples[19 * 20 + 0], 10);     // and so is the rightmost
}

void CommandsTest::sampleImage_leavesTabletUnchanged()
{
    form_->Image1MouseDown(Qt::LeftButton, 10, 10);
    form_->Image1MouseMove(100, 150);
    const QImage before = form_->Image1->image();
    form_->SampleImage();
    QCOMPARE(form_->Image1->image(), before);
}

void CommandsTest::response_freshNeurons_tenZeroLinesAndDigit0()
{
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(lines(form_->ListBox1), linesAll("0"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
    // Every neuron got the same 400 samples.
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY(std::equal(form_->Samples.begin(), form_->Samples.end(),
                           Neyrons[n]->Inputs.begin()));
}

void CommandsTest::response_appendsToWhateverEdit1Holds()
{
    form_->Edit1->setText(QStringLiteral("ab"));
    form_->Button2Click();
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("ab00"));
    QCOMPARE(form_->ListBox1->count(), 10);  // cleared first, not appended
}

void CommandsTest::response_keepsAppendingPastQtsDefaultLengthLimit()
{
    // A line edit stops at 32,767 characters unless told otherwise; the
    // answer line never clears, so a long session must not lose answers.
    const QString long_(32767, QLatin1Char('7'));
    form_->Edit1->setText(long_);
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text().size(), 32768);
    QVERIFY(form_->Edit1->text().endsWith(QStringLiteral("70")));
}

void CommandsTest::response_linesInGeneralFormat()
{
    Neyrons[7]->Weights = weightsForBlankSum(1.0);       // tanh(1)
    Neyrons[3]->Weights = TFloats(InputCount, -0.4);     // sum -1600: -1
    Neyrons[5]->Weights = weightsForBlankSum(-0.00005);  // tanh(-5E-5), scientific
    form_->Button2Click();
    const QStringList got = lines(form_->ListBox1);
    QCOMPARE(got.value(7), QStringLiteral("7 = 0.761594155955765"));
    QCOMPARE(got.value(3), QStringLiteral("3 = -1"));
    QVERIFY2(got.value(5).startsWith(QStringLiteral("5 = -4.99999999")) && got.value(5).endsWith("E-5"),
             qPrintable(got.value(5)));
    QCOMPARE(got.value(0), QStringLiteral("0 = 0"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("7"));
}

void CommandsTest::response_tie_lowerDigitWins()
{
    Neyrons[2]->Weights = weightsForBlankSum(0.5);
    Neyrons[5]->Weights = weightsForBlankSum(0.5);
    Neyrons[8]->Weights = weightsForBlankSum(0.25);
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("2"));
}

void CommandsTest::response_allMinusOne_appendsMinusOne()
{
    for (int n = 0; n < NeuronCount; ++n)
        Neyrons[n]->Weights = TFloats(InputCount, -0.2);
    form_->Button2Click();
    QCOMPARE(lines(form_->ListBox1), linesAll("-1"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("-1"));
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("-1-1"));
}

void CommandsTest::response_decimalSeparatorFollowsLocaleChange()
{
    Neyrons[7]->Weights = weightsForBlankSum(1.0);
    QCOMPARE(form_->decimalSeparator(), std::string("."));

    // Qt tells widgets of a new default locale with QEvent::LocaleChange.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(form_->decimalSeparator(), std::string(","));
    form_->Button2Click();
    QCOMPARE(lines(form_->ListBox1).value(7), QStringLiteral("7 = 0,761594155955765"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    QCoreApplication::sendEvent(qApp, &change);
    form_->Button2Click();
    QCOMPARE(lines(form_->ListBox1).value(7), QStringLiteral("7 = 0.761594155955765"));

    // A locale set on the window itself counts as well.
    form_->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    form_->Button2Click();
    QCOMPARE(lines(form_->ListBox1).value(7), QStringLiteral("7 = 0\u066B761594155955765"));
}

void CommandsTest::response_floatError_keepsEarlierLinesAndEdit1()
{
    expectErrors_ = true;
    form_->Edit1->setText(QStringLiteral("12"));
    Neyrons[3]->Weights[17] = std::numeric_limits<double>::infinity();
    form_->Button2Click();
    QCOMPARE(boxes_->errors.size(), 1);
    QCOMPARE(boxes_->errors[0].text, QStringLiteral("Invalid floating point operation."));
    QCOMPARE(boxes_->errors[0].caption,
             QString::fromStdString(applicationTitle(
                 QCoreApplication::applicationFilePath().toStdString())));
    QCOMPARE(lines(form_->ListBox1), linesAll("0").mid(0, 3));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));

    // The window goes on: mend the weight and answer.
    Neyrons[3]->Weights[17] = 0.0;
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("120"));
    QCOMPARE(boxes_->errors.size(), 1);
}

void CommandsTest::response_tabletTooSmall_clearError()
{
    expectErrors_ = true;
    form_->Image1->setFixedSize(19, 160);
    form_->Button1Click();  // Clear makes the bitmap the widget's size
    QCOMPARE(form_->Image1->image().size(), QSize(19, 160));
    form_->Button2Click();
    QCOMPARE(boxes_->errors.size(), 1);
    const QString text = boxes_->errors[0].text;
    QVERIFY2(text.contains("19 x 160") && text.contains("too small"), qPrintable(text));
    QVERIFY(text.endsWith('.'));
    QCOMPARE(form_->ListBox1->count(), 0);
    QCOMPARE(form_->Edit1->text(), QString());
}

void CommandsTest::mustBeOne_movesOnlyChosenNeuronAboveHalf()
{
    form_->Image1MouseDown(Qt::LeftButton, 30, 30);
    form_->Image1MouseMove(90, 130);
    form_->Button2Click();
    std::array<TFloats, NeuronCount> before;
    for (int n = 0; n < NeuronCount; ++n)
        before[n] = Neyrons[n]->Weights;

    form_->ListBox1->setCurrentRow(4);
    form_->MustBeOne1Click();

    QVERIFY(Neyrons[4]->Compute() > 0.5);
    for (int n = 0; n < NeuronCount; ++n)
        if (n != 4)
            QVERIFY2(Neyrons[n]->Weights == before[n], qPrintable(QString::number(n)));
    // Nothing is shown: the old line and Edit1 stay.
    QCOMPARE(lines(form_->ListBox1).value(4), QStringLiteral("4 = 0"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
}

void CommandsTest::mustBeNotOne_movesOnlyChosenNeuronBelowMinusHalf()
{
    form_->Button2Click();
    const TFloats other = Neyrons[8]->Weights;
    form_->ListBox1->setCurrentRow(9);
    form_->MustBeNotOne1Click();
    QVERIFY(Neyrons[9]->Compute() < -0.5);
    QVERIFY(Neyrons[9]->Compute() > -0.6);  // stops at the first output past -0.5
    QVERIFY(Neyrons[8]->Weights == other);
    form_->Button2Click();
    QVERIFY(lines(form_->ListBox1).value(9).startsWith(QStringLiteral("9 = -0.5")));
}

void CommandsTest::mustBeOne_throughThePopupMenusAction()
{
    form_->Button2Click();
    form_->ListBox1->setCurrentRow(6);
    form_->MustBeOne1->trigger();
    QVERIFY(Neyrons[6]->Compute() > 0.5);
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("06"));
}

void CommandsTest::training_noLineSelected_doesNothing()
{
    form_->MustBeOne1Click();  // no Response yet: the list is empty
    form_->Button2Click();
    QCOMPARE(form_->ListBox1->currentRow(), -1);
    form_->MustBeNotOne1Click();
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY(Neyrons[n]->Weights == TFloats(InputCount, 0.0));
}

void CommandsTest::training_allZeroInputs_doesNothing()
{
    // Ink the whole tablet: bars 8 pixels apart with a 16-pixel pen.
    for (int y = -8; y <= 168; y += 8) {
        form_->Image1MouseDown(Qt::LeftButton, -10, y);
        form_->Image1MouseMove(130, y);
        form_->Image1MouseUp(Qt::LeftButton, 130, y);
    }
    QCOMPARE(coloursOf(form_->Image1->image()), QSet<QRgb>{0x000000});
    form_->Button2Click();
    for (std::int32_t v : form_->Samples)
        QCOMPARE(v, 0);
    form_->ListBox1->setCurrentRow(1);
    form_->MustBeOne1Click();  // must return, not repeat forever
    QVERIFY(Neyrons[1]->Weights == TFloats(InputCount, 0.0));
}

void CommandsTest::training_vanishingSteps_stopsAtBoundAndSaysSo()
{
    expectErrors_ = true;
    // Alternating +-1E12: the sum over a blank tablet is 0, and every step of
    // 1E-6 vanishes against 1E12, so the output never moves.
    TFloats huge(InputCount);
    for (int i = 0; i < InputCount; ++i)
        huge[i] = (i % 2 == 0) ? 1E12 : -1E12;
    Neyrons[4]->Weights = huge;
    form_->setTrainingBound(5000);
    form_->Button2Click();
    form_->ListBox1->setCurrentRow(4);
    form_->MustBeOne1Click();
    QCOMPARE(boxes_->errors.size(), 1);
    QCOMPARE(boxes_->errors[0].text,
             QStringLiteral("Training of neuron 4 toward 1 stopped after 5000 repetitions "
                            "without reaching it; what it learned is kept."));
    // The window goes on.
    form_->Button2Click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("00"));
}

void CommandsTest::mustBeOne_fromNewNetOnBlankTablet_reachesTarget()
{
    // The slow case of the issue: 98,506 repetitions, well inside the bound.
    form_->Button3Click();
    form_->Button2Click();
    form_->ListBox1->setCurrentRow(0);
    form_->MustBeOne1Click();
    QVERIFY(Neyrons[0]->Compute() > 0.5);
}

void CommandsTest::newNet_yes_asksThenRandomises()
{
    boxes_->answer = true;
    QTest::mouseClick(form_->Button3, Qt::LeftButton);  // hidden, but wired
    QCOMPARE(boxes_->questions.size(), 1);
    QCOMPARE(boxes_->questions[0].caption, QStringLiteral("Ormiquent"));
    QCOMPARE(boxes_->questions[0].text, QStringLiteral("Really new Net?"));
    const TFloats first(Neyrons[0]->Weights.begin(), Neyrons[0]->Weights.begin() + 12);
    const TFloats expected{-0.4, 0.0, -0.4, -0.4, -0.2, -0.4, -0.4, -0.4, 0.0, 0.0, 0.0, 0.0};
    QVERIFY(first == expected);
    // The list and Edit1 are not refreshed.
    QCOMPARE(form_->ListBox1->count(), 0);
    QCOMPARE(form_->Edit1->text(), QString());
    // On the blank tablet every output is exactly -1.
    form_->Button2Click();
    QCOMPARE(lines(form_->ListBox1), linesAll("-1"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("-1"));
}

void CommandsTest::newNet_no_changesNothing()
{
    boxes_->answer = false;
    form_->Button3Click();
    QCOMPARE(boxes_->questions.size(), 1);
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY(Neyrons[n]->Weights == TFloats(InputCount, 0.0));
    QCOMPARE(processRandom().state(), 0u);
}

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
