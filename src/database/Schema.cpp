/*
 * Produces the SQL that lays out a new contacts file, and creates such a file. schemaStatements
 * lists tables, indexes and report views in dependency order, together with the ContactUids,
 * SyncTables and TelephonyTables statements. The views are assembled from the letter, listedName
 * and nameOrder expressions, which the Schema functions also hand to other code so it can filter
 * and sort exactly as the views do. CreateDatabase builds the file under a temporary name in the
 * target folder, runs everything in one transaction, switches it to WAL and then renames it into
 * place; on failure the temporary file and its companions are deleted.
 */
#include "Schema.h"

#include "ContactUids.h"
#include "SyncTables.h"
#include "TrashTables.h"
#include "DemoData.h"
#include "TelephonyTables.h"
#include "data/DataError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>

namespace {

// Positions 0..9 are read by position by the contact list; the rest only by name.
const QStringList kContactColumns = {"ContactID",        "FirstName",
                                     "LastName",         "Title",
                                     "Address",          "City",
                                     "StateOrProvince",  "PostalCode",
                                     "Region",           "Country",
                                     "CompanyName",      "Dear",
                                     "EmailName",        "ContactTypeID",
                                     "WorkPhone",        "WorkExtension",
                                     "HomePhone",        "MobilePhone",
                                     "FaxNumber",        "Notes",
                                     "ReferredBy",       "MaritalStatus",
                                     "Hometown",         "SpouseName",
                                     "Birthdate",        "ContactsInterests",
                                     "SpousesInterests", "ChildrenNames"};

// Every column not named here is TEXT. AUTOINCREMENT keeps SQLite from handing out the key of a
// deleted contact again. The REFERENCES clause needs "Contact Types" to exist before Contacts.
QString contactColumnType(const QString& column)
{
    if (column == QLatin1String("ContactID"))
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (column == QLatin1String("ContactTypeID"))
        // RESTRICT: a type still used by contacts cannot go; the data layer says by how many.
        return QStringLiteral("INTEGER REFERENCES \"Contact Types\"(ContactTypeID) ON DELETE RESTRICT");
    if (column == QLatin1String("Birthdate"))
        return QStringLiteral("DATE");
    return QStringLiteral("TEXT");
}

// Initial letter of the name a contact is filed under: last name, or first name when there is
// none; '#' for a contact with neither. `upper` folds every alphabet on the program's connections.
QString letter(const QString& c)
{
    // nullif turns a blank name into NULL so that coalesce passes over it. LastName "  smith"
    // gives "S". LastName "  " with FirstName "ann" gives "A". Both blank or NULL give "#".
    return QStringLiteral(
               "upper(substr(coalesce(nullif(trim(%1.LastName), ''), nullif(trim(%1.FirstName), ''), "
               "'#'), 1, 1))")
        .arg(c);
}

// "Last, First"; a missing part leaves no stray comma.
QString listedName(const QString& c)
{
    // Both parts are trimmed: "Smith" and "Ann" give "Smith, Ann", "Smith" alone gives "Smith",
    // and neither gives an empty string, never NULL.
    return QStringLiteral(
               "CASE WHEN nullif(trim(%1.LastName), '') IS NOT NULL AND nullif(trim(%1.FirstName), '') "
               "IS NOT NULL THEN trim(%1.LastName) || ', ' || trim(%1.FirstName) ELSE "
               "coalesce(nullif(trim(%1.LastName), ''), nullif(trim(%1.FirstName), ''), '') END")
        .arg(c);
}

QString nameOrder(const QString& c)
{
    // Three ORDER BY keys: the filed-under name (last, else first), the first name, then
    // ContactID, which makes the order total so equal names always come out the same way. A blank
    // LastName counts as missing here, but a blank FirstName only as empty. ContactSortKeys in
    // ReportOrder computes these keys outside the store, so the two change together.
    return QStringLiteral(
               "upper(coalesce(nullif(trim(%1.LastName), ''), trim(%1.FirstName), '')) COLLATE NOCASE, "
               "upper(coalesce(trim(%1.FirstName), '')) COLLATE NOCASE, %1.ContactID")
        .arg(c);
}

// Monday to Sunday of the week holding today, local time.
const QString kThisWeek = QStringLiteral(
    "k.CallDate BETWEEN date('now', 'localtime', 'weekday 0', '-6 days') AND date('now', 'localtime', 'weekday 0')");

// Sorted as the drop-down sorts them, so keys and list order agree.
const QStringList kDefaultTypes = {"Colleague", "Customer", "Personal", "Prospect", "Supplier"};

// "Contact Types" precedes Contacts, and Contacts precedes Calls, because each references the one
// before; the views follow the tables they read. Each report view sorts FirstLetter with NOCASE
// and then plainly, giving a fixed order even for letters NOCASE calls equal. Reports 2 inner-join
// Calls to Contacts, so only contacts with calls appear. Reports 3 keep this week's calls and LEFT
// JOIN the contact, so a call without a matching contact still lists, with an empty name.
QStringList schemaStatements()
{
    // The columns are built in kContactColumns order, so the table's positions are those
    // ContactColumns() reports.
    QStringList columns;
    for (const QString& column : kContactColumns)
        columns.append(QStringLiteral("    %1 %2").arg(column, contactColumnType(column)));
    QStringList statements = {
        QStringLiteral("CREATE TABLE \"Contact Types\" (\n"
                       "    ContactTypeID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                       "    ContactType TEXT COLLATE NOCASE\n)"),
        QStringLiteral("CREATE TABLE Contacts (\n%1\n)").arg(columns.join(QStringLiteral(",\n"))),
        QStringLiteral("CREATE TABLE Calls (\n"
                       "    CallID INTEGER PRIMARY KEY,\n"
                       "    ContactID INTEGER REFERENCES Contacts(ContactID) ON DELETE CASCADE,\n"
                       "    CallDate DATE,\n"
                       "    CallTime TIME,\n"
                       "    Subject TEXT,\n"
                       "    Notes TEXT\n)"),
        QStringLiteral("CREATE INDEX CallsByContact ON Calls(ContactID)"),
        QStringLiteral("CREATE INDEX ContactsByType ON Contacts(ContactTypeID)"),
        QStringLiteral("CREATE INDEX CallsByDate ON Calls(CallDate)"),
        ContactUids::FileStatement(),
        SyncTables::FileStatements()[0],
        SyncTables::FileStatements()[1],

        QStringLiteral("CREATE VIEW qryRep1A AS\n"
                       "SELECT DISTINCT %1 AS FirstLetter, %1 AS ContactType\n"
                       "FROM Contacts AS c\n"
                       "ORDER BY FirstLetter COLLATE NOCASE, FirstLetter")
            .arg(letter("c")),
        QStringLiteral("CREATE VIEW qryRep1B AS\n"
                       "SELECT %1 AS FirstLetter, %2 AS fld01, c.CompanyName AS CompanyName, c.Title AS Title,\n"
                       "       c.WorkPhone AS WorkPhone, c.WorkExtension AS WorkExtension, c.FaxNumber AS FaxNumber,\n"
                       "       c.ContactID AS ContactID\n"
                       "FROM Contacts AS c\n"
                       "ORDER BY FirstLetter COLLATE NOCASE, FirstLetter, %3")
            .arg(letter("c"), listedName("c"), nameOrder("c")),
        QStringLiteral("CREATE VIEW qryRep2A AS\n"
                       "SELECT DISTINCT %1 AS FirstLetter\n"
                       "FROM Calls AS k JOIN Contacts AS c ON c.ContactID = k.ContactID\n"
                       "ORDER BY FirstLetter COLLATE NOCASE, FirstLetter")
            .arg(letter("c")),
        QStringLiteral("CREATE VIEW qryRep2B AS\n"
                       "SELECT %1 AS FirstLetter, %2 AS fld01, k.CallDate AS CallDate, k.CallTime AS CallTime,\n"
                       "       k.Subject AS Subject, k.Notes AS Notes, c.ContactID AS ContactID\n"
                       "FROM Calls AS k JOIN Contacts AS c ON c.ContactID = k.ContactID\n"
                       "ORDER BY FirstLetter COLLATE NOCASE, FirstLetter, %3, k.CallDate, k.CallTime, k.CallID")
            .arg(letter("c"), listedName("c"), nameOrder("c")),
        QStringLiteral("CREATE VIEW qryRep3A AS\n"
                       "SELECT DISTINCT k.CallDate AS CallDate\n"
                       "FROM Calls AS k\n"
                       "WHERE %1\n"
                       "ORDER BY CallDate")
            .arg(kThisWeek),
        QStringLiteral("CREATE VIEW qryRep3B AS\n"
                       "SELECT k.CallDate AS CallDate, %1 AS fld01, k.CallTime AS CallTime, k.Subject AS Subject,\n"
                       "       c.WorkPhone AS WorkPhone, c.WorkExtension AS WorkExtension, c.FaxNumber AS FaxNumber,\n"
                       "       k.ContactID AS ContactID\n"
                       "FROM Calls AS k LEFT JOIN Contacts AS c ON c.ContactID = k.ContactID\n"
                       "WHERE %2\n"
                       "ORDER BY k.CallDate, k.CallTime, %3, k.CallID")
            .arg(listedName("c"), kThisWeek, nameOrder("c")),
    };
    // These are appended once Contacts exists, because the telephony triggers are on Contacts and
    // its last INSERT reads it. The trash statements are not in this list; CreateDatabase adds
    // them itself.
    statements += TelephonyTables::FileStatements();
    return statements;
}

// Each statement runs on a fresh query; a refusal becomes DataError Store carrying the driver's
// message.
void run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DataError(DataErrors::Store, query.lastError().databaseText());
}

// Removes the database and the WAL, shared-memory and rollback-journal files SQLite may leave
// beside it; a file that is absent is passed over.
void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

}  // namespace

namespace Schema {

const QStringList& ContactColumns()
{
    return kContactColumns;
}

const QStringList& DefaultContactTypes()
{
    return kDefaultTypes;
}

// Rebuilds the whole list on each call and returns the first statement starting with "CREATE VIEW
// <view> AS". The trailing " AS" keeps "qryRep1" from matching "qryRep1A".
QString ViewStatement(const QString& view)
{
    const QString start = QStringLiteral("CREATE VIEW %1 AS").arg(view);
    for (const QString& statement : schemaStatements())
        if (statement.startsWith(start))
            return statement;
    return {};
}

QString ListedNameExpression(const QString& alias)
{
    return listedName(alias);
}

QString LetterExpression(const QString& alias)
{
    return letter(alias);
}

QString NameOrderExpression(const QString& alias)
{
    return nameOrder(alias);
}

void CreateDatabase(const QString& path, bool demoData)
{
    CreateDatabase(path, demoData ? Contents::DemoData : Contents::EmptyTables);
}

void CreateDatabase(const QString& path, Contents contents)
{
    const QFileInfo target(path);
    // isSymLink is checked as well, because exists() follows a link and reports a dangling one as
    // absent.
    if (target.exists() || target.isSymLink())
        throw DataError(
            DataErrors::AlreadyExists,
            QCoreApplication::translate("Schema",
                                        "'%1' exists already; an existing database is never overwritten. Move it "
                                        "away or choose another name.")
                .arg(path));
    // The temporary file is made in this folder, which keeps the final rename within one file
    // system.
    if (!QFileInfo(target.absolutePath()).isDir())
        throw DataError(
            DataErrors::FileNotFound,
            QCoreApplication::translate("Schema", "The folder '%1' does not exist.").arg(target.absolutePath()));

    // Built under a temporary name and renamed into place when complete: whoever looks for the
    // database finds either nothing or the whole of it.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    // Without this, the QTemporaryFile would delete the file when it is destroyed; each failure
    // path removes it by hand instead.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        throw DataError(DataErrors::ReadOnly,
                        QCoreApplication::translate("Schema", "The database '%1' cannot be created: %2.")
                            .arg(path, temporary.errorString()));
    // The name is taken while the file is open, after XXXXXX has been filled in. The file is then
    // closed so SQLite opens the path itself; a zero-length file is an empty SQLite database.
    const QString work = temporary.fileName();
    temporary.close();
    // A temporary file is private to its owner; a database is an ordinary file.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                    QFile::ReadGroup | QFile::ReadOther);

    // Each call gets its own connection name ("telvarin-create-1", "telvarin-create-2", …),
    // because addDatabase under a name already in use would replace that connection.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("telvarin-create-%1").arg(++serial);
    try {
        {
            // The QSqlDatabase lives in this inner block so no handle to the connection remains
            // when removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(work);
            if (!db.open())
                throw DataError(DataErrors::Store, db.lastError().databaseText());
            // This is set before the transaction, since SQLite ignores it inside one, so the
            // inserted rows are checked against their references.
            run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
            // Schema and rows go in one transaction. A failing statement throws before commit, and
            // the catch below discards the whole file.
            if (!db.transaction())
                throw DataError(DataErrors::Store, db.lastError().databaseText());
            for (const QString& statement : schemaStatements() + TrashTables::FileStatements())
                run(db, statement);
            if (contents == Contents::DemoData)
                FillDemoData(db, QDate::currentDate());
            // The types are inserted in kDefaultTypes order into a fresh AUTOINCREMENT table, so
            // the keys run 1..5 in list order: Colleague 1, Customer 2, …, Supplier 5.
            if (contents == Contents::DefaultTypes) {
                QSqlQuery type(db);
                type.prepare(QStringLiteral("INSERT INTO \"Contact Types\" (ContactType) VALUES (?)"));
                for (const QString& name : kDefaultTypes) {
                    type.addBindValue(name);
                    if (!type.exec())
                        throw DataError(DataErrors::Store, type.lastError().databaseText());
                }
            }
            if (!db.commit())
                throw DataError(DataErrors::Store, db.lastError().databaseText());
            // Kept in the file: every later connection finds it in WAL mode without writing the header.
            run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    } catch (const DataError& error) {
        // The connection is removed before the files are deleted, so nothing holds them open. The
        // error keeps its number and gains the path in its message.
        QSqlDatabase::removeDatabase(name);
        removeWithCompanions(work);
        throw DataError(error.number(),
                        QCoreApplication::translate("Schema", "The database '%1' could not be created: %2")
                            .arg(path, error.description()));
    }
    // QFile::rename does not replace an existing file. A file that appeared at path since the
    // check above is left alone, and the finished temporary one is deleted.
    if (!QFile::rename(work, path)) {
        removeWithCompanions(work);
        throw DataError(
            DataErrors::AlreadyExists,
            QCoreApplication::translate("Schema",
                                        "'%1' could not be put in place (it appeared meanwhile, or the folder refused "
                                        "it); an existing database is never overwritten.")
                .arg(path));
    }
}

}  // namespace Schema
