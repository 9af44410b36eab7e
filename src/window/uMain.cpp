#include "uMain.h"

#include <utility>
#include <vector>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "decimalseparator.h"
#include "errors.h"
#include "handlerguard.h"
#include "imagesamples.h"
#include "numberformat.h"
#include "outputbars.h"
#include "settings.h"
#include "tabletgeometry.h"
#include "weightfolder.h"

std::unique_ptr<NeuronBank> Bank;
const TNeyrons Neyrons;

TForm1::TForm1(MessageBoxes* boxes, QWidget* parent)
    : QWidget(parent), boxes_(boxes)
{
    if (!boxes_) {
        ownBoxes_ = std::make_unique<QtMessageBoxes>();
        boxes_ = ownBoxes_.get();
    }
    setupUi(this);
    // A tool window: small caption bar, a close button only; its fixed
    // size comes from the form.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(MustBeOne1);
    PopupMenu1->addAction(MustBeNotOne1);
    ListBox1->setItemDelegate(new OutputBars(ListBox1));
    // Return presses it from anywhere but the answer line: drawn as the
    // default button, it says so.
    Button2->setDefault(true);

    connect(Image1, &Tablet::mouseDown, this, &TForm1::Image1MouseDown);
    connect(Image1, &Tablet::mouseMove, this, &TForm1::Image1MouseMove);
    connect(Image1, &Tablet::mouseUp, this, &TForm1::Image1MouseUp);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(MustBeOne1, &QAction::triggered, this, &TForm1::MustBeOne1Click);
    connect(MustBeNotOne1, &QAction::triggered, this, &TForm1::MustBeNotOne1Click);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, &TForm1::showPopupMenu);
    connect(Edit1, &QWidget::customContextMenuRequested, this, &TForm1::showAnswerLineMenu);

    // Centred on the screen when first shown.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    readDecimalSeparator();
    FormCreate();
}

TForm1::~TForm1()
{
    // Destruction begins with the window hidden, its controls still there.
    hide();
    FormDestroy();
}

template <class Body>
void TForm1::guarded(Body&& body) noexcept
{
    runGuarded(*boxes_, *Image1, std::forward<Body>(body));
}

void TForm1::FormCreate()
{
    guarded([this] {
        WeightFolder::Opened opened = WeightFolder(".").open();
        running_ = std::move(opened.lock);
        Bank = std::make_unique<NeuronBank>(std::move(opened.loaded.bank));
        Image1->fillWithBrush();
        Image1->setPenWidth(TabletPenWidth);
        Edit1->clear();
        for (const std::string& notice : opened.notices)
            boxes_->showNotice(errorBoxCaption(), errorBoxMessage(notice));
        // A file that cannot be loaded is reported; the others still load.
        reportErrors(*boxes_, *Image1, opened.loaded.failures);
    });
}

void TForm1::FormDestroy()
{
    guarded([this] {
        if (!Bank)
            return;
        // Without the folder another program was changing the weights:
        // writing these back would undo its change.
        const std::vector<std::string> failures =
            running_ ? WeightFolder(".").save(*Bank) : std::vector<std::string>();
        Bank.reset();
        reportErrors(*boxes_, *Image1, failures);
    });
}

TDrawing::operator bool() const
{
    return form->Image1->drawing();
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    guarded([&] { Image1->penDown(button, QPoint(x, y)); });
}

void TForm1::Image1MouseMove(int x, int y)
{
    guarded([&] { Image1->penMove(QPoint(x, y)); });
}

void TForm1::Image1MouseUp(Qt::MouseButton, int, int)
{
    guarded([&] { Image1->penUp(); });
}

void TForm1::Button1Click()
{
    guarded([&] { Image1->fillWithBrush(); });
}

void TForm1::Button2Click()
{
    guarded([&] {
        ListBox1->clear();
        SampleImage();
        const int digit = Bank->respond(Samples, [this](int n, double output) {
            auto* line = new QListWidgetItem(
                QString::fromStdString(outputLine(n, output, decimalSeparator_)));
            setOutputOf(*line, output);
            ListBox1->addItem(line);
        });
        if (digit >= 0)
            markWinner(*ListBox1->item(digit));
        Edit1->setText(Edit1->text() + QString::number(digit));
    });
}

void TForm1::Button3Click()
{
    guarded([&] {
        if (!boxes_->confirm(QStringLiteral("Ormiquent"), QStringLiteral("Really new Net?")))
            return;
        Bank->newNet();
    });
}

void TForm1::MustBeOne1Click()
{
    guarded([&] { train(+1); });
}

void TForm1::MustBeNotOne1Click()
{
    guarded([&] { train(-1); });
}

int TForm1::selectedLine() const
{
    // The selected line, not the current one: the list makes its first line
    // current, unselected, when it gets the focus by the keyboard.
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TForm1::train(std::int32_t target)
{
    const int n = selectedLine();
    // No line selected: there is no neuron to train.
    if (n < 0 || n >= NeuronCount)
        return;
    const TrainingRun run = trainToward((*Bank)[n], target, trainingBound_);
    if (run.status == TrainingRun::Status::NoInput)
        return;
    Bank->changed(n);
    if (run.status == TrainingRun::Status::BoundReached)
        throw TrainingError("Training of neuron " + std::to_string(n) + " toward "
                            + std::to_string(target) + " stopped after "
                            + std::to_string(run.repetitions)
                            + " repetitions without reaching it; what it learned is kept");
}

void TForm1::SampleImage()
{
    Samples = samplesOf(Image1->image());
}

void TForm1::readDecimalSeparator()
{
    // locale() follows QLocale's default, which is the user's system locale
    // unless someone sets another; Qt sends LocaleChange when it changes.
    decimalSeparator_ = decimalSeparatorOf(locale());
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        guarded([this] { readDecimalSeparator(); });
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Qt does not end the loop when a tool window closes: say so ourselves.
    if (event->isAccepted())
        emit closed();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openContextMenuByKey();
        return;
    }
    // Other keys with Shift, Ctrl or Alt are the controls' own; the
    // keypad's Enter counts as Return.
    if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The answer line is being edited: Return there answers nothing.
        if (focusWidget() == Edit1)
            break;
        Button2->click();
        return;
    case Qt::Key_Escape:
        Button1->click();
        return;
    case Qt::Key_F9:
        guarded([this] {
            setOutputsShown(!outputsShown());
            if (settings_)
                settings_->setOutputsShown(outputsShown());
        });
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::openContextMenuByKey()
{
    // Qt on X11 turns neither key into a context menu: the control with the
    // focus gets one where its current line or its text cursor is, as a
    // right click there would.
    QWidget* focus = focusWidget();
    if (!focus || focus->contextMenuPolicy() == Qt::NoContextMenu)
        return;
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
    QCoreApplication::sendEvent(focus, &menu);
}

bool TForm1::outputsShown() const
{
    return !ListBox1->isHidden();
}

void TForm1::setOutputsShown(bool shown)
{
    ListBox1->setVisible(shown);
    Button3->setVisible(shown);
}

void TForm1::rememberIn(Settings* settings)
{
    settings_ = settings;
    if (settings_ && settings_->outputsShown())
        setOutputsShown(true);
}

void TForm1::showPopupMenu(const QPoint& position)
{
    // The items train the selected line's neuron; with none there is
    // nothing to train.
    const bool trainable = selectedLine() >= 0;
    MustBeOne1->setEnabled(trainable);
    MustBeNotOne1->setEnabled(trainable);
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(position));
}

void TForm1::showAnswerLineMenu(const QPoint& position)
{
    QMenu* menu = Edit1->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction* clear = menu->addAction(QStringLiteral("Clear the answers"));
    clear->setEnabled(!Edit1->text().isEmpty());
    connect(clear, &QAction::triggered, this, &TForm1::clearAnswers);
    menu->popup(Edit1->mapToGlobal(position));
}

void TForm1::clearAnswers()
{
    // clear(), not setText(): the line's undo keeps what it held.
    guarded([this] { Edit1->clear(); });
}
