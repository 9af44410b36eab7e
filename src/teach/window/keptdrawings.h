#pragma once
// The kept drawings of one digit, shown small, so that a user can look at
// what Done will learn from and delete a drawing that went wrong. Opened
// from the teach window; the files stay in samples/<digit>/.

#include <QDialog>

#include "drawingfolder.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class MessageBoxes;

class KeptDrawingsDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the drawings of digit in folder; boxes asks before a delete and
    // shows what went wrong.
    KeptDrawingsDialog(const DrawingFolder& folder, int digit, MessageBoxes& boxes, QWidget* parent = nullptr);

    int digit() const;
    void showDigit(int digit);
    QComboBox* digitBox() const { return digitBox_; }
    QListWidget* list() const { return list_; }
    QPushButton* deleteButton() const { return delete_; }

signals:
    // A kept drawing's file was deleted.
    void drawingDeleted(const QString& path);

private:
    void refresh();
    void deleteSelected();

    DrawingFolder folder_;
    MessageBoxes& boxes_;
    QComboBox* digitBox_;
    QLabel* where_;
    QListWidget* list_;
    QPushButton* delete_;
};
