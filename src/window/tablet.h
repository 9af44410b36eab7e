#pragma once
// The drawing tablet (Image1): a picture control with a canvas. It owns the
// bitmap, the brush, the pen, the pen position, whether a stroke is under
// way and the strokes drawn since it was last blanked, and turns Qt's mouse
// events into the tablet's three mouse events: only a left-button press
// captures the mouse. The window's handlers of those events draw through
// penDown, penMove and penUp. Over the bitmap, on the screen only, it shows
// a guide for where to draw and, when a drawing lies where the weights read
// badly, a line saying so; neither is ever in the bitmap. fit() redraws the
// strokes moved into the guide.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

#include "inkfit.h"
#include "tabletgeometry.h"

class QPainter;

// A stroke as the tablet drew it: lines with a round pen of its colour and
// width from each point to the next, painting only inside visible (the
// tablet's rectangle when it was drawn, moved with the stroke by a fit).
struct TabletStroke {
    QColor colour;
    int width = 1;
    QList<QPointF> points;
    QRectF visible;
};

class Tablet : public QWidget {
    Q_OBJECT
public:
    explicit Tablet(QWidget* parent = nullptr);

    // The bitmap the sampler reads. Null until the canvas is first used;
    // afterwards RGB32 at the widget's size, only ever pure black and white.
    const QImage& image() const { return image_; }

    // Fills the whole bitmap with the brush (solid white), forgets the
    // strokes and shows the guide whole again. Creates the bitmap on first
    // use, and remakes it when the widget's size has changed.
    void fillWithBrush();

    // Puts drawing (a tablet-sized black-and-white picture, as a kept
    // drawing) in the bitmap, with the guide faint over it and the hint as
    // for a drawing just made. It has no strokes, so Fit leaves it as it is.
    void showDrawing(const QImage& drawing);

    // The guide's outline in tablet pixels.
    static constexpr QRect GuideBox{GuideLeft, GuideTop, GuideRight - GuideLeft, GuideBottom - GuideTop};

    // How the guide is shown: whole on a blank tablet, faint over a drawing,
    // in the accent colour, with the hint, over a drawing outside the band
    // the weights read well. It changes as the pen goes down (faint), as it
    // comes up (each of the three, by the ink then on the bitmap), with a
    // fit or its undo, and with fillWithBrush (whole).
    enum class GuideLook { Whole, Faint, Warning };
    Q_ENUM(GuideLook)
    GuideLook guideLook() const { return guideLook_; }
    static QColor guideColour(GuideLook look);

    // The line shown inside the tablet: what is amiss with the drawing and
    // the advice (set by the window: "press F to fit it into the box"), or a
    // notice; empty when none is shown.
    QString hint() const;
    void setAdvice(const QString& advice);
    // Shows text in the hint's place until the pen next goes down or the
    // tablet is blanked.
    void showNotice(const QString& text);

    // The pen: solid, round, plain copy mode; 1 pixel and black at first.
    int penWidth() const { return penWidth_; }
    void setPenWidth(int width);
    QColor penColor() const { return penColor_; }
    void setPenColor(const QColor& color);

    // The pen position, in tablet pixels; lines start from it.
    QPoint penPosition() const { return penPosition_; }
    void moveTo(const QPoint& point);

    // Draws a line with the pen from the pen position to point, clipped at
    // the bitmap's edges, and moves the pen position there.
    void lineTo(const QPoint& point);

    // A stroke: the pen goes down at point in the button's colour (white for
    // the right button, black for any other) and paints nothing yet; a press
    // during a stroke starts it again there. Each penMove while it lasts
    // draws a line to its point; penUp ends it, whichever button went up,
    // and checks the ink against the band.
    void penDown(Qt::MouseButton button, const QPoint& point);
    void penMove(const QPoint& point);
    void penUp();

    // True from penDown to penUp.
    bool drawing() const { return drawing_; }

    // The strokes since the bitmap was last blanked, in the order drawn,
    // black and white ones alike; a press without a line adds none.
    const QList<TabletStroke>& strokes() const { return strokes_; }

    // Redraws the strokes with their pens, their paths moved by
    // fitIntoBand so the ink sits in the middle of the band; what lay
    // outside the tablet stays out. False, and nothing changes, on a blank
    // tablet, during a stroke, or when the ink already sits there.
    bool fit();
    // Puts back the drawing as it was before the last fit, while nothing
    // has been drawn or blanked since; false when there is none.
    bool undoFit();
    bool canUndoFit() const { return beforeFit_.has_value(); }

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
    struct Drawn {
        QImage image;
        QList<TabletStroke> strokes;
    };

    void ensureImage();
    void setGuideLook(GuideLook look);
    void checkInk();
    void redraw();
    void paintGuide(QPainter& painter) const;
    void paintHint(QPainter& painter) const;
    bool reaches(const QPoint& pixel) const;
    void dropStaleCapture(Qt::MouseButtons held);

    QImage image_;
    int penWidth_ = 1;
    QColor penColor_ = Qt::black;
    QPoint penPosition_;
    bool leftCapture_ = false;
    bool drawing_ = false;
    QList<TabletStroke> strokes_;
    bool strokeOpen_ = false;  // the next line continues the last stroke
    std::optional<Drawn> beforeFit_;
    GuideLook guideLook_ = GuideLook::Whole;
    BandCheck check_;
    InkBox ink_;
    QString advice_;
    QString notice_;
};
