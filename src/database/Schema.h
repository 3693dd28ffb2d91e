#pragma once

#include <QString>
#include <QStringList>

// Creates a new Contacts.mdb with the three tables and the six report views. Refuses (throws
// DataError) when the file exists already: an existing database is never touched. With demoData,
// fills about 40 fictional contacts, 5 contact types and a few hundred calls around today.
namespace Schema {
enum class Contents {
    EmptyTables,   // nothing in any table
    DefaultTypes,  // the contact types of DefaultContactTypes(), so the first contact can be saved
    DemoData,      // fictional contacts, their own types and calls
};
void CreateDatabase(const QString& path, Contents contents);
void CreateDatabase(const QString& path, bool demoData);
// The contact types a new database starts with, in the order the type drop-down lists them.
const QStringList& DefaultContactTypes();
// The statement a new database's report query `view` is created with ("CREATE VIEW qryRep2B AS …");
// empty for a name that is none of them.
QString ViewStatement(const QString& view);
// The SQL of a contact's name as the reports list it ("Last, First"), for the table alias `alias`.
QString ListedNameExpression(const QString& alias);
// The letter a contact is filed under, and the list of keys ordering contacts by name within it.
QString LetterExpression(const QString& alias);
QString NameOrderExpression(const QString& alias);
// Column order of Contacts, positions 0..27.
const QStringList& ContactColumns();
}  // namespace Schema
