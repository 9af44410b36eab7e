// The maintainers' adapt-trial: each held-out writer taught on a copy of the
// weights, a row per writer (and hand), no file written; a program of its
// own, which the trainer does not carry.

#include "toolstest.h"

#include <QFile>
#include <QProcess>

#include "adapttrial.h"
#include "fixtures.h"
#include "weightfolder.h"

namespace {

// Writers 1 ... 10, each with three 1s and three 7s a little apart; the
// held-out writers are 5 and 10.
QByteArray threeOnesAndSevensEach()
{
    // Sixty drawings in all: each of the ten writers gets three copies of a 1 and three of a 7,
    // and index numbers them 0 ... 59 in the order written.
    QByteArray text = penFileHeader();
    int index = 0;
    for (int writer = 1; writer <= 10; ++writer)
        for (int copy = 0; copy < 3; ++copy) {
            // A 1 is a single stroke of three points; each copy moves its first two points 5
            // further right, so a writer's copies differ a little but stay alike.
            text += penDigitText(index++, 1, writer, {{{200 + 5 * copy, 400}, {202 + 5 * copy, 250}, {204, 100}}});
            // A 7 is two strokes, the bar's height changing by 10 per copy and the diagonal
            // starting where the bar ends, its far end moving 10 in x per copy.
            text += penDigitText(index++, 7, writer,
                                 {{{100, 400 - 10 * copy}, {300, 400 - 10 * copy}},
                                  {{300, 400 - 10 * copy}, {150 + 10 * copy, 100}}});
        }
    return text;
}

class AdaptTrial : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // An ASSERT in SetUp stops the test before its body if the pen file cannot be written.
        ASSERT_TRUE(writeFile(path("pen.tra"), threeOnesAndSevensEach()));
        // Zero weights answer 0 to everything: no 1 or 7 is right before.
        WeightFolder(path("weights").toStdString()).write(NeuronBank());
        // The snapshot is taken after the weights are written, so each test can check that the
        // command leaves the folder byte for byte as it was.
        weightsBefore_ = weightBytes();
    }

    QStringList common() const
    {
        // These arguments are shared by both in-process runs: one drawing of each digit per writer
        // is taught, over 60 steps.
        return {"adapt-trial", "--pen", path("pen.tra"), "--weights", path("weights"), "--per-digit", "1",
                "--known",     "none", "--steps", "60"};
    }

    QByteArray weightBytes() const
    {
        QByteArray bytes;
        // Subfolders are listed too and entries are sorted by name, so an added, removed or
        // renamed entry changes the result, as do changed contents.
        for (const QString& name : QDir(path("weights")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                                   QDir::Name)) {
            QFile file(path("weights/" + name));
            // Each name is followed by its contents, or by "?" when the entry cannot be opened for
            // reading.
            bytes += name.toUtf8() + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return bytes;
    }

    QByteArray weightsBefore_;
};

} // namespace

TEST_F(AdaptTrial, teachesEachHeldOutWriter_answersTheRest_andWritesNothing)
{
    writeMnistPackage(path("mnist"), 5);
    const CommandResult result = runCaught(runAdaptTrial, common() + QStringList{"--data", path("mnist")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("using the 12 of the held-out writers (5, 10, 15 ...), drawn as guide\n"),
              std::string::npos)
        << result.out;
    // One of each digit taught, the other two of each answered: none right
    // before, and the same strokes a little apart are learned.
    EXPECT_NE(result.out.find("\n     5     -  -               2         4  0.0 %     100.0 %   "), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\n    10     -  -               2         4  0.0 %     100.0 %   "), std::string::npos)
        << result.out;
    // The gain is the after rate minus the before rate, 100.0 minus 0.0, for each of writers 5 and
    // 10, so the mean is +100.00.
    EXPECT_NE(result.out.find("Mean gain on the writers' other drawings: +100.00 points\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nPictures: "), std::string::npos) << result.out;
    // Teaching worked on copies only: the folder still matches the snapshot from SetUp.
    EXPECT_EQ(weightBytes(), weightsBefore_);
}

TEST_F(AdaptTrial, ownHands_aRowPerHandAndPlace_sameSeedSameTable)
{
    const QStringList hands =
        common() + QStringList{"--hand", "own", "--hands", "2", "--places", "guide,offcentre", "--seed", "3"};
    // Rows are per writer, hand and place: 2 writers by 2 hands by 2 places, each still with 2
    // taught and 4 answered.
    const CommandResult first = runCaught(runAdaptTrial, hands);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("each writer drawn in 2 hand(s) of their own at guide, offcentre\n"), std::string::npos)
        << first.out;
    for (const char* row : {"\n     5     1  guide           2         4  ", "\n     5     2  guide           2         4  ",
                            "\n    10     2  guide           2         4  ", "\n     5     1  offcentre       2         4  ",
                            "\n    10     2  offcentre       2         4  ",
                            // a line for each place: four hands each
                            "\nguide          4  0.0 %     ", "\noffcentre      4  0.0 %     "})
        EXPECT_NE(first.out.find(row), std::string::npos) << row << "\n" << first.out;
    // This run gives no --data, and no Pictures line is printed.
    EXPECT_EQ(first.out.find("Pictures:"), std::string::npos) << first.out;
    // A second run with seed 3 must print the same output, character for character.
    EXPECT_EQ(runCaught(runAdaptTrial, hands).out, first.out);
    EXPECT_EQ(weightBytes(), weightsBefore_);
}

TEST_F(AdaptTrial, isAProgramOfItsOwn_notATrainerCommand)
{
    // Each case holds the program to start, its arguments, the exit code expected and the text its
    // standard error must begin with.
    struct Run {
        const char* program;
        QStringList arguments;
        int exitCode;
        const char* err;
    };
    // Bad usage exits with 2 in every case, and the trainer itself rejects adapt-trial as an
    // unknown command.
    const Run runs[] = {
        {ORMIQUENT_ADAPT_TRIAL, {"--pen", path("pen.tra"), "--hand", "left"}, 2,
         "ormiquent-adapt-trial: --hand is guide or own\nTry \"ormiquent-adapt-trial --help\".\n"},
        {ORMIQUENT_ADAPT_TRIAL, {"--pen", path("pen.tra"), "--hand", "own", "--places", "small,corner"}, 2,
         "ormiquent-adapt-trial: --places lists guide, small, large, offcentre or anywhere\n"},
        {ORMIQUENT_ADAPT_TRIAL, {"--pen", path("pen.tra"), "--guard", "-0.1"}, 2,
         "ormiquent-adapt-trial: --guard wants a number of 0 or more\n"},
        {ORMIQUENT_ADAPT_TRIAL, {"--weights", path("weights")}, 2,
         "ormiquent-adapt-trial: give --pen, the pen digits whose held-out writers to teach\n"},
        {ORMIQUENT_TRAINER, {"adapt-trial", "--pen", path("pen.tra")}, 2,
         "ormiquent-trainer: unknown command \"adapt-trial\"\n"},
    };
    for (const Run& run : runs) {
        QProcess program;
        program.start(run.program, run.arguments);
        // Waits up to 30 seconds; the ASSERT ends the whole test if a program does not finish in
        // that time.
        ASSERT_TRUE(program.waitForFinished(30000)) << run.program;
        EXPECT_EQ(program.exitCode(), run.exitCode) << run.program;
        const std::string err = program.readAllStandardError().toStdString();
        // rfind from position 0 can only match at the start, so this checks that err begins with
        // the expected text while allowing more after it.
        EXPECT_EQ(err.rfind(run.err, 0), 0u) << err;
    }

    QProcess help;
    help.start(ORMIQUENT_ADAPT_TRIAL, {"--help"});
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitCode(), 0);
    // --help exits with 0 and prints its usage on standard output.
    EXPECT_TRUE(help.readAllStandardOutput().startsWith("Usage: ormiquent-adapt-trial [options]\n"));
}
