#pragma once

#include "data/Connection.h"
#include "data/Recordset.h"

#include <QString>

// Where the database lies and how a connection to it is described; the program-wide connection.
namespace Access1 {

// The program folder: the executable's folder unless a test set another one.
QString programFolder();
void setProgramFolder(const QString& folder);  // empty: back to the executable's folder

// The database file the program uses when no server is chosen: the one start-up chose
// (DatabaseLocation), else program folder + "/Contacts.mdb" (the platform's separator).
QString defaultDatabasePath();
// The file start-up chose; empty: back to the one beside the program.
void setDatabasePath(const QString& path);

// The office's database server (a postgresql:// address) the program uses instead of the file;
// empty: the file. Set once at start-up from the settings.
QString server();
void setServer(const QString& uri);
// The password asked for at start-up when the server wants one nobody gave; memory only.
void setServerPassword(const QString& password);

// "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Persist Security Info=False", or the ACE
// provider text when the path's last five characters, lower-cased, are "accdb". The second
// argument is accepted and has no effect. Cannot fail. Without a path and with a server chosen,
// the data source is the server's address.
QString BuildConnectionString(const QString& databasePath = QString(), const QString& unused = QString());

// A new, open connection on the text of BuildConnectionString(); throws DataError.
ConnectionPtr OpenConnection();

}  // namespace Access1

// Program-wide: the connection most recently opened for the shared record sets, and the three
// shared record sets opened by the main window's load.
inline ConnectionPtr cnContacts;
inline RecordsetPtr rsContacts;
inline RecordsetPtr rsCalls;
inline RecordsetPtr rsContactTypes;
