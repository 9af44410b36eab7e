#include "teachwindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "handlerguard.h"
#include "messageboxes.h"
#include "shippedknowninputs.h"
#include "tablet.h"
#include "tabletgeometry.h"
#include "teaching.h"

namespace {

QString rightText(int right, int total)
{
    return QStringLiteral("%1 of %2").arg(right).arg(total);
}

} // namespace

TeachWindow::TeachWindow(const QString& folder, int perDigit, std::unique_ptr<MessageBoxes> boxes, QWidget* parent)
    : QWidget(parent), folder_(folder), perDigit_(perDigit),
      boxes_(boxes ? std::move(boxes) : std::make_unique<QtMessageBoxes>())
{
    setWindowTitle(tr("Teach my handwriting"));
    tablet_ = new Tablet(this);
    tablet_->setFixedSize(TabletWidth, TabletHeight);
    tablet_->setCursor(Qt::CrossCursor);
    tablet_->setAccessibleName(tr("Drawing tablet"));
    tablet_->setAccessibleDescription(tr("Draw the digit asked for here: hold the left button down to draw, "
                                         "the right button to erase."));
    prompt_ = new QLabel(this);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    next_ = new QPushButton(tr("&Next"), this);
    redo_ = new QPushButton(tr("&Redo"), this);
    done_ = new QPushButton(tr("&Done"), this);
    restore_ = new QPushButton(tr("Restore &previous weights"), this);
    next_->setDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {next_, redo_, done_})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(restore_);
    auto* row = new QHBoxLayout;
    row->addWidget(tablet_, 0, Qt::AlignTop);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt_);
    column->addLayout(row);
    column->addWidget(result_);
    result_->setMinimumWidth(260);

    connect(tablet_, &Tablet::mouseDown, this, [this](Qt::MouseButton button, int x, int y) {
        guarded([&] { tablet_->penDown(button, QPoint(x, y)); });
    });
    connect(tablet_, &Tablet::mouseMove, this, [this](int x, int y) {
        guarded([&] { tablet_->penMove(QPoint(x, y)); });
    });
    connect(tablet_, &Tablet::mouseUp, this, [this] { guarded([&] { tablet_->penUp(); }); });
    connect(next_, &QPushButton::clicked, this, &TeachWindow::nextClick);
    connect(redo_, &QPushButton::clicked, this, &TeachWindow::redoClick);
    connect(done_, &QPushButton::clicked, this, &TeachWindow::doneClick);
    connect(restore_, &QPushButton::clicked, this, &TeachWindow::restoreClick);

    tablet_->fillWithBrush();
    // The recogniser's pen: the weights know digits drawn with it.
    tablet_->setPenWidth(TabletPenWidth);
    // A change of the weights that a kill cut off is finished or undone
    // first, and the user told which.
    guarded([&] { showNotice(recoverWorkingFolder(folder_.dir().toStdString())); });
    showState();
}

TeachWindow::~TeachWindow() = default;

template <class Body>
void TeachWindow::guarded(Body&& body) noexcept
{
    runGuarded(*boxes_, *tablet_, std::forward<Body>(body));
}

int TeachWindow::digitAsked() const
{
    // Round after round of 0 ... 9: drawings of one digit made apart vary as
    // the user's hand does, not as one copied shape.
    return made_ < perDigit_ * NeuronCount ? made_ % NeuronCount : -1;
}

QString TeachWindow::prompt() const
{
    return prompt_->text();
}

QString TeachWindow::result() const
{
    return result_->text();
}

void TeachWindow::keepDrawing()
{
    const int digit = digitAsked();
    if (digit < 0 || !hasInk(tablet_->image()))
        return;
    savedPaths_ << folder_.save(digit, tablet_->image());
    ++made_;
    tablet_->fillWithBrush();
}

void TeachWindow::nextClick()
{
    guarded([&] {
        keepDrawing();
        showState();
    });
}

void TeachWindow::redoClick()
{
    guarded([&] {
        // A drawing on the tablet is cleared; on a blank tablet the last kept
        // drawing is taken back and asked for again.
        if (hasInk(tablet_->image())) {
            tablet_->fillWithBrush();
        } else if (!savedPaths_.isEmpty()) {
            QFile::remove(savedPaths_.takeLast());
            --made_;
        }
        showState();
    });
}

void TeachWindow::doneClick()
{
    guarded([&] {
        keepDrawing();
        showState();
        int skipped = 0;
        const std::vector<Drawing> drawings = folder_.readAll(&skipped);
        if (drawings.empty()) {
            showResult(tr("There are no drawings in %1 yet: draw the digits asked for, then press Done.")
                                 .arg(QDir(folder_.dir()).filePath(QStringLiteral("samples"))));
            return;
        }
        const TeachResult taught =
            teachFolder(folder_.dir().toStdString(), drawings, adaptOptionsFor(&shippedKnownInputs()));
        showNotice(taught.recovered);
        QString text = tr("Learned from %1 drawings in %2 s.\nRight before: %3. Right after: %4 "
                          "(each drawing answered by weights that learned from the others).\n"
                          "The previous weights are in backup/.")
                           .arg(drawings.size())
                           .arg(taught.seconds, 0, 'f', 1)
                           .arg(rightText(taught.check.rightBefore, taught.check.drawings),
                                rightText(taught.check.rightAfter, taught.check.drawings));
        if (skipped > 0)
            text += tr("\n%1 files in samples/ were not 120 × 160 drawings and were left out.").arg(skipped);
        showResult(text);
        showState();
    });
}

void TeachWindow::restoreClick()
{
    guarded([&] {
        if (!boxes_->confirm(windowTitle(), tr("Put back the weights from before the last Done?")))
            return;
        showNotice(restoreBackup(folder_.dir().toStdString()));
        showResult(tr("The previous weights are back."));
        showState();
    });
}

void TeachWindow::showNotice(const std::string& notice)
{
    if (!notice.empty())
        boxes_->showNotice(windowTitle(), errorBoxMessage(notice));
}

void TeachWindow::showResult(const QString& text)
{
    result_->setText(text);
    // A word-wrapped label's height depends on its width, which the
    // window's minimum size does not follow: without this the text would
    // spread over the tablet instead of the window growing to hold it.
    const int width = result_->isVisible() ? result_->width() : result_->minimumWidth();
    result_->setMinimumHeight(result_->heightForWidth(width));
}

void TeachWindow::showState()
{
    const int digit = digitAsked();
    if (digit >= 0)
        prompt_->setText(tr("Draw a %1 — %2 of %3").arg(digit).arg(made_ / NeuronCount + 1).arg(perDigit_));
    else
        prompt_->setText(tr("All drawn: press Done to teach the recogniser."));
    next_->setEnabled(digit >= 0);
    restore_->setEnabled(hasBackup(folder_.dir().toStdString(), BackupSet::Last));
}
