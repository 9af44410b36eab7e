#pragma once
// How ListBox1 draws its output lines: each line's text as Response wrote
// it ("7 = 0.761594155955765"), and beside it, at the line's right end, a
// bar for the neuron's output on a track from -1 to +1 with 0 in its
// middle. The winner's bar is in the highlight colour inside a frame. The
// lines keep the layout's height of 13 pixels.

#include <QStyledItemDelegate>

class QListWidgetItem;

// What a line carries beside its text; Response sets both.
enum OutputLineRole {
    // The neuron's output, a double in -1 ... +1.
    OutputRole = Qt::UserRole,
    // True on the line of the digit Response appended.
    WinnerRole,
};

// Stores output in line, not the winner's.
void setOutputOf(QListWidgetItem& line, double output);
// Marks line the winner's; a screen reader hears it in its description.
void markWinner(QListWidgetItem& line);

class OutputBars : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int LineHeight = 13;
    // Pixels from the track's middle to either end: a bar of output v is
    // round(|v| * HalfTrack) pixels long, to the right for v > 0.
    static constexpr int HalfTrack = 20;

    // The track inside a line's rectangle: 2 * HalfTrack + 1 pixels wide,
    // the middle column for 0, at the line's right end, 9 pixels high.
    static QRect trackRect(const QRect& line);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A line cut short to leave room for its bar shows its whole text as
    // its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // The part of a line left for its text.
    static QRect textRect(const QRect& line);
};
