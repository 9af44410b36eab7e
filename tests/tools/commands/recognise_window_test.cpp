// The trainer's recognise and the window's Response answer the same drawing
// with the same lines and the same digit.

#include "toolstest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

#include "commands.h"
#include "messageboxes.h"
#include "seededrandom.h"
#include "uMain.h"
#include "weightfolder.h"

namespace {

class SilentBoxes final : public MessageBoxes {
public:
    void showError(const QString&, const QString& text) override { errors << text; }
    void showNotice(const QString&, const QString& text) override { errors << text; }
    bool confirm(const QString&, const QString&) override { return false; }
    int choose(const QString&, const QString&, const QStringList&) override { return -1; }
    QStringList errors;
};

// Small weights of both signs, so every output is a long, distinct number.
NeuronBank variedBank()
{
    NeuronBank bank;
    SeededRandom random(11);
    for (TNeyron& neuron : bank)
        for (double& w : neuron.Weights)
            w = random.uniform(-0.002, 0.002);
    return bank;
}

} // namespace

TEST_F(ToolsTest, recognise_matchesTheWindowsResponse)
{
    // The window reads and writes its weight files in the current folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    WeightFolder(".").write(variedBank());

    std::vector<std::string> windowLines;
    std::string windowAnswer;
    SilentBoxes boxes;
    {
        TForm1 window(&boxes);
        // A stroke like a 7: across the top, then down to the left.
        window.Image1MouseDown(Qt::LeftButton, 20, 25);
        window.Image1MouseMove(95, 30);
        window.Image1MouseMove(50, 140);
        window.Image1MouseUp(Qt::LeftButton, 50, 140);
        window.Button2Click();
        for (int i = 0; i < window.ListBox1->count(); ++i)
            windowLines.push_back(window.ListBox1->item(i)->text().toStdString());
        windowAnswer = window.Edit1->text().toStdString();
        ASSERT_TRUE(window.Image1->image().save(path("drawn.png")));
    }
    QDir::setCurrent(previous);
    ASSERT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("; ").toStdString();
    ASSERT_EQ(windowLines.size(), 10u);

    const CommandResult result = runCaught(runRecognise, {"recognise", "--weights", folder(), path("drawn.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (const std::string& line : windowLines)
        expected += line + "\n";
    EXPECT_EQ(result.out, expected + windowAnswer + "\n");
}
