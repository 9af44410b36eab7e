// The bank's start-up and shut-down against real files in a temporary
// directory, and the mends (a file that fails to load is reported and
// kept; every failed save is reported and the others are still saved).

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "testsupport.h"
#include "weightfile.h"

namespace {

QString nameOf(int n) { return QString::fromStdString(weightFileName(n)); }

TFloats someWeights(int seed)
{
    TFloats weights(InputCount);
    for (int i = 0; i < InputCount; ++i)
        weights[i] = (i % 7 - 3) * 0.0625 + seed * 1E-3;
    return weights;
}

} // namespace

class LifecycleTest : public QObject {
    Q_OBJECT
private slots:
    void init() { dir_ = std::make_unique<WorkingDirectory>(); }
    void cleanup() { dir_.reset(); }

    void firstRun_writesTenZeroFiles();
    void secondRun_writesTheSameBytesBack();
    void only4hlt_loadsItAndWritesAllTen();
    void fileWithTrailingBytes_loads();
    void unloadableFile_reportedKeptAndOthersLoad_data();
    void unloadableFile_reportedKeptAndOthersLoad();
    void unloadableFiles_allReportedInOneBox();
    void unloadableFile_trainedNeuron_isSaved();
    void unloadableFile_newNet_isSaved();
    void failedSaves_allReported_othersSaved();
    void destruction_leavesTheBankEmpty();

private:
    std::unique_ptr<WorkingDirectory> dir_;
};

void LifecycleTest::firstRun_writesTenZeroFiles()
{
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QVERIFY(QDir::current().entryList(QDir::Files).isEmpty());  // nothing before exit
    }
    QVERIFY(boxes.errors.isEmpty());
    for (int n = 0; n < NeuronCount; ++n)
        QCOMPARE(readBytes(nameOf(n)), QByteArray(3204, '\0'));
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden).size(), 10);
}

void LifecycleTest::secondRun_writesTheSameBytesBack()
{
    std::array<QByteArray, NeuronCount> files;
    for (int n = 0; n < NeuronCount; ++n) {
        files[n] = weightFile(n * 11 - 3, someWeights(n));
        QVERIFY(writeBytes(nameOf(n), files[n]));
    }
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QCOMPARE(Neyrons[6]->Header, 6 * 11 - 3);
        QVERIFY(Neyrons[6]->Weights == someWeights(6));
        form.Button2Click();  // answering does not change the weights
    }
    QVERIFY(boxes.errors.isEmpty());
    for (int n = 0; n < NeuronCount; ++n)
        QCOMPARE(readBytes(nameOf(n)), files[n]);
}

void LifecycleTest::only4hlt_loadsItAndWritesAllTen()
{
    const QByteArray four = weightFile(7, someWeights(4));
    QVERIFY(writeBytes("4.hlt", four));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QVERIFY(Neyrons[4]->Weights == someWeights(4));
        QVERIFY(Neyrons[3]->Weights == TFloats(InputCount, 0.0));
    }
    QVERIFY(boxes.errors.isEmpty());
    QCOMPARE(readBytes("4.hlt"), four);
    for (int n = 0; n < NeuronCount; ++n)
        if (n != 4)
            QCOMPARE(readBytes(nameOf(n)), QByteArray(3204, '\0'));
}

void LifecycleTest::fileWithTrailingBytes_loads()
{
    QVERIFY(writeBytes("2.hlt", weightFile(0, someWeights(2)) + QByteArray("\1\2\3\4\5")));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QVERIFY(Neyrons[2]->Weights == someWeights(2));
    }
    QVERIFY(boxes.errors.isEmpty());
    QCOMPARE(readBytes("2.hlt"), weightFile(0, someWeights(2)));
}

void LifecycleTest::unloadableFile_reportedKeptAndOthersLoad_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty")             << QByteArray();
    QTest::newRow("3 bytes")           << QByteArray("abc");
    QTest::newRow("header only")       << QByteArray(4, '\1');
    QTest::newRow("399 weights")       << weightFile(1, TFloats(399, 0.5));
    QTest::newRow("401 weights")       << weightFile(1, TFloats(401, 0.5));
}

void LifecycleTest::unloadableFile_reportedKeptAndOthersLoad()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeBytes("4.hlt", content));
    QVERIFY(writeBytes("5.hlt", weightFile(0, someWeights(5))));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        // Reported once, during start-up, with the file's full path.
        QCOMPARE(boxes.errors.size(), 1);
        const QString text = boxes.errors[0].text;
        QVERIFY2(text.contains(dir_->file("4.hlt")), qPrintable(text));
        QVERIFY2(text.endsWith('.'), qPrintable(text));
        QCOMPARE(boxes.errors[0].caption, errorBoxCaption());
        // Neuron 4 stays fresh, the neurons after it still load, and the rest
        // of FormCreate still runs.
        QVERIFY(Neyrons[4]->Weights == TFloats(InputCount, 0.0));
        QCOMPARE(Neyrons[4]->Header, 0);
        QVERIFY(Neyrons[5]->Weights == someWeights(5));
        QCOMPARE(form.Edit1->text(), QString());
        QCOMPARE(form.Image1->image().size(), QSize(120, 160));
        QCOMPARE(coloursOf(form.Image1->image()), QSet<QRgb>{0xFFFFFF});
        QCOMPARE(form.Image1->penWidth(), 16);
        form.Button2Click();
        QCOMPARE(form.Edit1->text(), QStringLiteral("5"));  // the loaded neuron answers
    }
    QCOMPARE(boxes.errors.size(), 1);
    // The fresh neuron's zeros did not overwrite the file; the others were saved.
    QCOMPARE(readBytes("4.hlt"), content);
    QCOMPARE(readBytes("5.hlt"), weightFile(0, someWeights(5)));
    QCOMPARE(readBytes("9.hlt"), QByteArray(3204, '\0'));
}

void LifecycleTest::unloadableFiles_allReportedInOneBox()
{
    QVERIFY(writeBytes("1.hlt", "x"));
    QVERIFY(writeBytes("8.hlt", "yy"));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
    }
    QCOMPARE(boxes.errors.size(), 1);
    const QStringList lines = boxes.errors[0].text.split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("1.hlt") && lines[0].endsWith('.'), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("8.hlt") && lines[1].endsWith('.'), qPrintable(lines[1]));
    QCOMPARE(readBytes("1.hlt"), QByteArray("x"));
    QCOMPARE(readBytes("8.hlt"), QByteArray("yy"));
}

void LifecycleTest::unloadableFile_trainedNeuron_isSaved()
{
    QVERIFY(writeBytes("4.hlt", "broken"));
    FakeBoxes boxes;
    TFloats trained;
    {
        TForm1 form(&boxes);
        form.Button2Click();
        form.ListBox1->setCurrentRow(4);
        form.MustBeOne1Click();
        trained = Neyrons[4]->Weights;
    }
    QCOMPARE(boxes.errors.size(), 1);  // only the start-up report
    QCOMPARE(readBytes("4.hlt"), weightFile(0, trained));
}

void LifecycleTest::unloadableFile_newNet_isSaved()
{
    QVERIFY(writeBytes("4.hlt", "broken"));
    FakeBoxes boxes;
    TFloats randomised;
    {
        TForm1 form(&boxes);
        boxes.answer = true;
        form.Button3Click();
        randomised = Neyrons[4]->Weights;
    }
    QCOMPARE(readBytes("4.hlt"), weightFile(0, randomised));
}

void LifecycleTest::failedSaves_allReported_othersSaved()
{
    // A directory where a weight file should be: loading treats it as
    // missing, saving cannot replace it.
    QVERIFY(QDir::current().mkdir("3.hlt"));
    QVERIFY(QDir::current().mkdir("7.hlt"));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QVERIFY(boxes.errors.isEmpty());
    }
    // One box names both files, each message with its full stop.
    QCOMPARE(boxes.errors.size(), 1);
    const QStringList lines = boxes.errors[0].text.split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Cannot create file \"%1\". ")
                                     .arg(dir_->file("3.hlt"))),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("Cannot create file \"%1\". ")
                                     .arg(dir_->file("7.hlt"))),
             qPrintable(lines[1]));
    QVERIFY(lines[0].endsWith('.') && lines[1].endsWith('.'));
    QCOMPARE(boxes.errors[0].caption, errorBoxCaption());
    for (int n : {0, 1, 2, 4, 5, 6, 8, 9})
        QCOMPARE(readBytes(nameOf(n)), QByteArray(3204, '\0'));
    QVERIFY(QFileInfo(QStringLiteral("3.hlt")).isDir());
    // No temporary file is left behind.
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden).size(), 8);
}

void LifecycleTest::destruction_leavesTheBankEmpty()
{
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        for (int n = 0; n < NeuronCount; ++n)
            QVERIFY(Neyrons[n]);
    }
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY(!Neyrons[n]);
}

QTEST_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
