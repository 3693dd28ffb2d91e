/*
 * Reads and writes the backup folder and how long the trash keeps entries, using QSettings under
 * one organization and application name. Settings are opened fresh on each call, so a value
 * written by SetBackupFolder is seen by the next read.
 */
#include "SafetySettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>


namespace SafetySettings {

int TrashKeepDays()
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    bool ok = false;
    const int days = settings.value(QStringLiteral("Trash/KeepDays")).toString().trimmed().toInt(&ok);
    // " 7 " gives 7, while "0", "-3" or "abc" give DefaultKeepDays.
    return ok && days >= 1 ? days : DefaultKeepDays;
}

QString BackupFolder(const QString& database)
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    const QString set = settings.value(QStringLiteral("Backups/Folder")).toString().trimmed();
    if (!set.isEmpty())
        return QDir::cleanPath(set);
    // A postgres address has no folder beside it, so backups go under the user's generic data
    // location.
    if (database.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive))
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("Telvarin/Backups"));
    return QFileInfo(database).absoluteDir().filePath(QStringLiteral("Backups"));
}

void SetBackupFolder(const QString& folder)
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    settings.setValue(QStringLiteral("Backups/Folder"), folder);
}

}  // namespace SafetySettings
