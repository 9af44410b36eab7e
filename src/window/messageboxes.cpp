#include "messageboxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "errorboxrules.h"

void QtMessageBoxes::showError(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // A file name may contain '<': never let Qt guess that the text is HTML.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtMessageBoxes::showNotice(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtMessageBoxes::confirm(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close button answer No; only Yes renews the net.
    return box.exec() == QMessageBox::Yes;
}

int QtMessageBoxes::choose(const QString& caption, const QString& text, const QStringList& choices)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString errorBoxCaption()
{
    // QCoreApplication::applicationName() may be set by anyone; the title is
    // made from the executable's own name.
    return QString::fromStdString(
        applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

QString errorBoxMessage(const std::string& message)
{
    return QString::fromStdString(errorBoxText(message));
}

void showErrorBox(MessageBoxes& boxes, const std::string& message) noexcept
{
    try {
        // A grab left in place would keep the box from getting the mouse.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        boxes.showError(errorBoxCaption(), errorBoxMessage(message));
    } catch (...) {
        // Nothing is left to report with; the handler has ended all the same.
    }
}
