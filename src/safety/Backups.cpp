/*
 * Keeps dated copies of the database in a folder and puts the retention rule into effect. Each
 * copy's UTC time and a slug of its reason are written into its file name, so List rebuilds the
 * set from the folder alone. Take and Restore both go through takeOnly, which has the backend
 * write to a ".partial" name and renames the file only once it is complete. They then call prune,
 * which passes a fresh List to Expired and deletes what the rule drops. Restore checks the file
 * first, takes a "before restore" copy, restores, and prunes last.
 */
#include "Backups.h"

#include "data/Backend.h"
#include "data/Connection.h"
#include "data/DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// Shared by FileName and List, so a stamp one writes the other parses back; it has seconds but no
// zone, and the "Z" around it is literal text.
const QString kStamp = QStringLiteral("yyyy-MM-dd HHmmss");

// Example: "Before Import!" is lowered to "before import!", each run of other characters becomes
// one dash ("before-import-"), and the trailing dash is chopped, giving "before-import".
QString slug(const QString& reason)
{
    QString text;
    for (const QChar c : reason.trimmed().toLower()) {
        if (c.isLetterOrNumber())
            text += c;
        else if (!text.endsWith(u'-'))
            text += u'-';
    }
    while (text.endsWith(u'-'))
        text.chop(1);
    // The 40-character cut comes after the trailing dashes are chopped. A reason of only
    // punctuation, such as "!!!", leaves nothing and becomes "manual".
    return text.left(40).isEmpty() ? QStringLiteral("manual") : text.left(40);
}

// Every database operation here opens its own connection from the connection text and does not use
// a connection the caller holds.
ConnectionPtr openOwn(const QString& connectionText)
{
    auto connection = std::make_shared<Connection>();
    connection->open(connectionText);
    return connection;
}

}  // namespace

namespace Backups {

QString FileName(const QDateTime& taken, const QString& reason, const QString& suffix)
{
    // With taken 2026-12-07 22:15:30 UTC, reason "Before import" and suffix ".mdb" this gives
    // "Contacts 2026-12-07 221530Z before-import.mdb". List only sees suffixes ".mdb" and ".dump".
    return QStringLiteral("Contacts %1Z %2%3").arg(taken.toUTC().toString(kStamp), slug(reason), suffix);
}

QList<Backup> List(const QString& folder)
{
    // The optional "-n" after the Z is the counter takeOnly adds when a name is already taken. A
    // ".partial" file never matches because of the required extension.
    static const QRegularExpression pattern(
        QStringLiteral("^Contacts (\\d{4}-\\d{2}-\\d{2} \\d{6})Z(?:-\\d+)? ([\\p{L}\\p{N}-]+)\\.(mdb|dump)$"));
    QList<Backup> backups;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QRegularExpressionMatch match = pattern.match(file.fileName());
        if (!match.hasMatch())
            continue;
        QDateTime taken = QDateTime::fromString(match.captured(1), kStamp);
        // fromString reads the digits without a zone, so setTimeSpec labels them as UTC instead of
        // converting them. An impossible date, such as month 13, is then skipped.
        taken.setTimeSpec(Qt::UTC);
        if (!taken.isValid())
            continue;
        // The reason is turned back from its slug: "before-import" becomes "before import".
        backups.append({file.absoluteFilePath(), taken, match.captured(2).replace(u'-', u' '), file.size()});
    }
    // Newest first. Within one second a counter name sorts ahead of the plain one, because '-' is
    // greater than the space after the Z.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const Backup& a, const Backup& b) { return a.taken > b.taken || (a.taken == b.taken && a.path > b.path); });
    return backups;
}

QList<Backup> Expired(const QList<Backup>& backups, const QDateTime& now)
{
    // A copy is sorted newest first, so the first backup seen for a day or week is its newest. The
    // result keeps the caller's order.
    QList<Backup> sorted = backups;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Backup& a, const Backup& b) { return a.taken > b.taken; });
    const QDate today = now.toLocalTime().date();
    QSet<QString> kept;
    QSet<qint64> days;
    QSet<qint64> weeks;
    for (int i = 0; i < sorted.size(); ++i) {
        const Backup& backup = sorted[i];
        const QDate day = backup.taken.toLocalTime().date();
        // With today a Wednesday, a backup from the Sunday before has age 3 and week 1, because
        // its Monday lies 7 days before today's Monday. A future backup gets a negative age and
        // week, so only the KeepLast rule can keep it.
        const qint64 age = day.daysTo(today);
        // Weeks counted back from today's, Monday to Sunday.
        const qint64 week = (today.toJulianDay() - today.dayOfWeek() + 1 - (day.toJulianDay() - day.dayOfWeek() + 1)) / 7;
        // The first KeepLast in sorted order are kept whatever their dates.
        bool keep = i < KeepLast;
        if (age >= 0 && age < KeepDays && !days.contains(age)) {
            days.insert(age);
            keep = true;
        }
        if (week >= 0 && week < KeepWeeks && !weeks.contains(week)) {
            weeks.insert(week);
            keep = true;
        }
        // Kept backups are remembered by path so the last pass can keep the input order.
        if (keep)
            kept.insert(backup.path);
    }
    QList<Backup> expired;
    for (const Backup& backup : backups)
        if (!kept.contains(backup.path))
            expired.append(backup);
    return expired;
}

// Only files that List recognises count, and they are compared by local calendar date.
bool TakenToday(const QString& folder, const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    const QList<Backup> backups = List(folder);
    return std::any_of(backups.begin(), backups.end(),
                       [&](const Backup& backup) { return backup.taken.toLocalTime().date() == today; });
}

namespace {

Backup takeOnly(const QString& connectionText, const QString& folder, const QString& reason, const QDateTime& now)
{
    // This fails before any connection is opened.
    if (!QDir().mkpath(folder))
        throw DataError(DataErrors::Store, QStringLiteral("The backup folder '%1' cannot be made.").arg(folder));
    const ConnectionPtr connection = openOwn(connectionText);
    Backend& backend = connection->backend();
    const QDir dir(folder);
    // What a backup cut short by a crash left behind (not one another backup is writing now).
    for (const QFileInfo& partial : dir.entryInfoList({QStringLiteral("*.partial")}, QDir::Files))
        if (partial.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(partial.absoluteFilePath());
    // For the same second and reason, the next free name becomes "…221530Z-2 before-import.mdb",
    // then "-3", and so on.
    QString name = FileName(now, reason, backend.backupSuffix());
    for (int n = 2; QFile::exists(dir.filePath(name)); ++n)
        name = FileName(now, reason, backend.backupSuffix())
                   .replace(QStringLiteral("Z "), QStringLiteral("Z-%1 ").arg(n));
    const QString target = dir.filePath(name);
    const QString partial = target + QStringLiteral(".partial");
    // If the backend throws here, the partial file stays behind. A later take removes it once it
    // is more than an hour old.
    backend.backupTo(partial);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw DataError(DataErrors::Store, QStringLiteral("The backup '%1' could not be stored.").arg(target));
    }
    // Built from the arguments, not read back, so `taken` keeps `now`'s milliseconds where List
    // would give whole seconds.
    return {target, now.toUTC(), slug(reason).replace(u'-', u' '), QFileInfo(target).size()};
}

void prune(const QString& folder, const QDateTime& now)
{
    // The listing is fresh, so a backup just taken counts toward KeepLast and today's slot.
    for (const Backup& old : Expired(List(folder), now))
        QFile::remove(old.path);
}

}  // namespace

Backup Take(const QString& connectionText, const QString& folder, const QString& reason, const QDateTime& now)
{
    const Backup taken = takeOnly(connectionText, folder, reason, now);
    prune(folder, now);
    return taken;
}

QString Check(const QString& connectionText, const QString& file)
{
    const ConnectionPtr connection = openOwn(connectionText);
    return connection->backend().checkBackup(file);
}

void Restore(const QString& connectionText, const QString& folder, const QString& file, const QDateTime& now)
{
    const ConnectionPtr connection = openOwn(connectionText);
    const QString problem = connection->backend().checkBackup(file);
    // A file that fails the check throws before anything is written, not even the before-restore
    // copy.
    if (!problem.isEmpty())
        throw DataError(DataErrors::NotADatabase,
                        QStringLiteral("'%1' cannot be restored: %2. Nothing was changed.").arg(file, problem));
    // The copy being restored may be one the new backup pushes out of the kept ones: pruned after.
    takeOnly(connectionText, folder, QStringLiteral("before restore"), now);
    connection->backend().restoreFrom(file);
    prune(folder, now);
}

}  // namespace Backups
