/*
 * A dialog that shows the PNG files kept for one digit as framed half-size thumbnails and lets the
 * user switch digit or delete one file. Each change of the digit box rebuilds the whole list
 * through refresh, which reads the file paths from the DrawingFolder. deleteSelected asks
 * MessageBoxes to confirm, removes the file, emits drawingDeleted and then refreshes. showDigit
 * clamps any digit into 0 ... NeuronCount - 1 before selecting it.
 */
#include "keptdrawings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "messageboxes.h"
#include "tabletgeometry.h"

namespace {

// Half size, framed: the tablet's white ground would vanish into the list's.
// A file that is no drawing shows as an empty frame.
QIcon thumbnailOf(const QString& path)
{
    const QImage drawing = readDrawing(path);
    // Two pixels wider and taller than half the tablet, so the grey fill stays as a one-pixel
    // frame around the drawing painted at (1, 1); a 120 × 160 tablet gives a 62 × 82 pixmap.
    QPixmap pixmap(TabletWidth / 2 + 2, TabletHeight / 2 + 2);
    pixmap.fill(Qt::gray);
    QPainter painter(&pixmap);
    // The drawing is halved in each direction, so smooth scaling keeps thin strokes from dropping
    // out.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(1, 1, TabletWidth / 2, TabletHeight / 2), drawing);
    return QIcon(pixmap);
}

} // namespace

KeptDrawingsDialog::KeptDrawingsDialog(const DrawingFolder& folder, int digit, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), folder_(folder), boxes_(boxes)
{
    setWindowTitle(tr("Kept drawings"));
    digitBox_ = new QComboBox(this);
    for (int d = 0; d < NeuronCount; ++d)
        digitBox_->addItem(QString::number(d));
    auto* digitLabel = new QLabel(tr("&Digit:"), this);
    digitLabel->setBuddy(digitBox_);
    where_ = new QLabel(this);
    where_->setWordWrap(true);
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_ = new QListWidget(this);
    list_->setViewMode(QListView::IconMode);
    // The same size as the pixmap made by thumbnailOf, so the icons are shown unscaled.
    list_->setIconSize(QSize(TabletWidth / 2 + 2, TabletHeight / 2 + 2));
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    // Room for about five thumbnails side by side, each with 16 pixels for spacing.
    list_->setMinimumSize(5 * (TabletWidth / 2 + 16), TabletHeight / 2 + 40);
    list_->setAccessibleName(tr("Kept drawings"));
    delete_ = new QPushButton(tr("D&elete"), this);
    // Without this, Delete could become the dialog's default button once focused, and Return would
    // delete a drawing.
    delete_->setAutoDefault(false);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* top = new QHBoxLayout;
    top->addWidget(digitLabel);
    top->addWidget(digitBox_);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(delete_);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(where_);
    column->addWidget(list_);
    column->addLayout(bottom);

    connect(digitBox_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { delete_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(delete_, &QPushButton::clicked, this, &KeptDrawingsDialog::deleteSelected);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list_);
    // Delete acts only while the list has focus, not while the digit box does.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &KeptDrawingsDialog::deleteSelected);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    showDigit(digit);
    // Needed even after showDigit: when digit is 0 the box is already at index 0, no change is
    // emitted, and the list would stay empty.
    refresh();
}

int KeptDrawingsDialog::digit() const
{
    return digitBox_->currentIndex();
}

void KeptDrawingsDialog::showDigit(int digit)
{
    // Out-of-range digits are clamped, e.g. -1 shows 0 and 12 shows NeuronCount - 1.
    digitBox_->setCurrentIndex(qBound(0, digit, NeuronCount - 1));
}

void KeptDrawingsDialog::refresh()
{
    list_->clear();
    const QStringList paths = folder_.paths(digit());
    for (const QString& path : paths) {
        auto* item = new QListWidgetItem(thumbnailOf(path), QFileInfo(path).fileName(), list_);
        // The full path is kept with each item for deleteSelected, while the item's text shows
        // only the file name.
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    const QString where = folder_.digitFolder(digit());
    if (paths.isEmpty())
        where_->setText(tr("No drawings of %1 are kept in %2.").arg(digit()).arg(where));
    else
        where_->setText(tr("%1 %2 of %3 kept in %4.")
                            .arg(paths.size())
                            .arg(paths.size() == 1 ? tr("drawing") : tr("drawings"))
                            .arg(digit())
                            .arg(where));
    // The last file in file-name order becomes current, so Delete has a selection right away.
    if (!paths.isEmpty())
        list_->setCurrentRow(int(paths.size()) - 1);
    delete_->setEnabled(!list_->selectedItems().isEmpty());
}

void KeptDrawingsDialog::deleteSelected()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected item is deleted.
    const QString path = selected.first()->data(Qt::UserRole).toString();
    if (!boxes_.confirm(windowTitle(), tr("Delete this drawing of %1? Done will no longer learn from it.\n%2")
                                           .arg(digit())
                                           .arg(path)))
        return;
    // A remove that fails because the file is already gone still counts as deleted, so the signal
    // is emitted and the list refreshed.
    if (!QFile::remove(path) && QFile::exists(path)) {
        showErrorBox(boxes_, "Cannot delete file \"" + path.toStdString() + "\"");
        return;
    }
    emit drawingDeleted(path);
    refresh();
}
