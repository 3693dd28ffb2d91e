#pragma once

#include <QString>
#include <optional>

class Connection;

// Every contact's stable identity, a UUID, kept in the table ContactUIDs beside Contacts (whose
// column positions stay as they are): written on every export and the same each time; an imported
// card keeps its own; the sync names its cards by it. A contact gets one when it is first exported
// (or synced); deleting the contact deletes it.
namespace ContactUids {

inline const QString Table = QStringLiteral("ContactUIDs");

// The table, as a new database is created with it and as an older one gets it when opened.
QString FileStatement();
QString ServerStatement();

// Whether the database has the table (a server user without the right to create it may lack it).
bool Present(Connection& connection);

// Gives every contact without a UID (or only `contactId`) a new random one. Throws DataError.
void AssignMissing(Connection& connection, std::optional<qint64> contactId = std::nullopt);

// Jet SQL keeping the UID bound as its one value for the contact this connection inserted last; a
// UID another contact has already stays with that one (the new contact gets its own later).
QString KeepImportedStatement(bool server);

}  // namespace ContactUids
