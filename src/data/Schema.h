#pragma once

#include <QString>
#include <QStringList>

// Creates a new Contacts.mdb with the three tables and the six report views. Refuses (throws
// DataError) when the file exists already: an existing database is never touched. With demoData,
// fills about 40 fictional contacts, 5 contact types and a few hundred calls around today.
namespace Schema {
void CreateDatabase(const QString& path, bool demoData);
// Column order of Contacts, positions 0..27.
const QStringList& ContactColumns();
}  // namespace Schema
