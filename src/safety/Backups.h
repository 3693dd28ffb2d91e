#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Dated copies of the database in a folder of their own: taken through the store's own backup (a
// connection of the backup's own, so it can run on a worker thread while the windows go on), checked,
// written under a temporary name and renamed only when whole, so that a crash at any moment leaves
// the database and every earlier copy as they were. Kept: the last 10, and the newest of each of the
// last 7 days and of each of the last 4 weeks.
namespace Backups {

struct Backup {
    QString path;
    QDateTime taken;  // UTC
    QString reason;   // "daily", "before import" …
    qint64 size = 0;
};

constexpr int KeepLast = 10;
constexpr int KeepDays = 7;
constexpr int KeepWeeks = 4;

// "Contacts 2026-12-07 221530Z before-import.mdb": the time in UTC, then the reason.
QString FileName(const QDateTime& taken, const QString& reason, const QString& suffix);
// The backups in `folder`, newest first; files of other names are none of them.
QList<Backup> List(const QString& folder);
// Of `backups`, those the rule above no longer keeps at `now`.
QList<Backup> Expired(const QList<Backup>& backups, const QDateTime& now);
// Whether a backup was taken on `now`'s day (local time).
bool TakenToday(const QString& folder, const QDateTime& now);

// Takes a backup of the database `connectionText` names into `folder` (made when missing), then
// drops those no longer kept. Throws DataError (nothing new is left in the folder then).
Backup Take(const QString& connectionText, const QString& folder, const QString& reason, const QDateTime& now);
// Whether `file` can be restored; the reason when not (empty: it can).
QString Check(const QString& connectionText, const QString& file);
// Backs the current database up ("before restore"), then replaces it by `file`. Throws DataError
// with the database unchanged.
void Restore(const QString& connectionText, const QString& folder, const QString& file, const QDateTime& now);

}  // namespace Backups
