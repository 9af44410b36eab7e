#pragma once
// The teach window: asks for each digit in turn on a tablet like the
// recogniser's (same size, pen and guide), keeps every drawing in the
// working folder's samples/, and at Done adapts the folder's weights to all
// the drawings there, showing how many were right before and after. It
// counts the drawings kept before, shows them (Kept drawings), warns while
// the recogniser runs in the folder, and puts back either set of weights
// teaching keeps.

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "drawingfolder.h"
#include "messageboxes.h"

class QLabel;
class QPushButton;

class KeptDrawingsDialog;
class Tablet;

class TeachWindow : public QWidget {
    Q_OBJECT
public:
    // Works on the weights and samples of folder; boxes shows errors and
    // asks before restoring (a real one when null).
    explicit TeachWindow(const QString& folder = QStringLiteral("."), int perDigit = 5,
                         std::unique_ptr<MessageBoxes> boxes = nullptr, QWidget* parent = nullptr);
    ~TeachWindow() override;

    // The folder of the weights the program ships, so that Restore can tell
    // them from weights the folder held of its own before the first teaching.
    void setDefaultWeightsFolder(const QString& folder);

    Tablet* tablet() const { return tablet_; }
    QPushButton* nextButton() const { return next_; }
    // "Clear" while the tablet holds a drawing, else "Back": the last kept
    // drawing back on the tablet, asked for again.
    QPushButton* backButton() const { return back_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* keptButton() const { return kept_; }
    QPushButton* restoreButton() const { return restore_; }
    QString prompt() const;
    QString result() const;
    // What stands in the way of Done (the recogniser running here), or "".
    QString warning() const;
    // The open Kept drawings dialog, or null.
    KeptDrawingsDialog* keptDrawings() const { return keptDialog_; }

    // The digit asked for now, or -1 when every drawing has been made.
    int digitAsked() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void nextClick();
    void backClick();
    void doneClick();
    void keptClick();
    void restoreClick();
    void keepDrawing();
    void drawingDeleted(const QString& path);
    void showState();
    void showButtons();
    void showResult(const QString& text);
    void showNotice(const std::string& notice);
    int keptBefore(int digit) const;
    template <class Body> void guarded(Body&& body) noexcept;

    DrawingFolder folder_;
    QString defaultWeights_;
    int perDigit_;
    int made_ = 0;            // drawings made in this window
    QStringList savedPaths_;  // one a drawing made, "" once deleted; for Back
    bool taught_ = false;     // Done has taught since the last drawing kept
    std::unique_ptr<MessageBoxes> boxes_;
    Tablet* tablet_;
    QLabel* prompt_;
    QLabel* warning_;
    QLabel* result_;
    QPushButton* next_;
    QPushButton* back_;
    QPushButton* done_;
    QPushButton* kept_;
    QPushButton* restore_;
    KeptDrawingsDialog* keptDialog_ = nullptr;
};
