#pragma once
// The teach window: asks for each digit in turn on a tablet like the
// recogniser's (same size, pen and guide), keeps every drawing in the
// working folder's samples/, and at Done adapts the folder's weights to all
// the drawings there, showing how many were right before and after.

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "drawingfolder.h"
#include "messageboxes.h"

class QLabel;
class QPushButton;

class Tablet;

class TeachWindow : public QWidget {
    Q_OBJECT
public:
    // Works on the weights and samples of folder; boxes shows errors and
    // asks before restoring (a real one when null).
    explicit TeachWindow(const QString& folder = QStringLiteral("."), int perDigit = 5,
                         std::unique_ptr<MessageBoxes> boxes = nullptr, QWidget* parent = nullptr);
    ~TeachWindow() override;

    Tablet* tablet() const { return tablet_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* redoButton() const { return redo_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* restoreButton() const { return restore_; }
    QString prompt() const;
    QString result() const;

    // The digit asked for now, or -1 when every drawing has been made.
    int digitAsked() const;

private:
    void nextClick();
    void redoClick();
    void doneClick();
    void restoreClick();
    void keepDrawing();
    void showState();
    void showResult(const QString& text);
    void showNotice(const std::string& notice);
    template <class Body> void guarded(Body&& body) noexcept;

    DrawingFolder folder_;
    int perDigit_;
    int made_ = 0;            // drawings made in this window
    QStringList savedPaths_;  // in the order made, for Redo
    std::unique_ptr<MessageBoxes> boxes_;
    Tablet* tablet_;
    QLabel* prompt_;
    QLabel* result_;
    QPushButton* next_;
    QPushButton* redo_;
    QPushButton* done_;
    QPushButton* restore_;
};
