#pragma once
// The recogniser's main window TForm1 with the neuron bank's life, the grid
// sampler, the commands and the tablet's handlers. Every handler runs inside
// the windows' one guard (handlerguard.h), so no exception reaches Qt's event
// loop.

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "bank.h"
#include "folderlock.h"
#include "messageboxes.h"
#include "sampler.h"
#include "training.h"
#include "uNeuro.h"
#include "ui_uMain.h"

class QMenu;
class Settings;
class TForm1;

// The open window's bank: neuron n answers for digit n and keeps its weights
// in the file weightFileName(n) of the current directory. FormCreate makes
// it, FormDestroy saves and frees it; one window at a time uses it.
extern std::unique_ptr<NeuronBank> Bank;

// Neyrons[n] is neuron n of Bank, or nullptr while there is no bank.
struct TNeyrons {
    TNeyron* operator[](int n) const { return Bank ? &(*Bank)[n] : nullptr; }
};
extern const TNeyrons Neyrons;

// Drawing reads as true from a button press on the tablet to a button
// release on it. The tablet keeps that state with its stroke; the form's
// field only reads it.
struct TDrawing {
    const TForm1* form;
    operator bool() const;
};

class TForm1 : public QWidget, public Ui_TForm1 {
    Q_OBJECT
public:
    // Builds the layout of uMain.ui, then runs FormCreate. boxes answers the
    // error and confirmation boxes (not owned; nullptr: real QMessageBoxes).
    explicit TForm1(MessageBoxes* boxes = nullptr, QWidget* parent = nullptr);
    // Runs FormDestroy: the bank is saved and freed.
    ~TForm1() override;

    // The popup menu of ListBox1 with MustBeOne1 and MustBeNotOne1.
    QMenu* PopupMenu1 = nullptr;
    const TDrawing Drawing{this};
    // The last sampling, column by column: Samples[j * 20 + k] is column j,
    // row k, each 0..10.
    TSamples Samples{};

    // Start-up: finish or undo a change of the weights that a kill cut off
    // (and say which), hold the folder, clear leftovers of interrupted saves,
    // fill the bank and load the weight files, blank the tablet, widen the
    // pen to 16, empty Edit1. A file that exists but cannot be loaded is
    // reported; its neuron stays fresh and its file is kept. A folder that
    // another program keeps changing is reported, and nothing is saved then.
    void FormCreate();
    // Shut-down: save every neuron to its file and free it. A neuron whose file
    // failed to load is saved only if it was trained or re-randomised since.
    // Every failed save is reported; the others are still saved.
    void FormDestroy();

    // The tablet's mouse events, in tablet pixels: the tablet's stroke.
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);

    void Button1Click();        // Clear
    void Button2Click();        // Response
    void Button3Click();        // New Net, after a Yes
    void MustBeOne1Click();     // train the selected neuron toward +1
    void MustBeNotOne1Click();  // train the selected neuron toward -1

    // Samples from the tablet's bitmap, by the model's SampleGrid.
    void SampleImage();

    // The outputs view: ListBox1 with a bar beside each output line, and
    // Button3, where the layout puts them. Off at creation, as the layout
    // has them; the window keeps its size either way. F9 toggles it.
    bool outputsShown() const;
    void setOutputsShown(bool shown);
    // Keeps the outputs view in settings (not owned; nullptr: nowhere):
    // shown now if it was left on, and every toggle by its key stored.
    void rememberIn(Settings* settings);

    // The answer line's menu item that empties it; the line's undo brings
    // the answers back.
    void clearAnswers();

    // The decimal separator of the output lines (UTF-8), from locale().
    const std::string& decimalSeparator() const { return decimalSeparator_; }
    // The most repetitions one training command runs before it gives up.
    void setTrainingBound(std::int64_t bound) { trainingBound_ = bound; }

signals:
    // The user has closed the window: the program's loop should end.
    void closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return presses Response unless the answer line has the focus,
    // Escape clears the tablet, F9 toggles the outputs view, the Menu key
    // and Shift+F10 open the focused control's context menu. They come
    // here when the control with the focus leaves them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <class Body>
    void guarded(Body&& body) noexcept;
    void train(std::int32_t target);
    void readDecimalSeparator();
    void showPopupMenu(const QPoint& position);
    void showAnswerLineMenu(const QPoint& position);
    void openContextMenuByKey();
    int selectedLine() const;

    std::unique_ptr<MessageBoxes> ownBoxes_;
    MessageBoxes* boxes_ = nullptr;
    // The folder held shared from FormCreate until the saves of FormDestroy
    // are done: replacing the weights meanwhile would be undone by them.
    std::unique_ptr<FolderLock> running_;
    std::string decimalSeparator_ = ".";
    std::int64_t trainingBound_ = DefaultTrainingBound;
    Settings* settings_ = nullptr;
};
