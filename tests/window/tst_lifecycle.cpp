// The bank's start-up and shut-down against real files in a temporary
// directory, and the mends (a file that fails to load is reported and
// kept; every failed save is reported and the others are still saved;
// leftovers of interrupted saves are cleared and an interrupted change of
// the weights finished at start-up; a folder another program keeps is
// reported and never written).

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "folderlock.h"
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

// What stands at name, without following a link: "fifo", "file", "missing",
// "link to <target>" or "other".
QString kindOf(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        return QStringLiteral("link to ") + QString::fromLocal8Bit(target, size < 0 ? 0 : int(size));
    }
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    return S_ISREG(st.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

// Sets name's modification time a minute back, as a leftover looks by the next start.
bool ageByAMinute(const char* name)
{
    struct stat st;
    if (::stat(name, &st) != 0)
        return false;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 60;
    times[1].tv_sec -= 60;
    return ::utimensat(AT_FDCWD, name, times, 0) == 0;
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
    void notARegularFile_reportedAtOnceAndLeftAsItIs_data();
    void notARegularFile_reportedAtOnceAndLeftAsItIs();
    void leftoverOfAnInterruptedSave_removedAtStartUp();
    void interruptedTeaching_finishedAtStartUp_andSaid();
    void folderKeptByAChange_reported_nothingWritten();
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

void LifecycleTest::notARegularFile_reportedAtOnceAndLeftAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fifo")          << "fifo"          << "Not a regular file";
    QTest::newRow("dangling link") << "dangling link" << "Symbolic link to a missing file";
    QTest::newRow("link loop")     << "link loop"     << "Too many levels of symbolic links";
}

void LifecycleTest::notARegularFile_reportedAtOnceAndLeftAsItIs()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo("5.hlt", 0644), 0);
    } else if (kind == "dangling link") {
        QCOMPARE(::symlink("gone/5.hlt", "5.hlt"), 0);
    } else {
        QCOMPARE(::symlink("loop", "5.hlt"), 0);
        QCOMPARE(::symlink("5.hlt", "loop"), 0);
    }
    const QString before = kindOf("5.hlt");
    FakeBoxes boxes;
    {
        // Waiting for a writer at the fifo would never end: end the test instead.
        ::alarm(60);
        TForm1 form(&boxes);
        ::alarm(0);
        QCOMPARE(boxes.errors.size(), 1);
        const QString text = boxes.errors[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(dir_->file("5.hlt"), reason)),
                 qPrintable(text));
        QVERIFY(Neyrons[5]->Weights == TFloats(InputCount, 0.0));
    }
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(kindOf("5.hlt"), before);
    QCOMPARE(readBytes("4.hlt"), QByteArray(3204, '\0'));
}

void LifecycleTest::leftoverOfAnInterruptedSave_removedAtStartUp()
{
    QVERIFY(writeBytes(".3.hlt.ormiquent-save-AbC123", "partial"));
    QVERIFY(writeBytes(".3.hlt.AbC123", "the user's own"));
    QVERIFY(ageByAMinute(".3.hlt.ormiquent-save-AbC123"));
    QVERIFY(ageByAMinute(".3.hlt.AbC123"));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QCOMPARE(kindOf(".3.hlt.ormiquent-save-AbC123"), QStringLiteral("missing"));
        QCOMPARE(kindOf(".3.hlt.AbC123"), QStringLiteral("file"));
    }
    QVERIFY(boxes.errors.isEmpty());
}

// A teaching killed while it put its new weights in place: half of them are
// in, the record says the rest. The start puts in the rest before loading,
// and says so in a notice, not an error.
void LifecycleTest::interruptedTeaching_finishedAtStartUp_andSaid()
{
    QByteArray record = "ormiquent change 1\nwhat teaching\nstate committed\n";
    for (int n = 0; n < NeuronCount; ++n) {
        const QString staged = QStringLiteral(".%1.ormiquent-new-AbCdEf").arg(nameOf(n));
        QVERIFY(writeBytes(n < 5 ? nameOf(n) : staged, weightFile(7, someWeights(n))));
        if (n >= 5)
            QVERIFY(writeBytes(nameOf(n), weightFile(1, someWeights(-n))));
        record += "file\t" + staged.toUtf8() + "\t" + nameOf(n).toUtf8() + "\n";
    }
    QVERIFY(writeBytes(".ormiquent-change", record));
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        for (int n = 0; n < NeuronCount; ++n)
            QVERIFY(Neyrons[n]->Weights == someWeights(n));
    }
    QVERIFY2(boxes.errors.isEmpty(), qPrintable(boxes.errors.value(0).text));
    QCOMPARE(boxes.notices.size(), 1);
    QCOMPARE(boxes.notices[0].text,
             QStringLiteral("The teaching in \"%1\" was cut off part-way and has now been finished: "
                            "the new weights are in place.").arg(dir_->path()));
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden).size(), 10);
}

// Another program keeps the folder while it changes the weights: the
// window still opens, after a few seconds, says why it has no weights,
// and writes nothing back, trained or not.
void LifecycleTest::folderKeptByAChange_reported_nothingWritten()
{
    for (int n = 0; n < NeuronCount; ++n)
        QVERIFY(writeBytes(nameOf(n), weightFile(1, someWeights(n))));
    const FolderLock changing(".", FolderLock::Kind::Exclusive, std::chrono::milliseconds(0));
    QVERIFY(changing.held());
    FakeBoxes boxes;
    {
        TForm1 form(&boxes);
        QVERIFY(Neyrons[3]->Weights == TFloats(InputCount, 0.0));
        form.Button3Click();  // New Net
    }
    QCOMPARE(boxes.errors.size(), 1);
    QVERIFY2(boxes.errors[0].text.startsWith(QStringLiteral("The folder \"%1\" is in use by another program")
                                                 .arg(dir_->path())),
             qPrintable(boxes.errors[0].text));
    for (int n = 0; n < NeuronCount; ++n)
        QCOMPARE(readBytes(nameOf(n)), weightFile(1, someWeights(n)));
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
