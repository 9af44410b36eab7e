#pragma once
// What the recogniser remembers between runs, kept by QSettings in an INI
// file of the user's own: $XDG_CONFIG_HOME/ormiquent/ormiquent.conf, else
// ~/.config/ormiquent/ormiquent.conf. Every key lives in settings.cpp, each
// with its default; a new setting is a getter, a setter and a key there.

#include <memory>

#include <QString>

class QSettings;
class QVariant;

class Settings {
public:
    // The user's own file.
    Settings();
    // The file at path (tests keep theirs apart from the user's).
    explicit Settings(const QString& path);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The outputs view: the ten output lines with their bars, and New Net.
    // Off unless the user left it on.
    bool outputsShown() const;
    void setOutputsShown(bool shown);

    // Where the settings are kept.
    QString fileName() const;

private:
    // Stores value under key at once, so that a crash later keeps it; a
    // file that cannot be written is said on standard error, and the
    // program goes on with the value in memory.
    void store(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> file_;
};
