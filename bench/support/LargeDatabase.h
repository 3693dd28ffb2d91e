#pragma once

#include <QString>

// Creates folder/Contacts.mdb with the program's schema and `contacts` contacts (every column
// filled the way people fill them: some empty, some non-ASCII, phones typed both ways) and
// `callsTotal` calls spread over them and the last two years. Deterministic; one transaction.
// Returns the path. Throws DataError, also when the file exists already.
QString MakeLargeDatabase(const QString& folder, int contacts, int callsTotal);
