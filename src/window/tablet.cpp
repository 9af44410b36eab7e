#include "tablet.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <new>
#include <utility>

#include "imagesamples.h"

namespace {

// Positions are fractional under a desktop scale factor; the tablet works in
// whole bitmap pixels.
QPoint pixelAt(const QPointF& position)
{
    return QPoint(qFloor(position.x()), qFloor(position.y()));
}

// Light enough to read as a hint beside the black ink, never as part of it;
// fainter while a digit is drawn over it. The accent says "look here"
// without looking like an error.
const QColor wholeGuideColour(0xc4, 0xc4, 0xc4);
const QColor faintGuideColour(0xde, 0xde, 0xde);
const QColor accentColour(0xe0, 0x7b, 0x00);
const QColor hintTextColour(0xa3, 0x4d, 0x00);
const QColor noticeTextColour(0x50, 0x50, 0x50);

// The pen's own painter on the bitmap: no antialiasing and plain copy, so
// the bitmap only ever holds the pen's pure colour and the white ground,
// which the sampler counts.
void preparePenPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
}

QPen roundPen(const QColor& colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

Tablet::Tablet(QWidget* parent) : QWidget(parent)
{
    // The cross-hair cursor comes from the form (uMain.ui) with the rest of
    // the layout.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on the tablet takes the keyboard, so the window's keys for the
    // drawing (F fits it) reach it after drawing; Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
}

QColor Tablet::guideColour(GuideLook look)
{
    switch (look) {
    case GuideLook::Whole: return wholeGuideColour;
    case GuideLook::Faint: return faintGuideColour;
    case GuideLook::Warning: return accentColour;
    }
    return wholeGuideColour;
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
    strokes_.clear();
    strokeOpen_ = false;
    beforeFit_.reset();
    notice_.clear();
    ink_ = InkBox{};
    check_ = BandCheck{};
    guideLook_ = GuideLook::Whole;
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
    // A drawing shown is not one drawn here: there are no strokes to fit.
    strokes_.clear();
    beforeFit_.reset();
    strokeOpen_ = false;
    checkInk();
}

void Tablet::setGuideLook(GuideLook look)
{
    if (guideLook_ == look)
        return;
    guideLook_ = look;
    update();
}

void Tablet::checkInk()
{
    try {
        ink_ = inkBoxOf(image_);
    } catch (const std::bad_alloc&) {
        // Only advice is lost: the handler guard may be ending a stroke here.
        ink_ = InkBox{};
    }
    check_ = ::checkInk(ink_);
    if (ink_.empty())
        setGuideLook(GuideLook::Whole);
    // Outside the band but where Fit cannot do better (a dot, a stroke as
    // wide as the guide), advice to fit would lead nowhere.
    else if (!check_.inside() && !fitIntoBand(ink_, penWidth_).isIdentity())
        setGuideLook(GuideLook::Warning);
    else
        setGuideLook(GuideLook::Faint);
    update();
}

QString Tablet::hint() const
{
    if (!notice_.isEmpty())
        return notice_;
    if (guideLook_ != GuideLook::Warning)
        return QString();
    QString what;
    if (check_.small)
        what = check_.offCentre ? tr("Drawn small and off centre") : tr("Drawn small");
    else if (check_.large)
        what = check_.offCentre ? tr("Drawn large and off centre") : tr("Drawn large");
    else
        what = tr("Drawn off centre");
    return advice_.isEmpty() ? what : what + QStringLiteral(" — ") + advice_;
}

void Tablet::setAdvice(const QString& advice)
{
    advice_ = advice;
    update();
}

void Tablet::showNotice(const QString& text)
{
    notice_ = text;
    update();
}

void Tablet::setPenWidth(int width)
{
    penWidth_ = width;
    strokeOpen_ = false;
}

void Tablet::setPenColor(const QColor& color)
{
    penColor_ = color;
    strokeOpen_ = false;
}

void Tablet::moveTo(const QPoint& point)
{
    penPosition_ = point;
    strokeOpen_ = false;
}

void Tablet::lineTo(const QPoint& point)
{
    if (image_.isNull())
        ensureImage();
    if (guideLook_ == GuideLook::Whole)
        setGuideLook(GuideLook::Faint);
    // Kept as drawn, so a fit can draw the same lines elsewhere.
    if (!strokeOpen_) {
        strokes_.append(TabletStroke{penColor_, penWidth_, {QPointF(penPosition_)}, QRectF(image_.rect())});
        strokeOpen_ = true;
    }
    strokes_.last().points.append(QPointF(point));
    beforeFit_.reset();
    {
        QPainter painter(&image_);
        preparePenPainter(painter);
        painter.setPen(roundPen(penColor_, penWidth_));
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
    notice_.clear();
    // The guide stays while the user draws, faint, and the last stroke's
    // advice goes: this stroke may mend it.
    setGuideLook(GuideLook::Faint);
    update();
}

void Tablet::penMove(const QPoint& point)
{
    if (drawing_)
        lineTo(point);
}

void Tablet::penUp()
{
    drawing_ = false;
    checkInk();
}

void Tablet::redraw()
{
    image_.fill(Qt::white);
    QPainter painter(&image_);
    preparePenPainter(painter);
    for (const TabletStroke& stroke : strokes_) {
        // Whole pixels: an aliased clip keeps the bitmap black and white.
        const QRect visible(QPoint(qRound(stroke.visible.left()), qRound(stroke.visible.top())),
                            QPoint(qRound(stroke.visible.right()) - 1, qRound(stroke.visible.bottom()) - 1));
        if (visible.isEmpty())
            continue;
        painter.setClipRect(visible);
        painter.setPen(roundPen(stroke.colour, stroke.width));
        // Line by line, as lineTo drew them: the same joins and ends.
        for (qsizetype i = 1; i < stroke.points.size(); ++i)
            painter.drawLine(stroke.points[i - 1], stroke.points[i]);
    }
}

bool Tablet::fit()
{
    if (drawing_ || image_.isNull())
        return false;
    Drawn before{image_, strokes_};
    auto inkAfter = [this, &before](const FitMove& move) {
        auto moved = [&move](const QPointF& p) { return QPointF(move.x(p.x()), move.y(p.y())); };
        strokes_ = before.strokes;
        for (TabletStroke& stroke : strokes_) {
            for (QPointF& point : stroke.points)
                point = moved(point);
            // Ink that was off the tablet stays off: the tablet's old edges
            // move with the strokes and still cut them.
            stroke.visible = QRectF(moved(stroke.visible.topLeft()), moved(stroke.visible.bottomRight()));
        }
        redraw();
        return inkBoxOf(image_);
    };
    bool moved = false;
    try {
        moved = !fitDrawing(inkBoxOf(image_), inkAfter, penWidth_).isIdentity();
    } catch (...) {
        image_ = before.image;
        strokes_ = before.strokes;
        throw;
    }
    if (!moved) {
        image_ = before.image;
        strokes_ = before.strokes;
        return false;
    }
    beforeFit_ = std::move(before);
    strokeOpen_ = false;
    notice_.clear();
    checkInk();
    return true;
}

bool Tablet::undoFit()
{
    if (!beforeFit_ || drawing_)
        return false;
    image_ = beforeFit_->image;
    strokes_ = beforeFit_->strokes;
    beforeFit_.reset();
    strokeOpen_ = false;
    notice_.clear();
    checkInk();
    return true;
}

void Tablet::paintGuide(QPainter& painter) const
{
    // Under the ink, as if printed on the paper: white takes the guide's
    // colour, black stays black.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Cosmetic: one screen pixel thin on a scaled desktop too.
    QPen pen(guideColour(guideLook_), 0);
    pen.setCosmetic(true);
    pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(GuideBox);
    // A small cross where the digit's middle belongs.
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);
    const QPoint middle = GuideBox.topLeft() + QPoint(GuideBox.width() / 2, GuideBox.height() / 2);
    // The upright's halves leave out the middle pixel: multiplied twice,
    // it would come out darker than the rest of the guide.
    painter.drawLine(middle - QPoint(3, 0), middle + QPoint(3, 0));
    painter.drawLine(middle - QPoint(0, 3), middle - QPoint(0, 1));
    painter.drawLine(middle + QPoint(0, 1), middle + QPoint(0, 3));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Tablet::paintHint(QPainter& painter) const
{
    const QString text = hint();
    if (text.isEmpty())
        return;
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    const QRect across = rect().adjusted(4, 0, -4, 0);
    QRect box = painter.fontMetrics().boundingRect(across, flags, text);
    box.setLeft(across.left());
    box.setRight(across.right());
    // Away from the drawing: at the bottom, or at the top when the ink lies low.
    const bool atTop = !ink_.empty() && ink_.centreY() > height() / 2.0;
    box.moveTop(atTop ? 3 : height() - box.height() - 3);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(QRectF(box).adjusted(-2, -1, 2, 1), 3, 3);
    painter.setPen(notice_.isEmpty() ? hintTextColour : noticeTextColour);
    painter.drawText(box, flags, text);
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
    // On the screen only: the sampler reads image_, which never holds them.
    paintGuide(painter);
    paintHint(painter);
}
