// The drawings kept in samples/: what Done reads back, and the names new
// ones get. Files there are the user's, and may be anything: a fifo or a
// link to one never keeps Done waiting for a writer, a picture far from the
// tablet's size is left out before its pixels are decoded, and numbering
// goes on past the largest int.
#include <QImageReader>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "drawingfolder.h"
#include "testsupport.h"

namespace {

QImage tabletDrawing()
{
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 20; y < 140; ++y)
        for (int x = 55; x < 70; ++x)
            image.setPixel(x, y, 0);
    return image;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = ~0u;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// A PNG whose sound header says width x height, its pixel data broken:
// reading its size costs nothing, decoding it fails with a warning.
QByteArray pngWithBrokenPixels(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&png](const QByteArray& typeAndData) {
        appendBigEndian(png, quint32(typeAndData.size() - 4));
        png.append(typeAndData);
        appendBigEndian(png, crc32(typeAndData));
    };
    QByteArray ihdr("IHDR", 4);
    appendBigEndian(ihdr, width);
    appendBigEndian(ihdr, height);
    ihdr.append("\x01\x00\x00\x00\x00", 5);  // 1-bit grey
    chunk(ihdr);
    chunk(QByteArray("IDATnot deflate data at all"));
    chunk(QByteArray("IEND", 4));
    return png;
}

// readAll in a child process, which a blocking open would leave hanging:
// "drawings/skipped", or "timed out".
QString readAllInChild(const DrawingFolder& folder)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        int skipped = -1;
        const auto drawings = folder.readAll(&skipped);
        const QByteArray said = QByteArray::number(qlonglong(drawings.size())) + "/" + QByteArray::number(skipped);
        [[maybe_unused]] ssize_t ignored = ::write(fds[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[64];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return "timed out";
    return got > 0 ? QString::fromLatin1(buffer, int(got)) : QString("died");
}

} // namespace

class DrawingFolderTest : public QObject {
    Q_OBJECT

private slots:
    void readAll_leavesOutWhatIsNoTabletDrawing_withoutWaitingOrDecoding_data()
    {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<QString>("readAndSkipped");
        // A plain fifo is not listed among the files at all.
        QTest::newRow("a fifo") << "fifo" << "1/0";
        QTest::newRow("a link to a fifo") << "link to fifo" << "1/1";
        QTest::newRow("a 5600 x 5600 picture") << "huge" << "1/1";
        QTest::newRow("a 120 x 160 picture with broken pixels") << "broken" << "1/1";
    }

    void readAll_leavesOutWhatIsNoTabletDrawing_withoutWaitingOrDecoding()
    {
        QFETCH(QString, odd);
        QFETCH(QString, readAndSkipped);
        const auto keepLimit = qScopeGuard([limit = QImageReader::allocationLimit()] {
            QImageReader::setAllocationLimit(limit);
        });
        WorkingDirectory wd;
        const DrawingFolder folder(wd.path());
        folder.save(4, tabletDrawing());
        const QString name = wd.file("samples/4/odd.png");
        if (odd == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        } else if (odd == "link to fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(wd.file("fifo")).constData(), 0600), 0);
            QCOMPARE(::symlink("../../fifo", QFile::encodeName(name).constData()), 0);
        } else if (odd == "huge") {
            QVERIFY(writeBytes(name, pngWithBrokenPixels(5600, 5600)));
            // Decoding would go as far as making room for its 4 MB of
            // pixels, which a 1 MB limit refuses with a warning: never
            // decoded, it raises none.
            QImageReader::setAllocationLimit(1);
            QTest::failOnWarning(QRegularExpression(".*"));
        } else {
            QVERIFY(writeBytes(name, pngWithBrokenPixels(120, 160)));
        }
        QCOMPARE(readAllInChild(folder), readAndSkipped);
        if (odd == "huge") {
            int skipped = 0;
            QCOMPARE(folder.readAll(&skipped).size(), std::size_t(1));
            QCOMPARE(skipped, 1);
        }
    }

    // Numbers go on after the highest, past what an int holds; a link left
    // under a free name is never written through.
    void save_takesTheNextNumber_neverThroughALink()
    {
        WorkingDirectory wd;
        const DrawingFolder folder(wd.path());
        QVERIFY(QDir().mkpath(wd.file("samples/2")));
        QVERIFY(writeBytes(wd.file("samples/2/2147483647.png"), "mine"));
        QCOMPARE(folder.save(2, tabletDrawing()), wd.file("samples/2/2147483648.png"));
        QVERIFY(QDir().mkpath(wd.file("samples/3")));
        QCOMPARE(::symlink("../../elsewhere.png", QFile::encodeName(wd.file("samples/3/001.png")).constData()), 0);
        QCOMPARE(folder.save(3, tabletDrawing()), wd.file("samples/3/002.png"));
        QVERIFY(!QFileInfo::exists(wd.file("elsewhere.png")));
        QCOMPARE(QImage(wd.file("samples/3/002.png")).size(), QSize(120, 160));
    }
};

QTEST_MAIN(DrawingFolderTest)
#include "tst_drawingfolder.moc"
