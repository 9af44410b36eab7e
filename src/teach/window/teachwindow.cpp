/*
 * A window that asks for drawings digit by digit in rounds, keeps each one through DrawingFolder,
 * and teaches the folder's weights from every kept drawing when Done is pressed. made_ counts the
 * drawings kept in this session and savedPaths_ holds their paths in the same order, so entry i is
 * always a drawing of digit i % NeuronCount. taught_ records whether the weights already reflect
 * the kept drawings; keeping, deleting or restoring clears it. Every handler runs its body through
 * guarded, and ends in showState, which rebuilds the prompt, the warning and the button states
 * from this state and from the disk.
 */
#include "teachwindow.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "folderlock.h"
#include "folderstate.h"
#include "handlerguard.h"
#include "keptdrawings.h"
#include "messageboxes.h"
#include "shippedknowninputs.h"
#include "tablet.h"
#include "tabletgeometry.h"
#include "teaching.h"

namespace {

// E.g. 7 right of 10 gives "7 of 10".
QString rightText(int right, int total)
{
    return QStringLiteral("%1 of %2").arg(right).arg(total);
}

// "3", "3 and 4", "3, 4 and 5".
QString digitList(const std::vector<int>& digits)
{
    QString text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0)
            text += i + 1 == digits.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QString::number(digits[i]);
    }
    return text;
}

QString capitalised(const std::string& words)
{
    QString text = QString::fromStdString(words);
    // Only the first character is raised; an empty string is returned as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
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
    prompt_->setWordWrap(true);
    warning_ = new QLabel(this);
    warning_->setObjectName(QStringLiteral("warning"));
    warning_->setWordWrap(true);
    warning_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("result"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    next_ = new QPushButton(tr("&Next"), this);
    back_ = new QPushButton(tr("&Back"), this);
    done_ = new QPushButton(tr("&Done"), this);
    kept_ = new QPushButton(tr("&Kept drawings…"), this);
    restore_ = new QPushButton(tr("&Restore earlier weights…"), this);
    // Return keeps a drawing wherever the focus is (keyPressEvent): Next is
    // the one default button, and a click on Done does not make it the
    // button that Space or Return would press again.
    next_->setDefault(true);
    for (QPushButton* button : {back_, done_, kept_, restore_})
        button->setFocusPolicy(Qt::TabFocus);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {next_, back_, done_})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(kept_);
    buttons->addWidget(restore_);
    auto* row = new QHBoxLayout;
    row->addWidget(tablet_, 0, Qt::AlignTop);
    row->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addWidget(prompt_);
    column->addWidget(warning_);
    column->addLayout(row);
    column->addWidget(result_);
    result_->setMinimumWidth(260);
    prompt_->setMinimumWidth(260);

    // Each tablet event runs inside guarded; guarded is noexcept, so an exception leaving
    // runGuarded would end the program.
    connect(tablet_, &Tablet::mouseDown, this, [this](Qt::MouseButton button, int x, int y) {
        guarded([&] { tablet_->penDown(button, QPoint(x, y)); });
    });
    connect(tablet_, &Tablet::mouseMove, this, [this](int x, int y) {
        guarded([&] { tablet_->penMove(QPoint(x, y)); });
    });
    connect(tablet_, &Tablet::mouseUp, this, [this] {
        guarded([&] {
            tablet_->penUp();
            // After the pen is lifted, Clear/Back, Next and Done follow whether the tablet now has
            // ink.
            showButtons();
        });
    });
    connect(next_, &QPushButton::clicked, this, &TeachWindow::nextClick);
    connect(back_, &QPushButton::clicked, this, &TeachWindow::backClick);
    connect(done_, &QPushButton::clicked, this, &TeachWindow::doneClick);
    connect(kept_, &QPushButton::clicked, this, &TeachWindow::keptClick);
    connect(restore_, &QPushButton::clicked, this, &TeachWindow::restoreClick);

    tablet_->fillWithBrush();
    // The recogniser's pen: the weights know digits drawn with it.
    tablet_->setPenWidth(TabletPenWidth);
    // A change of the weights that a kill cut off is finished or undone
    // first, and the user told which.
    guarded([&] { showNotice(recoverWorkingFolder(folder_.dir().toStdString())); });
    // Run after the recovery so that the Restore button and the prompt reflect the folder as it
    // was left by recovery.
    showState();
    next_->setFocus();
}

TeachWindow::~TeachWindow() = default;

void TeachWindow::setDefaultWeightsFolder(const QString& folder)
{
    defaultWeights_ = folder;
}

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

QString TeachWindow::warning() const
{
    return warning_->text();
}

int TeachWindow::keptBefore(int digit) const
{
    // Files of digit on disk minus those kept in this session that are still there; entries at
    // digit, digit + NeuronCount, ... are this digit's, and cleared entries are not counted. E.g.
    // 5 files, 2 of them kept now, gives 3.
    const QStringList onDisk = folder_.paths(digit);
    int mine = 0;
    for (int step = digit; step < savedPaths_.size(); step += NeuronCount)
        if (!savedPaths_[step].isEmpty() && onDisk.contains(savedPaths_[step]))
            ++mine;
    return int(onDisk.size()) - mine;
}

void TeachWindow::keepDrawing()
{
    const int digit = digitAsked();
    // No digit left to ask for, or a blank tablet, keeps nothing and leaves made_ as it is.
    if (digit < 0 || !hasInk(tablet_->image()))
        return;
    savedPaths_ << folder_.save(digit, tablet_->image());
    ++made_;
    // A new drawing is one that the taught weights have not learned from.
    taught_ = false;
    tablet_->fillWithBrush();
}

void TeachWindow::nextClick()
{
    guarded([&] {
        keepDrawing();
        showState();
    });
}

void TeachWindow::backClick()
{
    guarded([&] {
        // With ink on the tablet, Back only clears it; on a blank tablet it takes back the last
        // kept drawing.
        if (hasInk(tablet_->image())) {
            tablet_->fillWithBrush();
        } else if (made_ > 0) {
            // The last kept drawing comes back onto the tablet, so the user
            // sees what was taken back: Next keeps it again as it stands.
            const QString path = savedPaths_.last();
            if (!path.isEmpty() && QFile::exists(path)) {
                // Read before the file is removed, so the drawing can still be shown; a failed
                // remove throws and leaves made_ and savedPaths_ unchanged.
                const QImage drawing = readDrawing(path);
                if (!QFile::remove(path))
                    throw FileError("Cannot delete file \"" + QDir(path).absolutePath().toStdString() + "\"");
                if (!drawing.isNull())
                    tablet_->showDrawing(drawing);
            }
            // Even when the file was already deleted (empty or missing path), the entry goes and
            // made_ drops, so that digit is asked for again on a blank tablet.
            savedPaths_.removeLast();
            --made_;
        }
        showState();
    });
}

void TeachWindow::doneClick()
{
    guarded([&] {
        // Whatever is drawn on the tablet is kept first, so it is taught too.
        keepDrawing();
        showState();
        const std::string dir = folder_.dir().toStdString();
        // Checked before any reading or teaching; the drawings already kept stay on disk.
        if (recogniserRunning(dir))
            throw FolderBusyError("The recogniser is running in \"" + QDir(folder_.dir()).absolutePath().toStdString()
                                  + "\" and would write its old weights back when it closes. Close it, then press "
                                    "Done again: your drawings are kept");
        int skipped = 0;
        const std::vector<Drawing> drawings = folder_.readAll(&skipped);
        // Nothing found is reported in the result label, not thrown as an error.
        if (drawings.empty()) {
            showResult(tr("There are no drawings in %1 yet: draw the digits asked for, then press Done.")
                           .arg(folder_.samplesFolder()));
            return;
        }
        std::vector<int> missing;
        // Collects each digit that has no readable drawing, for the question below.
        for (int digit = 0; digit < NeuronCount; ++digit) {
            bool drawn = false;
            for (const Drawing& drawing : drawings)
                drawn = drawn || drawing.digit == digit;
            if (!drawn)
                missing.push_back(digit);
        }
        if (!missing.empty()
            && !boxes_->confirm(windowTitle(),
                                tr("Not drawn yet: %1. Teaching from fewer digits helps less, and the recogniser "
                                   "may then answer the missing ones worse.\n\n"
                                   "Teach from the digits drawn so far?")
                                    .arg(digitList(missing)))) {
            showResult(tr("Nothing was taught. Draw %1 too, then press Done.").arg(digitList(missing)));
            return;
        }
        // Any FolderBusyError or FileError from teaching goes to guarded, and taught_ stays as it
        // was.
        const TeachResult taught = teachFolder(dir, drawings, adaptOptionsFor(&shippedKnownInputs()));
        showNotice(taught.recovered);
        taught_ = true;
        QString text = tr("Learned from %1 drawings in %2 s.\nRight before: %3. Right after: %4 "
                          "(each drawing answered by weights that learned from the others).\n"
                          "The previous weights are in %5.")
                           .arg(drawings.size())
                           .arg(taught.seconds, 0, 'f', 1)
                           .arg(rightText(taught.check.rightBefore, taught.check.drawings),
                                rightText(taught.check.rightAfter, taught.check.drawings),
                                QDir(QString::fromStdString(backupFolder(dir, BackupSet::Last))).absolutePath());
        // Files left out by readAll are reported with the result but do not stop teaching.
        if (skipped > 0)
            text += tr("\n%1 files in %2 were not 120 × 160 drawings and were left out.")
                        .arg(skipped)
                        .arg(folder_.samplesFolder());
        showResult(text);
        showState();
    });
}

void TeachWindow::keptClick()
{
    guarded([&] {
        // Made once, parented to this window, and reused; the signal is connected only that once.
        if (!keptDialog_) {
            keptDialog_ = new KeptDrawingsDialog(folder_, 0, *boxes_, this);
            connect(keptDialog_, &KeptDrawingsDialog::drawingDeleted, this, &TeachWindow::drawingDeleted);
        }
        const int digit = digitAsked();
        // When everything is drawn (-1), digit 0 is shown.
        keptDialog_->showDigit(digit >= 0 ? digit : 0);
        // Window-modal without a loop of its own: drawing waits, tests go on.
        keptDialog_->open();
    });
}

void TeachWindow::drawingDeleted(const QString& path)
{
    // The entry is cleared rather than removed, so savedPaths_ stays aligned with made_ for
    // keptBefore and backClick.
    const qsizetype step = savedPaths_.indexOf(path);
    if (step >= 0)
        savedPaths_[step].clear();
    // Done teaches from what is there now.
    taught_ = false;
    showState();
}

void TeachWindow::restoreClick()
{
    guarded([&] {
        const std::string dir = folder_.dir().toStdString();
        // An empty list gets a message from nothingToRestore instead of a question.
        const std::vector<RestoreChoice> choices = restoreChoices(dir, defaultWeights_.toStdString());
        if (choices.empty()) {
            showResult(QString::fromStdString(nothingToRestore(dir, BackupSet::Last)) + QLatin1Char('.'));
            showState();
            return;
        }
        QStringList offered;
        for (const RestoreChoice& choice : choices)
            offered << capitalised(choice.words);
        const int chosen = boxes_->choose(
            windowTitle(),
            tr("Which weights should the recogniser use again? They replace the weights it has now; "
               "both kept sets stay, so you can change your mind."),
            offered);
        // A negative or out-of-range answer leaves the weights and the window as they were.
        if (chosen < 0 || chosen >= int(choices.size()))
            return;
        const RestoreChoice& choice = choices[std::size_t(chosen)];
        showNotice(restoreBackup(dir, choice.set));
        // The restored weights have not learned from the kept drawings, so Done is offered again.
        taught_ = false;
        showResult(tr("The recogniser now uses %1 again.").arg(QString::fromStdString(choice.words)));
        showState();
    });
}

void TeachWindow::keyPressEvent(QKeyEvent* event)
{
    // Buttons other than the default pass Return on to the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // While Next is disabled, Return is still consumed and does nothing.
        if (next_->isEnabled())
            next_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TeachWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back from closing the recogniser: the warning goes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showState();
}

void TeachWindow::showNotice(const std::string& notice)
{
    // An empty notice means nothing was recovered, and no box is shown.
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
    QString ask;
    if (digit >= 0) {
        // The round is made_ / NeuronCount + 1, e.g. made_ 13 gives "Draw a 3 — 2 of 3" with
        // perDigit_ 3.
        ask = tr("Draw a %1 — %2 of %3").arg(digit).arg(made_ / NeuronCount + 1).arg(perDigit_);
        if (const int before = keptBefore(digit); before > 0)
            ask += tr(", %1 kept before").arg(before);
    }
    if (taught_)
        prompt_->setText(digit >= 0 ? tr("The recogniser now uses the taught weights. To teach it more, %1%2, "
                                         "then press Done.")
                                          .arg(ask.left(1).toLower(), ask.mid(1))
                                    : tr("The recogniser now uses the taught weights: start it to try them."));
    else
        prompt_->setText(digit >= 0 ? ask : tr("All drawn: press Done to teach the recogniser."));

    const std::string dir = folder_.dir().toStdString();
    warning_->setText(recogniserRunning(dir)
                          ? tr("The recogniser is running in %1. Close it before you press Done: it would "
                               "write its old weights back. You can draw meanwhile.")
                                .arg(QDir(folder_.dir()).absolutePath())
                          : QString());
    warning_->setVisible(!warning_->text().isEmpty());
    // Restore is enabled when either backup set has weights to put back.
    restore_->setEnabled(hasBackup(dir, BackupSet::Last) || hasBackup(dir, BackupSet::First));
    showButtons();
}

void TeachWindow::showButtons()
{
    const bool drawn = hasInk(tablet_->image());
    // Focus leaves Next before Next is disabled, so it does not pass on to Done.
    if (next_->hasFocus() && digitAsked() < 0)
        back_->setFocus();  // never Done by default
    next_->setEnabled(digitAsked() >= 0);
    back_->setText(drawn ? tr("&Clear") : tr("&Back"));
    back_->setEnabled(drawn || made_ > 0);
    // After Done, only a new drawing gives it something new to learn.
    done_->setEnabled(!taught_ || (drawn && digitAsked() >= 0));
}
