// Files among the user's pictures that are not pictures at all: a fifo and a
// link to one named *.png never keep the trainer waiting for a writer, and
// xz data that unpacks without end is refused at a bound. The trainer runs as
// its own process, so a hang shows as a timeout, not as a stuck test binary.

#include "toolstest.h"

#include <QProcess>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "fixtures.h"
#include "weightfolder.h"

namespace {

struct TrainerRun {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

TrainerRun runTrainer(const QStringList& arguments)
{
    QProcess tool;
    tool.start(ORMIQUENT_TRAINER, arguments);
    TrainerRun run;
    run.finished = tool.waitForFinished(20000);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished();
    }
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput().toStdString();
    run.err = tool.readAllStandardError().toStdString();
    return run;
}

// folder/fifo.png, a fifo, and folder/link.png, a link to it, beside a
// drawing folder/good.png.
void fifosBesideADrawing(const QString& folder)
{
    ASSERT_TRUE(savePicture(tabletPicture({QRect(50, 20, 16, 120)}), folder + "/good.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo.png").constData(), 0600), 0);
    ASSERT_EQ(::symlink("fifo.png", QFile::encodeName(folder + "/link.png").constData()), 0);
}

} // namespace

TEST_F(ToolsTest, fifosNamedAsPictures_areSkippedOrRefused_neverWaitedOn)
{
    fifosBesideADrawing(path("drawings"));
    WeightFolder(path("w").toStdString()).write(NeuronBank());

    const TrainerRun inFolder = runTrainer({"recognise", "--weights", path("w"), path("drawings")});
    ASSERT_TRUE(inFolder.finished) << "recognise DIR waited on a fifo";
    EXPECT_EQ(inFolder.exitCode, 0) << inFolder.err;
    // One image's ten lines and answer: the drawing alone.
    EXPECT_EQ(std::count(inFolder.out.begin(), inFolder.out.end(), '\n'), 11) << inFolder.out;
    EXPECT_NE(inFolder.err.find("link.png\": not a regular file"), std::string::npos) << inFolder.err;

    const TrainerRun named = runTrainer({"recognise", "--weights", path("w"), path("drawings/link.png")});
    ASSERT_TRUE(named.finished) << "recognise IMAGE waited on a fifo";
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_NE(named.err.find("link.png\". Not a regular file"), std::string::npos) << named.err;

    fifosBesideADrawing(path("samples/3"));
    const TrainerRun adapt = runTrainer({"adapt", "--samples", path("samples"), "--weights", path("nowhere")});
    ASSERT_TRUE(adapt.finished) << "adapt --samples waited on a fifo";
    EXPECT_NE(adapt.out.find("Read 1 drawings"), std::string::npos) << adapt.out << adapt.err;
    EXPECT_NE(adapt.err.find("samples/3/link.png\": not a regular file"), std::string::npos) << adapt.err;

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pen.tra")).constData(), 0600), 0);
    const TrainerRun pen = runTrainer({"train", "--pen", path("pen.tra"), "--out", path("out")});
    ASSERT_TRUE(pen.finished) << "train --pen waited on a fifo";
    EXPECT_EQ(pen.exitCode, 1);
}

// Six hundred bytes of xz that unpack to 65 MB, as a bomb would go on to
// gigabytes: refused at the bound, with nothing written.
TEST_F(ToolsTest, xzUnpackingBeyondTheBound_isRefusedClearly)
{
    ASSERT_TRUE(writeFile(path("pen.tra.xz"), xzCompressed(QByteArray(1 << 20, '\0')).repeated(65)));
    const CommandResult result = runCaught(runTrain, {"train", "--pen", path("pen.tra.xz"), "--out", path("out")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("pen.tra.xz\": it unpacks to more than 64 MB"), std::string::npos) << result.err;
    EXPECT_TRUE(weightFilesIn(path("out")).isEmpty());
}
