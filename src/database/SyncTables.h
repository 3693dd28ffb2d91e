#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The address-book sync's state, kept in the database so that a restart resumes where it was:
//  - SyncItems: one row per card on the server: its href, ETag and UID, the contact it is
//    (ContactID; NULL once the contact was deleted here, so the sync deletes the card too), the
//    card's fields as last seen (BaseVersion, JSON), the card's properties Telvarin has no field
//    for (KeptProperties, vCard lines) and, while the person has not chosen, the server's values of
//    fields changed differently on both sides (ServerValues, JSON);
//  - SyncState: StateName → StateValue ("Url", "User", "Collection", "SyncToken", "CTag").
// Their column names are their own: the server's SQL translation knows every column by name, so
// none may be a word the program's statements use otherwise (Name, Value, Conflict …).
namespace SyncTables {

inline const QString Items = QStringLiteral("SyncItems");
inline const QString State = QStringLiteral("SyncState");

// The tables, as a new database is created with them and as an older one gets them when opened.
QStringList FileStatements();
QStringList ServerStatements();

// Whether the database has both tables.
bool Present(Connection& connection);

}  // namespace SyncTables
