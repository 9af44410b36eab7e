#pragma once
// Shared pieces of the window tests: recording message boxes, a temporary
// working directory, and a mouse that goes through Qt's real routing.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWindow>

#include <cstring>
#include <string>

#include "messageboxes.h"
#include "tablet.h"
#include "tempdir.h"
#include "uMain.h"

// Records every box instead of showing it; confirm() answers `answer`,
// choose() `choice`.
class FakeBoxes : public MessageBoxes {
public:
    struct Box {
        QString caption;
        QString text;
    };
    void showError(const QString& caption, const QString& text) override
    {
        errors.append({caption, text});
    }
    void showNotice(const QString& caption, const QString& text) override
    {
        notices.append({caption, text});
    }
    bool confirm(const QString& caption, const QString& text) override
    {
        questions.append({caption, text});
        return answer;
    }
    int choose(const QString& caption, const QString& text, const QStringList& offered) override
    {
        questions.append({caption, text});
        choices.append(offered);
        return choice;
    }
    QList<Box> errors;
    QList<Box> notices;
    QList<Box> questions;
    bool answer = true;
    QList<QStringList> choices;  // what each choose() offered
    int choice = 0;              // its answer: an index, or -1 for Cancel
};

// A fresh temporary directory, the current one for its lifetime; its paths
// as Qt takes them.
class WorkingDirectory {
public:
    WorkingDirectory() { QVERIFY2(dir_.valid(), "no temporary directory"); }
    QString path() const { return QString::fromStdString(dir_.path()); }
    QString file(const QString& name) const { return QString::fromStdString(dir_.file(name.toStdString())); }

private:
    TempDir dir_{TempDir::Current::Entered};
};

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// A weight file image: header, then the weights as little-endian doubles.
inline QByteArray weightFile(qint32 header, const TFloats& weights)
{
    QByteArray bytes(4 + 8 * int(weights.size()), '\0');
    std::memcpy(bytes.data(), &header, 4);  // x86-64 and friends: little-endian
    std::memcpy(bytes.data() + 4, weights.data(), 8 * weights.size());
    return bytes;
}

// The distinct colours of an image, as 0xRRGGBB.
inline QSet<QRgb> coloursOf(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y) & 0xFFFFFF);
    return colours;
}

inline bool isBlack(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; }
inline bool isWhite(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

// Mouse events through the window's real routing, Qt's automatic grab
// included, with the held buttons carried on every move as a real drag does.
// Points are in tablet pixels (logical), relative to Image1's top-left.
// Whole points go through QTest's window events, the way the platform's
// input arrives. QTest knows whole pixels only; a fractional point (a scaled
// desktop's pointer) goes to the same window as the event the platform would
// make of it, so it takes the same routing and grab.
class Mouse {
public:
    // Strokes on target, a widget inside top (the window events go to).
    Mouse(QWidget& top, QWidget& target) : top_(top), target_(target) {}
    explicit Mouse(TForm1& form) : Mouse(form, *form.Image1) {}
    ~Mouse()
    {
        // Never leak a held button into the next test.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held_ & b)
                release(b, QPointF(-50, -50));
    }
    void press(Qt::MouseButton button, QPointF at)
    {
        held_ |= button;
        send(QEvent::MouseButtonPress, button, at);
    }
    void move(QPointF to) { send(QEvent::MouseMove, Qt::NoButton, to); }
    void release(Qt::MouseButton button, QPointF at)
    {
        held_ &= ~Qt::MouseButtons(button);
        send(QEvent::MouseButtonRelease, button, at);
    }
    // A stroke: press at the first point, move through the others, release.
    void stroke(Qt::MouseButton button, const QList<QPointF>& points)
    {
        press(button, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            move(points[i]);
        release(button, points.last());
    }

private:
    void send(QEvent::Type type, Qt::MouseButton button, QPointF at)
    {
        QWindow* window = top_.windowHandle();
        const QPointF local = QPointF(target_.mapTo(&top_, QPoint(0, 0))) + at;
        const QPoint whole = local.toPoint();
        if (QPointF(whole) == local) {
            // QTest's own list of held buttons goes with its moves.
            switch (type) {
            case QEvent::MouseButtonPress: QTest::mousePress(window, button, {}, whole); break;
            case QEvent::MouseButtonRelease: QTest::mouseRelease(window, button, {}, whole); break;
            default: QTest::mouseMove(window, whole); break;
            }
            return;
        }
        QMouseEvent event(type, local, local, window->mapToGlobal(local), button, held_,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
        QCoreApplication::processEvents();
    }

    QWidget& top_;
    QWidget& target_;
    Qt::MouseButtons held_;
};

// Shows the form and waits until it is exposed, so events route to it.
inline bool showAndWait(TForm1& form)
{
    form.show();
    return QTest::qWaitForWindowExposed(&form);
}
