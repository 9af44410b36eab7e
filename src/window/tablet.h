#pragma once
// The drawing tablet (Image1): a picture control with a canvas. It owns the
// bitmap, the brush, the pen, the pen position and whether a stroke is under
// way, and turns Qt's mouse events into the tablet's three mouse events:
// only a left-button press captures the mouse. The window's handlers of
// those events draw through penDown, penMove and penUp. While blank it shows
// a guide for where to draw, on the screen only: the guide is never in the
// bitmap.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "tabletgeometry.h"

class QPainter;

class Tablet : public QWidget {
    Q_OBJECT
public:
    explicit Tablet(QWidget* parent = nullptr);

    // The bitmap the sampler reads. Null until the canvas is first used;
    // afterwards RGB32 at the widget's size, only ever pure black and white.
    const QImage& image() const { return image_; }

    // Fills the whole bitmap with the brush (solid white) and shows the guide
    // again. Creates the bitmap on first use, and remakes it when the
    // widget's size has changed.
    void fillWithBrush();

    // Puts drawing (a tablet-sized black-and-white picture, as a kept
    // drawing) in the bitmap and hides the guide: the tablet shows it again
    // as it was drawn.
    void showDrawing(const QImage& drawing);

    // The guide's outline in tablet pixels.
    static constexpr QRect GuideBox{GuideLeft, GuideTop, GuideRight - GuideLeft, GuideBottom - GuideTop};

    // True while the guide is painted over the bitmap: from creation and
    // each fillWithBrush until the next press on the tablet or line drawn.
    bool guideShown() const { return guideShown_; }

    // The pen: solid, round, plain copy mode; 1 pixel and black at first.
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width) { penWidth_ = width; }
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color) { penColor_ = color; }

    // The pen position, in tablet pixels; lines start from it.
    QPoint penPosition() const { return penPosition_; }
    void moveTo(const QPoint& point) { penPosition_ = point; }

    // Draws a line with the pen from the pen position to point, clipped at
    // the bitmap's edges, and moves the pen position there.
    void lineTo(const QPoint& point);

    // A stroke: the pen goes down at point in the button's colour (white for
    // the right button, black for any other) and paints nothing yet; a press
    // during a stroke starts it again there. Each penMove while it lasts
    // draws a line to its point; penUp ends it, whichever button went up.
    void penDown(Qt::MouseButton button, const QPoint& point);
    void penMove(const QPoint& point);
    void penUp() { drawing_ = false; }

    // True from penDown to penUp.
    bool drawing() const { return drawing_; }

    // True from a left-button press on the tablet to the left button's
    // release: meanwhile every mouse event Qt delivers reaches the tablet,
    // wherever the pointer is.
    bool hasCapture() const { return leftCapture_; }

    // Ends the left-button capture (the handler guard does, before its box).
    void releaseCapture() { leftCapture_ = false; }

signals:
    // Tablet pixels, (0, 0) at the top-left; outside or negative only while
    // the tablet holds the capture (or, for mouseUp, whenever Qt delivers a
    // release to the tablet).
    void mouseDown(Qt::MouseButton button, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ensureImage();
    void hideGuide();
    void paintGuide(QPainter& painter) const;
    bool reaches(const QPoint& pixel) const;
    void dropStaleCapture(Qt::MouseButtons held);

    QImage image_;
    int penWidth_ = 1;
    QColor penColor_ = Qt::black;
    QPoint penPosition_;
    bool leftCapture_ = false;
    bool drawing_ = false;
    bool guideShown_ = true;
};
