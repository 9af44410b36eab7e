/*
 * Keeps the recogniser's settings in one QSettings held by file_: the user's NativeFormat file, or
 * an INI file at a given path; setOutputsShown writes through store, which syncs to disk at once.
 */
#include "settings.h"

#include <QSettings>
#include <QVariant>

namespace {

// The keys, and the INI file's look: [window] outputsShown=true
const QString outputsShownKey = QStringLiteral("window/outputsShown");

} // namespace

Settings::Settings()
    : file_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("ormiquent"), QStringLiteral("ormiquent")))
{
}

Settings::Settings(const QString& path)
    : file_(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

// Defaulted here, where QSettings is a complete type, so the unique_ptr can delete it.
Settings::~Settings() = default;

bool Settings::outputsShown() const
{
    return file_->value(outputsShownKey, false).toBool();
}

void Settings::setOutputsShown(bool shown)
{
    store(outputsShownKey, shown);
}

QString Settings::fileName() const
{
    return file_->fileName();
}

void Settings::store(const QString& key, const QVariant& value)
{
    file_->setValue(key, value);
    file_->sync();
    // The status reports the sync just done, so a failed write is caught here.
    if (file_->status() != QSettings::NoError)
        qWarning("Ormiquent: cannot keep the settings in %s; they last until the window closes",
                 qPrintable(file_->fileName()));
}
