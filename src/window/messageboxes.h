#pragma once
// The window's modal boxes behind one seam, so that tests answer them with
// a recording fake and never block on a real box.

#include <string>

#include <QString>
#include <QStringList>

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // The standard error box: error icon, one OK button, caption and text as
    // given (plain text), application-modal, owned by the active window.
    // Returns when the user has closed it.
    virtual void showError(const QString& caption, const QString& text) = 0;

    // A box that tells something the user should know, not an error: an
    // information icon, one OK button, otherwise as showError.
    virtual void showNotice(const QString& caption, const QString& text) = 0;

    // A Yes/No box with no icon and Yes as the default button, modal, owned
    // by the active window. True only when the answer is Yes.
    virtual bool confirm(const QString& caption, const QString& text) = 0;

    // A box that offers choices as buttons, in the order given, the first
    // the default, and Cancel; modal, owned by the active window. Returns the
    // index of the choice, or -1 for Cancel, Escape or the close button.
    virtual int choose(const QString& caption, const QString& text, const QStringList& choices) = 0;
};

// The real boxes, made with QMessageBox.
class QtMessageBoxes final : public MessageBoxes {
public:
    void showError(const QString& caption, const QString& text) override;
    void showNotice(const QString& caption, const QString& text) override;
    bool confirm(const QString& caption, const QString& text) override;
    int choose(const QString& caption, const QString& text, const QStringList& choices) override;
};

// The error box's caption: the application title made from the running
// executable's file name ("/usr/bin/Ormiquent" gives "Ormiquent").
QString errorBoxCaption();

// The error box's text for message: a full stop appended when the rule of
// the standard error display asks for one.
QString errorBoxMessage(const std::string& message);

// The standard error display: releases any explicit mouse grab, then shows
// message in the error box through boxes. Never throws.
void showErrorBox(MessageBoxes& boxes, const std::string& message) noexcept;
