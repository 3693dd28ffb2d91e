#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Connection;

// Deleted contacts kept with their calls (the data layer's trash tables): listed, put back with their
// key, calls and UID, and dropped for good when old or when the trash is emptied.
namespace Trash {

struct Entry {
    qint64 trashId = 0;
    qint64 contactId = 0;
    QString name;     // "First Last" as the list shows it
    QString company;
    QDateTime deletedAt;  // UTC
    qint64 mergedInto = 0;  // the contact it was merged into; 0 for a plain delete
    int calls = 0;
};

// Whether this database keeps deleted contacts.
bool Available(Connection& connection);
// Newest first.
QList<Entry> List(Connection& connection);
// The latest entry of the contact with this key.
std::optional<qint64> LatestEntry(Connection& connection, qint64 contactId);
// Puts the entry's contact back under its own key, with its UID and calls (a call merged into another
// contact moves back; a call whose key another call took meanwhile gets a new one), and removes the
// entry; a contact type deleted meanwhile is left empty. Returns the contact's key. Throws DataError
// (nothing changed) when the entry is gone or the key is in use. `inTransaction`: the caller holds one.
qint64 Restore(Connection& connection, qint64 trashId, bool inTransaction = false);
// Drops entries for good.
void Forget(Connection& connection, const QList<qint64>& trashIds);
// Drops entries older than `keepDays` days before `now`; how many.
int Purge(Connection& connection, int keepDays, const QDateTime& now);
// Drops every entry; how many.
int Empty(Connection& connection);

}  // namespace Trash
