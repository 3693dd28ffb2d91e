#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The address-book sync's state, kept in the database so that a restart resumes where it was:
//  - SyncItems: one row per card on the server: its href, ETag and UID, the contact it is
//    (ContactID; NULL once the contact was deleted here, so the sync deletes the card too), the
//    last version both sides agreed on (Base, the fields as JSON), the card's properties Telvarin
//    has no field for (Kept, vCard lines) and, while the person has not chosen, the server's values
//    of fields changed differently on both sides (Conflict, JSON);
//  - SyncState: name → value ("Url", "Collection", "SyncToken", "CTag").
namespace SyncTables {

inline const QString Items = QStringLiteral("SyncItems");
inline const QString State = QStringLiteral("SyncState");

// The tables, as a new database is created with them and as an older one gets them when opened.
QStringList FileStatements();
QStringList ServerStatements();

// Whether the database has both tables.
bool Present(Connection& connection);

}  // namespace SyncTables
