#include "outputbars.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QListWidgetItem>
#include <QPainter>
#include <QToolTip>

namespace {

// Room between the text and the track's frame, and after the frame.
constexpr int textGap = 4;
constexpr int endGap = 2;
constexpr int trackHeight = 9;

} // namespace

void setOutputOf(QListWidgetItem& line, double output)
{
    line.setData(OutputRole, output);
    line.setData(WinnerRole, false);
}

void markWinner(QListWidgetItem& line)
{
    line.setData(WinnerRole, true);
    line.setData(Qt::AccessibleDescriptionRole,
                 QStringLiteral("The winner: its digit was appended to the answer line"));
}

QRect OutputBars::trackRect(const QRect& line)
{
    const int width = 2 * HalfTrack + 1;
    // One pixel for the winner's frame beyond each end.
    return QRect(line.right() - endGap - width, line.top() + (line.height() - trackHeight) / 2,
                 width, trackHeight);
}

QRect OutputBars::textRect(const QRect& line)
{
    QRect text = line;
    text.setRight(trackRect(line).left() - 1 - textGap);
    return text;
}

void OutputBars::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const
{
    const QVariant output = index.data(OutputRole);
    if (!output.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The line's background, the selection included, runs under the bar as
    // well; the text gets what the bar leaves.
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &line, painter, widget);
    QStyleOptionViewItem text = option;
    text.rect = textRect(option.rect);
    QStyledItemDelegate::paint(painter, text, index);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool winner = index.data(WinnerRole).toBool();
    const QPalette& palette = option.palette;
    const QColor ink = selected ? palette.color(QPalette::HighlightedText)
                                : palette.color(QPalette::Text);
    // On a selected line the highlight is the background: the bars take
    // the selection's text colour there.
    const QColor bar = selected ? ink
                                : palette.color(winner ? QPalette::Highlight : QPalette::Dark);

    const QRect track = trackRect(option.rect);
    const int middle = track.left() + HalfTrack;
    const double raw = output.toDouble();
    const double v = std::isfinite(raw) ? std::clamp(raw, -1.0, 1.0) : 0.0;
    const int length = int(std::lround(std::abs(v) * HalfTrack));
    painter->save();
    painter->setPen(Qt::NoPen);
    if (length > 0) {
        const int left = v > 0 ? middle + 1 : middle - length;
        painter->fillRect(QRect(left, track.top() + 1, length, track.height() - 2), bar);
    }
    // The 0 mark, a little taller than the bars.
    painter->fillRect(QRect(middle, track.top(), 1, track.height()), ink);
    if (winner) {
        painter->setPen(ink);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(track.adjusted(-1, -1, 0, 0));
    }
    painter->restore();
}

QSize OutputBars::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), LineHeight);
}

bool OutputBars::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.data(OutputRole).isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The view keeps a margin of the focus frame's and one pixel on
        // either side of the text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        if (option.fontMetrics.horizontalAdvance(text) + 2 * margin > textRect(option.rect).width()) {
            QToolTip::showText(event->globalPos(), text, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
