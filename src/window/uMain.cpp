#include "uMain.h"

#include <algorithm>
#include <exception>

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyledItemDelegate>

#include "decimalseparator.h"
#include "errors.h"
#include "fileio.h"
#include "numberformat.h"
#include "runtime.h"
#include "weightfile.h"

std::array<std::unique_ptr<TNeyron>, NeuronCount> Neyrons;

namespace {

// ListBox1's lines are 13 pixels high, as in the layout.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 13);
    }
};

constexpr int PenWidth = 16;

// A view of an image already converted to Format_BGR888; it must outlive the view.
BgrView bgrViewOf(const QImage& bgr)
{
    return BgrView{bgr.constBits(), bgr.width(), bgr.height(), bgr.bytesPerLine()};
}

} // namespace

TForm1::TForm1(MessageBoxes* boxes, QWidget* parent)
    : QWidget(parent), boxes_(boxes)
{
    if (!boxes_) {
        ownBoxes_ = std::make_unique<QtMessageBoxes>();
        boxes_ = ownBoxes_.get();
    }
    setupUi(this);
    // A tool window: small caption bar, a close button only, fixed size.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(369, 215);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(MustBeOne1);
    PopupMenu1->addAction(MustBeNotOne1);
    ListBox1->setItemDelegate(new FixedHeightDelegate(ListBox1));

    connect(Image1, &Tablet::mouseDown, this, &TForm1::Image1MouseDown);
    connect(Image1, &Tablet::mouseMove, this, &TForm1::Image1MouseMove);
    connect(Image1, &Tablet::mouseUp, this, &TForm1::Image1MouseUp);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(MustBeOne1, &QAction::triggered, this, &TForm1::MustBeOne1Click);
    connect(MustBeNotOne1, &QAction::triggered, this, &TForm1::MustBeNotOne1Click);
    connect(ListBox1, &QWidget::customContextMenuRequested, this, &TForm1::showPopupMenu);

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
    // The one boundary between the handlers and Qt: nothing may unwind
    // through Qt's event loop.
    try {
        body();
    } catch (const std::exception& error) {
        reportErrors({error.what()});
    } catch (...) {
        reportErrors({"Unknown error"});
    }
}

void TForm1::reportErrors(const std::vector<std::string>& messages) noexcept
{
    if (messages.empty())
        return;
    try {
        // The standard error display releases any mouse capture first.
        Image1->releaseCapture();
        // One box for all: each message but the last gets its full stop here,
        // the last one from the error display's own rule.
        std::string text;
        for (std::size_t i = 0; i + 1 < messages.size(); ++i)
            text += errorBoxText(messages[i]) + '\n';
        text += messages.back();
        showErrorBox(*boxes_, text);
    } catch (...) {
    }
}

void TForm1::FormCreate()
{
    guarded([this] {
        // Saves cut off by a crash leave their temporary files behind; this
        // start is the first chance to clear them.
        std::vector<std::string> names;
        for (int n = 0; n < NeuronCount; ++n)
            names.push_back(weightFileName(n));
        removeSaveLeftovers(names);

        std::vector<std::string> failures;
        for (int n = 0; n < NeuronCount; ++n) {
            Neyrons[n] = std::make_unique<TNeyron>(InputCount);
            keepFile_[n] = false;
            try {
                Neyrons[n]->LoadFromFile(weightFileName(n));
            } catch (const std::exception& error) {
                // The neuron stays fresh and the others still load; the file
                // is left alone at exit unless this neuron learns something.
                Neyrons[n] = std::make_unique<TNeyron>(InputCount);
                keepFile_[n] = true;
                failures.push_back(error.what());
            }
        }
        Image1->fillWithBrush();
        Image1->setPenWidth(PenWidth);
        Edit1->clear();
        reportErrors(failures);
    });
}

void TForm1::FormDestroy()
{
    guarded([this] {
        std::vector<std::string> failures;
        for (int n = 0; n < NeuronCount; ++n) {
            if (!Neyrons[n])
                continue;
            if (!keepFile_[n]) {
                try {
                    Neyrons[n]->SaveToFile(weightFileName(n));
                } catch (const std::exception& error) {
                    // One file that cannot be written must not cost the others.
                    failures.push_back(error.what());
                }
            }
            Neyrons[n].reset();
        }
        reportErrors(failures);
    });
}

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y)
{
    guarded([&] {
        Drawing = true;
        Image1->setPenColor(button == Qt::RightButton ? Qt::white : Qt::black);
        Image1->moveTo(QPoint(x, y));
    });
}

void TForm1::Image1MouseMove(int x, int y)
{
    guarded([&] {
        if (Drawing)
            Image1->lineTo(QPoint(x, y));
    });
}

void TForm1::Image1MouseUp(Qt::MouseButton, int, int)
{
    guarded([&] { Drawing = false; });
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
        for (int n = 0; n < NeuronCount; ++n) {
            TNeyron& neuron = *Neyrons[n];
            std::copy(Samples.begin(), Samples.end(), neuron.Inputs.begin());
            const double out = neuron.Compute();
            ListBox1->addItem(QString::fromStdString(outputLine(n, out, decimalSeparator_)));
        }
        const int digit = BestNeuron();
        Edit1->setText(Edit1->text() + QString::fromStdString(formatInteger(digit)));
    });
}

void TForm1::Button3Click()
{
    guarded([&] {
        if (!boxes_->confirm(QStringLiteral("Ormiquent"), QStringLiteral("Really new Net?")))
            return;
        for (int n = 0; n < NeuronCount; ++n) {
            keepFile_[n] = false;
            Neyrons[n]->RandomizeWeights();
        }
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

void TForm1::train(std::int32_t target)
{
    const int n = ListBox1->currentRow();
    // No line selected: there is no neuron to train.
    if (n < 0 || n >= NeuronCount)
        return;
    const TrainingRun run = trainToward(*Neyrons[n], target, trainingBound_);
    if (run.status == TrainingRun::Status::NoInput)
        return;
    keepFile_[n] = false;
    if (run.status == TrainingRun::Status::BoundReached)
        throw TrainingError("Training of neuron " + formatInteger(n) + " toward "
                            + formatInteger(target) + " stopped after "
                            + formatInteger(run.repetitions)
                            + " repetitions without reaching it; what it learned is kept");
}

void TForm1::SampleImage()
{
    // The working copy in 24-bit blue-green-red; the tablet is not changed.
    const QImage copy = Image1->image().convertToFormat(QImage::Format_BGR888);
    Samples = SampleGrid(bgrViewOf(copy));
}

std::int32_t TForm1::CellValue(const QImage& cell)
{
    const QImage copy = cell.convertToFormat(QImage::Format_BGR888);
    return ::CellValue(bgrViewOf(copy));
}

int TForm1::BestNeuron()
{
    std::array<double, NeuronCount> outputs{};
    for (int n = 0; n < NeuronCount; ++n)
        outputs[n] = Neyrons[n]->Compute();
    return bestIndex(outputs.data(), NeuronCount);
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

void TForm1::showPopupMenu(const QPoint& position)
{
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(position));
}
