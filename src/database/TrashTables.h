#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Where a deleted contact goes with its calls, its UID and its key: TrashContacts (one row per deletion,
// the contact's columns as they were, when, and the contact it was merged into) and TrashCalls (its
// calls, keys included). A trigger on Contacts fills them before any delete, whoever deletes, so the
// delete itself and everything that reads Contacts stay as they were; only emptying the trash is final.
namespace TrashTables {

inline const QString Contacts = QStringLiteral("TrashContacts");
inline const QString Calls = QStringLiteral("TrashCalls");
inline const QString Trigger = QStringLiteral("ContactsToTrash");

// The tables and the trigger, as a new database is created with them and as an older one gets them
// when opened (every statement may run again on a database that has them).
QStringList FileStatements();
QStringList ServerStatements();

// Whether the database keeps deleted contacts (its trigger is there).
bool Present(Connection& connection);

}  // namespace TrashTables
