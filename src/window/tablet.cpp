#include "tablet.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>

namespace {

// Positions are fractional under a desktop scale factor; the tablet works in
// whole bitmap pixels.
QPoint pixelAt(const QPointF& position)
{
    return QPoint(qFloor(position.x()), qFloor(position.y()));
}

// Light enough to read as a hint beside the black ink, never as part of it.
const QColor guideColour(0xc4, 0xc4, 0xc4);

} // namespace

Tablet::Tablet(QWidget* parent) : QWidget(parent)
{
    // The cross-hair cursor comes from the form (uMain.ui) with the rest of
    // the layout.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Tablet::ensureImage()
{
    if (image_.isNull() || image_.size() != size())
        image_ = QImage(size(), QImage::Format_RGB32);
}

void Tablet::fillWithBrush()
{
    ensureImage();
    image_.fill(Qt::white);
    guideShown_ = true;
    update();
}

void Tablet::showDrawing(const QImage& drawing)
{
    ensureImage();
    image_.fill(Qt::white);
    const QImage rgb = drawing.convertToFormat(QImage::Format_RGB32);
    // Only the pen's black and the white ground: anything not white is ink.
    for (int y = 0; y < std::min(rgb.height(), image_.height()); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < std::min(rgb.width(), image_.width()); ++x)
            if ((from[x] & 0xffffff) != 0xffffff)
                to[x] = qRgb(0, 0, 0);
    }
    guideShown_ = false;
    update();
}

void Tablet::hideGuide()
{
    if (!guideShown_)
        return;
    guideShown_ = false;
    update(GuideBox.adjusted(-1, -1, 2, 2));
}

void Tablet::paintGuide(QPainter& painter) const
{
    // Cosmetic: one screen pixel thin on a scaled desktop too.
    QPen pen(guideColour, 0);
    pen.setCosmetic(true);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(GuideBox);
    // A small cross where the digit's middle belongs.
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    const QPoint middle = GuideBox.topLeft() + QPoint(GuideBox.width() / 2, GuideBox.height() / 2);
    painter.drawLine(middle - QPoint(3, 0), middle + QPoint(3, 0));
    painter.drawLine(middle - QPoint(0, 3), middle + QPoint(0, 3));
}

void Tablet::lineTo(const QPoint& point)
{
    if (image_.isNull())
        ensureImage();
    hideGuide();
    {
        QPainter painter(&image_);
        // No antialiasing and plain copy: the bitmap only ever holds the
        // pen's pure colour and the white ground, which the sampler counts.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(QPen(penColor_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(penPosition_, point);
    }
    const int reach = penWidth_ / 2 + 2;
    update(QRect(penPosition_, point).normalized().adjusted(-reach, -reach, reach, reach));
    penPosition_ = point;
}

void Tablet::penDown(Qt::MouseButton button, const QPoint& point)
{
    drawing_ = true;
    penColor_ = button == Qt::RightButton ? Qt::white : Qt::black;
    moveTo(point);
}

void Tablet::penMove(const QPoint& point)
{
    if (drawing_)
        lineTo(point);
}

bool Tablet::reaches(const QPoint& pixel) const
{
    // Qt grabs the mouse on a press of any button; only the left button
    // captures on the tablet, so without it events off the tablet are not
    // the tablet's.
    return leftCapture_ || rect().contains(pixel);
}

void Tablet::dropStaleCapture(Qt::MouseButtons held)
{
    // A left release that went elsewhere (a popup or another program took
    // the mouse) must not leave the tablet capturing.
    if (!(held & Qt::LeftButton))
        leftCapture_ = false;
}

void Tablet::mousePressEvent(QMouseEvent* event)
{
    dropStaleCapture(event->buttons());
    const QPoint pixel = pixelAt(event->position());
    if (!reaches(pixel))
        return;
    if (event->button() == Qt::LeftButton)
        leftCapture_ = true;
    // Drawing starts as the pen goes down, before the first line.
    hideGuide();
    emit mouseDown(event->button(), pixel.x(), pixel.y());
}

void Tablet::mouseMoveEvent(QMouseEvent* event)
{
    dropStaleCapture(event->buttons());
    const QPoint pixel = pixelAt(event->position());
    if (!reaches(pixel))
        return;
    emit mouseMove(pixel.x(), pixel.y());
}

void Tablet::mouseReleaseEvent(QMouseEvent* event)
{
    // Every release Qt delivers here ends the stroke, also a right-button
    // release off the tablet: the stroke should not go on by itself later.
    if (event->button() == Qt::LeftButton)
        leftCapture_ = false;
    const QPoint pixel = pixelAt(event->position());
    emit mouseUp(event->button(), pixel.x(), pixel.y());
}

void Tablet::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (image_.size() != size())
        painter.fillRect(event->rect(), palette().window());
    // Shown pixel for pixel; a scaled screen enlarges without smoothing.
    const QRect shown = event->rect().intersected(image_.rect());
    if (!shown.isEmpty())
        painter.drawImage(shown, image_, shown);
    // On the screen only: the sampler reads image_, which never holds it.
    if (guideShown_)
        paintGuide(painter);
}
