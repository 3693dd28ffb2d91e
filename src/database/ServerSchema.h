#pragma once

#include <QString>
#include <QStringList>

// The contacts database on a PostgreSQL server: the same three tables (names, column order,
// relations) and six report views as Contacts.mdb, keys as identity columns, and a trigger that
// tells every running program when contacts change.
namespace ServerSchema {

// Creates the schema on the (empty) database of `uri` in one transaction; with `copyFrom`, copies
// that Contacts.mdb's rows up in the same transaction, keys kept and the key sequences set past
// them. Refuses (DataError AlreadyExists) a database that holds any of the tables already; throws
// DataError for everything else that fails, leaving the database as it was.
void Create(const QString& uri, const QString& copyFrom = QString());

// Brings a database made by an earlier version up to date: adds the indexes it lacks (in order of
// the reports' names). Returns what it did, empty when there was nothing to do. Throws DataError
// when the database holds no Telvarin tables or the server refuses; what was done before stays.
QStringList Upgrade(const QString& uri);

// The statements, for a server with (`icu`) or without the ICU collations.
QStringList Statements(bool icu);
// The triggers that keep the key sequences past keys stored explicitly.
QStringList KeyStatements();

// The report views whose order of empty dates and times changed, each as {name, its statement as
// written now, its statement as an earlier version wrote it}.
struct ViewRevision {
    QString name;
    QString current;
    QString earlier;
};
QList<ViewRevision> ReportOrderRevisions(bool icu);

}  // namespace ServerSchema
