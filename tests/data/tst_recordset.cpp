/*
 * Exercises Recordset on a TempDatabase seeded with known rows. Clones share the same rows and
 * notifier but keep their own position, while `setField` starts an edit that `update`, any move,
 * `requery` or `close` stores and `cancelUpdate` or releasing drops. The tests cover finding,
 * editing, deleting, optimistic conflicts, locks, date and time conversion, writable sources,
 * requery and close. Errors are caught with `dataErrorOf`, which returns a DataErrors code and can
 * fill in the description. The usual order is open, move, `setField`, then `update` or a move that
 * stores.
 */
#include "DataTestSupport.h"
#include "data/Recordset.h"

#include <sqlite3.h>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The text ends in "ContactID=", so tests append an id: with "1" it selects the two calls of
// contact 1.
const QString kCallsSql = "Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=";
const QString kTypesSql =
    "SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;";

// Three types (one unused), three contacts (two of type 1), three calls.
void seed(const TempDatabase& db)
{
    // The type ids are fixed so that contacts can refer to types 1 and 2, leaving type 3 free to
    // delete.
    db.exec(
        "INSERT INTO \"Contact Types\" (ContactTypeID, ContactType) VALUES (1, 'Customer'), (2, 'Supplier'), "
        "(3, 'Unused')");
    // Only Ann has a Birthdate (1980-05-17), which the failed date conversions expect to stay
    // unchanged. Zoë Ångström gives non-ASCII text and a null City.
    db.exec(
        "INSERT INTO Contacts (ContactID, FirstName, LastName, City, ContactTypeID, Birthdate) VALUES "
        "(1, 'Ann', 'Archer', 'London', 1, '1980-05-17'), (2, 'Bob', 'Baker', 'Leeds', 1, NULL), "
        "(3, 'Zoë', 'Ångström', NULL, 2, NULL)");
    // Dates and times are given in the store's text forms, which the date and time rows compare
    // against. CallID is not given, so the store assigns it, and `ORDER BY CallID` then follows
    // insertion order.
    db.exec(
        "INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES (1, '2026-03-02', '09:30:00', 'One'), "
        "(1, '2026-03-03', '14:05:00', 'Two'), (2, '2026-03-04', '11:00:00', 'Three')");
}

// Opens with a client cursor: a read-only lock gets a static cursor and any other lock a dynamic
// one.
RecordsetPtr openSet(const ConnectionPtr& connection, const QString& source,
                     Recordset::LockType lock = Recordset::adLockOptimistic)
{
    auto recordset = std::make_shared<Recordset>();
    recordset->setCursorLocation(Recordset::adUseClient);
    recordset->open(source, connection,
                    lock == Recordset::adLockReadOnly ? Recordset::adOpenStatic : Recordset::adOpenDynamic, lock);
    return recordset;
}

qlonglong currentId(const RecordsetPtr& recordset)
{
    // Returns -1 on both eof and bof, so "past the end" can be compared as a number.
    return recordset->eof() || recordset->bof() ? -1 : recordset->field("ContactID").toLongLong();
}

// Another user writing: the file locked for writing, or on a server the table locked by an open
// transaction.
class WriteLockHolder {
public:
    // For a server address, a separately named connection opens a transaction and locks Contacts
    // exclusively. Otherwise a raw sqlite3 handle begins IMMEDIATE, which takes the file's write
    // lock. The lock is held until the destructor.
    explicit WriteLockHolder(const QString& path)
    {
        if (isServerAddress(path)) {
            // The unique name keeps this connection apart from the ones under test; a non-empty
            // name also tells the destructor which branch set up the lock.
            m_name = QUuid::createUuid().toString();
            QSqlDatabase db = plainDatabase(path, m_name);
            db.transaction();
            QSqlQuery(db).exec(QStringLiteral("LOCK TABLE \"Contacts\" IN EXCLUSIVE MODE"));
            return;
        }
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    // Rolling back releases the lock without writing anything; the named connection is then closed
    // and removed.
    ~WriteLockHolder()
    {
        if (!m_name.isEmpty()) {
            QSqlDatabase::database(m_name, false).rollback();
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
            return;
        }
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
    QString m_name;
};

}  // namespace

class TestRecordset : public QObject {
    Q_OBJECT

private slots:
    void cloneSharesRowsWithOwnPosition();
    void find_data();
    void find();
    void unreadableCriteria_data();
    void unreadableCriteria();
    void editModeThroughAddUpdateCancel();
    void pendingEditStoredOnMove_data();
    void pendingEditStoredOnMove();
    void releaseDropsPendingChange();
    void optimisticConflictKeepsEverything();
    void conflictWithDeletedRow();
    void deleteCurrentRowOnly();
    void deleteUsedContactTypeRefused();
    void failedInsertKeepsNewRow();
    void dateAndTimeValues_data();
    void dateAndTimeValues();
    void writableSources_data();
    void writableSources();
    void callsQueryAddsUpdatesDeletes();
    void contactTypesQueryAdds();
    void fieldsByNameAndPosition();
    void requeryRereads();
    void lockedUpdateKeepsPending();
    void closeAndReopen();
};

void TestRecordset::cloneSharesRowsWithOwnPosition()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    RecordsetPtr clone = rs->clone();
    // The notifier is shared, so spies on the clone's notifier also see what `rs` does.
    QCOMPARE(clone->notifier(), rs->notifier());
    QSignalSpy inserted(clone->notifier(), &RecordsetNotifier::rowInserted);
    QSignalSpy removed(clone->notifier(), &RecordsetNotifier::rowRemoved);
    QSignalSpy changed(clone->notifier(), &RecordsetNotifier::rowChanged);

    rs->moveLast();
    QCOMPARE(currentId(rs), 3);
    // `rs` moved to the last row, while the clone is still on the first.
    QCOMPARE(currentId(clone), 1);  // its own position

    rs->addNew();
    rs->setField("FirstName", "Dee");
    // The row added and stored through `rs` shows in the clone at once, without `requery`, and the
    // key the store assigned is visible from both.
    rs->update();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(clone->recordCount(), 4);
    clone->moveLast();
    QCOMPARE(clone->field("FirstName").toString(), QString("Dee"));
    QCOMPARE(clone->field("ContactID"), rs->field("ContactID"));

    rs->moveFirst();
    rs->setField("City", "Paris");
    rs->update();
    QVERIFY(!changed.isEmpty());
    clone->moveFirst();
    QCOMPARE(clone->field("City").toString(), QString("Paris"));

    // A clone standing on a row deleted elsewhere moves on to the row after it.
    clone->moveNext();
    QCOMPARE(currentId(clone), 2);
    rs->moveNext();
    // `rs` stands on ContactID 2 here; deleting it moves the clone, which stood on 2, on to 3.
    rs->deleteCurrent();
    QCOMPARE(removed.size(), 1);
    QCOMPARE(currentId(clone), 3);
    QCOMPARE(clone->recordCount(), 3);

    // …or past the end when it was the last row.
    clone->moveLast();
    rs->moveLast();
    rs->deleteCurrent();
    QVERIFY(clone->eof());
    QVERIFY(rs->eof());
    // The rows were 1, 2, 3 and the added Dee (4). Deleting 2 and then the last row, 4, leaves 1
    // and 3.
    QCOMPARE(db.scalar("SELECT group_concat(ContactID) FROM (SELECT ContactID FROM Contacts ORDER BY ContactID) AS k")
                 .toString(),
             QString("1,3"));
}

void TestRecordset::find_data()
{
    // `setAbsolutePosition` is 1-based: 1 is the first row.
    QTest::addColumn<int>("start");  // 1-based position before the find
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("found");  // ContactID, -1 for past the end

    QTest::newRow("from the first row") << 1 << "contactid=3" << 3;
    QTest::newRow("name in another case, blanks") << 1 << "ContactID = 2" << 2;
    QTest::newRow("not found") << 1 << "contactid=99" << -1;
    // The search starts at the current row itself, not the one after it.
    QTest::newRow("current row included") << 2 << "contactid=2" << 2;
    // Starting on ContactID 3 and looking for 1 ends past the end: the search does not wrap round
    // to the start.
    QTest::newRow("rows before the current one skipped") << 3 << "contactid=1" << -1;
    QTest::newRow("text in any letter case") << 1 << "LastName = 'baker'" << 2;
    QTest::newRow("bracketed name, quoted text") << 1 << "[City]='Leeds'" << 2;
    QTest::newRow("like with non-ASCII") << 1 << "LastName like 'å%'" << 3;
    QTest::newRow("greater than") << 1 << "contactid>1" << 2;
    // Zoë's City is null and the other cities are not empty, so no row matches.
    QTest::newRow("null never equals") << 1 << "City = ''" << -1;
}

void TestRecordset::find()
{
    QFETCH(int, start);
    QFETCH(QString, criterion);
    QFETCH(int, found);
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    // The find starts from the row set here.
    rs->setAbsolutePosition(start);
    rs->find(criterion);
    QCOMPARE(currentId(rs), qlonglong(found));
    // A failed find leaves the set at eof.
    QCOMPARE(rs->eof(), found < 0);
    // The program's own recipe works again after a failed find: first row, then find.
    rs->moveFirst();
    rs->find("contactid=2");
    QCOMPARE(currentId(rs), 2);
}

void TestRecordset::unreadableCriteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("error");

    // Text that cannot be read gives SyntaxError; a readable criterion on a name that is not a
    // field gives UnknownField.
    QTest::newRow("no value") << "contactid=" << DataErrors::SyntaxError;
    QTest::newRow("no operator") << "contactid 17" << DataErrors::SyntaxError;
    QTest::newRow("two values") << "contactid=1 2" << DataErrors::SyntaxError;
    QTest::newRow("unknown field") << "nosuch=1" << DataErrors::UnknownField;
}

void TestRecordset::unreadableCriteria()
{
    QFETCH(QString, criterion);
    QFETCH(int, error);
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    // The set stands on row 2 so the check below can show that the failed find did not move it.
    rs->moveNext();
    QCOMPARE(dataErrorOf([&] { rs->find(criterion); }), error);
    QCOMPARE(currentId(rs), 2);  // did not move
}

void TestRecordset::editModeThroughAddUpdateCancel()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    rs->moveNext();
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));

    // `setField` on an existing row starts the edit; the new value is read back before anything is
    // stored.
    rs->setField("City", "York");
    QCOMPARE(rs->editMode(), int(Recordset::adEditInProgress));
    QCOMPARE(rs->field("City").toString(), QString("York"));
    // Cancelling restores the stored value, Leeds.
    rs->cancelUpdate();
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
    QCOMPARE(rs->field("City").toString(), QString("Leeds"));

    rs->addNew();
    QCOMPARE(rs->editMode(), int(Recordset::adEditAdd));
    QVERIFY(rs->field("ContactID").isNull());  // the key comes with the update
    rs->setField("FirstName", "New Contact");
    QCOMPARE(rs->editMode(), int(Recordset::adEditAdd));
    rs->update();
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
    const QVariant key = rs->field("ContactID");
    // The stored key comes back as LongLong and equals the largest id, so the new row is the one
    // just inserted.
    QCOMPARE(key.typeId(), int(QMetaType::LongLong));
    QCOMPARE(key.toLongLong(), db.scalar("SELECT max(ContactID) FROM Contacts").toLongLong());
    QCOMPARE(rs->absolutePosition(), rs->recordCount());  // the new row stays current
    QVERIFY(rs->field("LastName").isNull());

    rs->moveFirst();
    rs->addNew();
    rs->setField("FirstName", "Dropped");
    // Cancelling an add drops the new row and returns to the row that was current before `addNew`;
    // the count of 4 is the earlier stored addition.
    rs->cancelUpdate();
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
    QCOMPARE(currentId(rs), 1);  // back where it stood
    QCOMPARE(rs->recordCount(), 4);
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 4);

    rs->update();  // nothing pending: nothing happens
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
}

void TestRecordset::pendingEditStoredOnMove_data()
{
    QTest::addColumn<QString>("action");
    // Every one of these actions leaves the current row or the set, so each must first store the
    // pending edit on row 2.
    for (const char* action : {"moveNext", "movePrevious", "moveFirst", "moveLast", "find", "setCurrentIndex",
                               "setAbsolutePosition", "addNew", "requery", "close"})
        QTest::newRow(action) << action;
}

void TestRecordset::pendingEditStoredOnMove()
{
    QFETCH(QString, action);
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    rs->moveNext();
    rs->setField("City", "Moved");
    // `setField` alone writes nothing to the store.
    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = 2").toString(), QString("Leeds"));

    if (action == "moveNext")
        rs->moveNext();
    else if (action == "movePrevious")
        rs->movePrevious();
    else if (action == "moveFirst")
        rs->moveFirst();
    else if (action == "moveLast")
        rs->moveLast();
    else if (action == "find")
        rs->find("contactid=3");
    else if (action == "setCurrentIndex")
        rs->setCurrentIndex(0);
    else if (action == "setAbsolutePosition")
        rs->setAbsolutePosition(3);
    else if (action == "addNew")
        rs->addNew();
    else if (action == "requery")
        rs->requery();
    else if (action == "close")
        rs->close();

    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = 2").toString(), QString("Moved"));
    // Only an open set is checked, since `close` leaves it closed. `addNew` leaves it in add mode,
    // so for that action the store is checked but the edit mode is not.
    if (rs->state() == Recordset::adStateOpen && action != "addNew")
        QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
}

// Releasing is not storing: the closing prompt's "No" relies on it. A row added and never stored
// disappears from the clones too.
void TestRecordset::releaseDropsPendingChange()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    RecordsetPtr clone = rs->clone();
    rs->setField("City", "Declined");
    // Dropping the last pointer to `rs` discards its pending change, even though the clone shares
    // its rows.
    rs.reset();
    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = 1").toString(), QString("London"));

    RecordsetPtr adder = clone->clone();
    adder->addNew();
    adder->setField("FirstName", "Never stored");
    // The unstored new row counts in the clone's rows until its adder is released.
    QCOMPARE(clone->recordCount(), 4);
    adder.reset();
    QCOMPARE(clone->recordCount(), 3);
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 3);
}

void TestRecordset::optimisticConflictKeepsEverything()
{
    TempDatabase db;
    seed(db);
    // Two sets on separate connections, both standing on ContactID 1.
    RecordsetPtr mine = openSet(db.open(), "Contacts");
    RecordsetPtr theirs = openSet(db.open(), "Contacts");

    theirs->setField("Notes", "their note");
    theirs->setField("City", "Bristol");
    theirs->update();

    mine->setField("City", "Aberdeen");
    QString description;
    // Mine finds the row changed since it was read and refuses with WriteConflict; the description
    // mentions both the other user's change and that mine was kept.
    QCOMPARE(dataErrorOf([&] { mine->update(); }, &description), DataErrors::WriteConflict);
    QVERIFY2(description.contains("changed by another user") && description.contains("kept"), qPrintable(description));
    QCOMPARE(mine->editMode(), int(Recordset::adEditInProgress));
    QCOMPARE(mine->field("City").toString(), QString("Aberdeen"));     // my change is still there
    // After the conflict, the row holds their stored values with my pending City over them.
    QCOMPARE(mine->field("Notes").toString(), QString("their note"));  // and their row shows through
    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = 1").toString(), QString("Bristol"));

    // The conflict re-read the row, so storing again (here by moving) puts my change over theirs.
    mine->moveNext();
    QCOMPARE(currentId(mine), 2);
    // Both columns are read to show that Aberdeen replaced Bristol while their Notes survived.
    const QList<QVariantList> row = db.rows("SELECT City, Notes FROM Contacts WHERE ContactID = 1");
    QCOMPARE(row.first().at(0).toString(), QString("Aberdeen"));
    QCOMPARE(row.first().at(1).toString(), QString("their note"));  // nothing of theirs lost
}

void TestRecordset::conflictWithDeletedRow()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr mine = openSet(db.open(), "Contacts");
    // The row mine stands on disappears behind its back.
    db.exec("DELETE FROM Contacts WHERE ContactID = 1");
    mine->setField("City", "Oslo");
    QString description;
    QCOMPARE(dataErrorOf([&] { mine->update(); }, &description), DataErrors::WriteConflict);
    QVERIFY2(description.contains("deleted by another user"), qPrintable(description));
    QCOMPARE(mine->field("City").toString(), QString("Oslo"));
    // Moving would store the pending edit, so it fails the same way and the set stays on row 1.
    QCOMPARE(dataErrorOf([&] { mine->moveNext(); }), DataErrors::WriteConflict);
    QCOMPARE(currentId(mine), 1);  // a failed store keeps the position
    // Only cancelling the edit lets the set move on; the store keeps its two remaining contacts.
    mine->cancelUpdate();
    mine->moveNext();
    QCOMPARE(currentId(mine), 2);
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 2);
}

void TestRecordset::deleteCurrentRowOnly()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    RecordsetPtr onFirst = rs->clone();
    RecordsetPtr onLast = rs->clone();
    onLast->moveLast();
    // `rs` stands on ContactID 2; the clones stand on the first and last rows.
    rs->moveNext();

    rs->deleteCurrent();
    QCOMPARE(db.scalar("SELECT group_concat(ContactID) FROM (SELECT ContactID FROM Contacts ORDER BY ContactID) AS k")
                 .toString(),
             QString("1,3"));
    // Contact 2's single call, "Three", is gone as well, leaving the two calls of contact 1.
    QCOMPARE(db.scalar("SELECT count(*) FROM Calls WHERE ContactID = 2").toInt(), 0);  // its calls went with it
    QCOMPARE(db.scalar("SELECT count(*) FROM Calls").toInt(), 2);
    QCOMPARE(currentId(rs), 3);  // on the row after the deleted one
    // Clones on other rows keep their rows.
    QCOMPARE(currentId(onFirst), 1);
    QCOMPARE(currentId(onLast), 3);
    QCOMPARE(rs->recordCount(), 2);

    QVERIFY(!rs->eof());
    rs->deleteCurrent();
    // Deleting the last row puts `rs` past the end, and `onLast`, which stood on that row, goes
    // past the end too.
    QVERIFY(rs->eof());
    QVERIFY(onLast->eof());
    // With no current row, a further delete is refused with NoCurrentRecord.
    QCOMPARE(dataErrorOf([&] { rs->deleteCurrent(); }), DataErrors::NoCurrentRecord);
    QCOMPARE(db.scalar("SELECT group_concat(ContactID) FROM (SELECT ContactID FROM Contacts ORDER BY ContactID) AS k")
                 .toString(),
             QString("1"));
}

void TestRecordset::deleteUsedContactTypeRefused()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr types = openSet(db.open(), kTypesSql);
    // Field 1 is ContactType. The query orders by it, so Customer, Supplier and Unused come in
    // that order, and Customer (type 1) is first.
    QCOMPARE(types->field(1).toString(), QString("Customer"));
    QString description;
    QCOMPARE(dataErrorOf([&] { types->deleteCurrent(); }, &description), DataErrors::StillReferenced);
    // Two seeded contacts use type 1, which is where the count in the message comes from.
    QCOMPARE(description, QString("The contact type cannot be deleted: it is still used by 2 contacts."));
    // After the refusal the set and the store are unchanged and the position stays on Customer.
    QCOMPARE(types->recordCount(), 3);
    QCOMPARE(types->field(1).toString(), QString("Customer"));
    QCOMPARE(db.scalar("SELECT count(*) FROM \"Contact Types\"").toInt(), 3);

    types->moveLast();
    types->deleteCurrent();  // "Unused" goes
    QCOMPARE(db.scalar("SELECT group_concat(ContactType) FROM (SELECT ContactType FROM \"Contact Types\" ORDER BY "
                       "ContactTypeID) AS k")
                 .toString(),
             QString("Customer,Supplier"));
}

void TestRecordset::failedInsertKeepsNewRow()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    rs->addNew();
    rs->setField("FirstName", "Eve");
    // Type 99 does not exist, so the insert breaks a constraint.
    rs->setField("ContactTypeID", 99);
    QCOMPARE(dataErrorOf([&] { rs->update(); }), DataErrors::Constraint);
    // The failed insert keeps add mode and the values typed so far.
    QCOMPARE(rs->editMode(), int(Recordset::adEditAdd));
    QCOMPARE(rs->field("FirstName").toString(), QString("Eve"));
    // The text "2" is accepted for the key column and comes back as LongLong.
    rs->setField("ContactTypeID", "2");
    rs->update();
    QCOMPARE(db.scalar("SELECT ContactTypeID FROM Contacts WHERE FirstName = 'Eve'").toInt(), 2);
    QCOMPARE(rs->field("ContactTypeID").typeId(), int(QMetaType::LongLong));
}

void TestRecordset::dateAndTimeValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("input");
    // The error rows expect the seed values to remain: Ann's 1980-05-17 and call One's 09:30:00.
    QTest::addColumn<QString>("stored");  // as the store keeps it; empty: null
    QTest::addColumn<QString>("error");   // expected description; empty: accepted

    const QDate july4(2019, 7, 4);
    QTest::newRow("ISO date") << "Birthdate" << QVariant("2020-02-29") << "2020-02-29"
                              << "";
    QTest::newRow("QDate") << "Birthdate" << QVariant(QDate(2021, 1, 2)) << "2021-01-02"
                           << "";
    // Only the date part is stored; 23:59 is dropped.
    QTest::newRow("QDateTime") << "Birthdate" << QVariant(QDateTime(QDate(2021, 1, 2), QTime(23, 59))) << "2021-01-02"
                               << "";
    // Both orders are accepted when only one reading is a real date: 29/02 works only day-first,
    // 12/31 only month-first.
    QTest::newRow("dd/MM/yyyy") << "Birthdate" << QVariant("29/02/2020") << "2020-02-29"
                                << "";
    QTest::newRow("MM/dd/yyyy") << "Birthdate" << QVariant("12/31/2020") << "2020-12-31"
                                << "";
    QTest::newRow("C locale short") << "Birthdate" << QVariant(QLocale::c().toString(july4, QLocale::ShortFormat))
                                    << "2019-07-04"
                                    << "";
    QTest::newRow("C locale long") << "Birthdate" << QVariant(QLocale::c().toString(july4, QLocale::LongFormat))
                                   << "2019-07-04"
                                   << "";
    QTest::newRow("system locale short") << "Birthdate"
                                         << QVariant(
                                                QLocale::system().toString(QDate(2024, 11, 5), QLocale::ShortFormat))
                                         << "2024-11-05"
                                         << "";
    // 31 February exists in neither order, so the value is refused with the description shown.
    QTest::newRow("no such day") << "Birthdate" << QVariant("31/02/2020") << "1980-05-17"
                                 << "'31/02/2020' is not a date.";
    QTest::newRow("words") << "Birthdate" << QVariant("next Tuesday") << "1980-05-17"
                           << "'next Tuesday' is not a date.";
    // Empty text is stored as null.
    QTest::newRow("empty text is null") << "Birthdate" << QVariant("") << ""
                                        << "";
    QTest::newRow("null") << "Birthdate" << QVariant() << ""
                          << "";

    QTest::newRow("HH:mm") << "CallTime" << QVariant("14:05") << "14:05:00"
                           << "";
    // The 12-hour form is stored as 24-hour: 2:05 PM becomes 14:05:00.
    QTest::newRow("h:mm AP") << "CallTime" << QVariant("2:05 PM") << "14:05:00"
                             << "";
    QTest::newRow("h:mm AP morning") << "CallTime" << QVariant("9:30 AM") << "09:30:00"
                                     << "";
    QTest::newRow("hh:mm:ss") << "CallTime" << QVariant("14:05:30") << "14:05:30"
                              << "";
    QTest::newRow("QTime") << "CallTime" << QVariant(QTime(8, 15)) << "08:15:00"
                           << "";
    QTest::newRow("system locale time") << "CallTime"
                                        << QVariant(QLocale::system().toString(QTime(16, 45), QLocale::ShortFormat))
                                        << "16:45:00"
                                        << "";
    // Hour 25 cannot be a time of day, so the value is refused.
    QTest::newRow("no such time") << "CallTime" << QVariant("25:00") << "09:30:00"
                                  << "'25:00' is not a time of day.";
}

void TestRecordset::dateAndTimeValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, input);
    QFETCH(QString, stored);
    QFETCH(QString, error);
    TempDatabase db;
    seed(db);
    const bool isDate = column == "Birthdate";
    // Dates are tested on Contacts, where the first row is Ann; times are tested on the calls of
    // contact 1, and `check` reads call One.
    RecordsetPtr rs = openSet(db.open(), isDate ? QString("Contacts") : kCallsSql + "1");
    const QString check = isDate ? "SELECT Birthdate FROM Contacts WHERE ContactID = 1"
                                 : "SELECT CallTime FROM Calls WHERE Subject = 'One'";

    QString description;
    // `number` is 0 when `setField` raises no error.
    const int number = dataErrorOf([&] { rs->setField(column, input); }, &description);
    if (!error.isEmpty()) {
        QCOMPARE(number, DataErrors::TypeMismatch);
        QCOMPARE(description, error);
        // A refused value starts no edit.
        QCOMPARE(rs->editMode(), int(Recordset::adEditNone));  // nothing changed
        QCOMPARE(db.scalar(check).toString(), stored);
        return;
    }
    QCOMPARE(number, 0);
    rs->update();
    const QVariant inStore = db.scalar(check);
    QCOMPARE(inStore.isNull(), stored.isEmpty());
    QCOMPARE(inStore.toString(), stored);
    // The value is read back as a QDate or QTime, not as text.
    const QVariant value = rs->field(column);
    if (stored.isEmpty())
        QVERIFY(value.isNull());
    else if (isDate)
        QCOMPARE(value, QVariant(QDate::fromString(stored, Qt::ISODate)));
    else
        QCOMPARE(value, QVariant(QTime::fromString(stored, "HH:mm:ss")));
}

void TestRecordset::writableSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("writable");

    QTest::newRow("Contacts table") << "Contacts" << int(Recordset::adLockOptimistic) << true;
    QTest::newRow("bracketed table") << "[Contact Types]" << int(Recordset::adLockOptimistic) << true;
    QTest::newRow("calls query") << kCallsSql + "1" << int(Recordset::adLockOptimistic) << true;
    QTest::newRow("contact types query") << kTypesSql << int(Recordset::adLockOptimistic) << true;
    // Even a single-table query is not writable when it is opened with a read-only lock.
    QTest::newRow("search query, read-only") << "select * from contacts where FirstName like 'a%' or LastName like 'a%'"
                                             << int(Recordset::adLockReadOnly) << false;
    QTest::newRow("join") << "SELECT Contacts.FirstName, Calls.Subject FROM Calls JOIN Contacts ON "
                             "Calls.ContactID = Contacts.ContactID WHERE Calls.ContactID = 1"
                          << int(Recordset::adLockOptimistic) << false;
    QTest::newRow("expression column") << "SELECT ContactID, upper(FirstName) AS Shout FROM Contacts"
                                       << int(Recordset::adLockOptimistic) << false;
    QTest::newRow("report view") << "SELECT * FROM `qryRep1B`" << int(Recordset::adLockOptimistic) << false;
}

void TestRecordset::writableSources()
{
    QFETCH(QString, source);
    QFETCH(int, lock);
    QFETCH(bool, writable);
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), source, Recordset::LockType(lock));
    QCOMPARE(rs->isUpdatable(), writable);
    // Every source returns rows, so the refusals below cannot come from an empty set.
    QVERIFY(rs->recordCount() > 0);
    if (writable)
        return;
    // A snapshot of every contact's FirstName and City shows afterwards that nothing was written.
    const QString before =
        db.scalar("SELECT group_concat(x) FROM (SELECT FirstName || City AS x FROM Contacts ORDER BY ContactID) AS k")
            .toString();
    // Changing, adding and deleting are each refused with NotUpdatable, and no edit is left open.
    QCOMPARE(dataErrorOf([&] { rs->setField(1, "x"); }), DataErrors::NotUpdatable);
    QCOMPARE(dataErrorOf([&] { rs->addNew(); }), DataErrors::NotUpdatable);
    QCOMPARE(dataErrorOf([&] { rs->deleteCurrent(); }), DataErrors::NotUpdatable);
    QCOMPARE(rs->editMode(), int(Recordset::adEditNone));
    QCOMPARE(
        db.scalar("SELECT group_concat(x) FROM (SELECT FirstName || City AS x FROM Contacts ORDER BY ContactID) AS k")
            .toString(),
        before);
    // The count of 3 shows the refused delete removed no call either, which matters for the join
    // row.
    QCOMPARE(db.scalar("SELECT count(*) FROM Calls").toInt(), 3);
}

void TestRecordset::callsQueryAddsUpdatesDeletes()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr calls = openSet(db.open(), kCallsSql + "1");
    QCOMPARE(calls->fieldNames(), QStringList({"ContactID", "CallDate", "CallTime", "Subject", "Notes"}));
    QCOMPARE(calls->recordCount(), 2);

    // The fields are set out of column order; "14:05" is stored as 14:05:00.
    calls->addNew();
    calls->setField("CallTime", "14:05");
    calls->setField("ContactID", 1);
    calls->setField("CallDate", QDate(2026, 3, 9));
    calls->update();
    QCOMPARE(calls->absolutePosition(), 3);
    // `setField` after `update` starts a new edit of the added row, and `moveFirst` stores it.
    calls->setField("Subject", "Typed in the grid");
    calls->setField("Notes", "Line one\nLine two");
    calls->moveFirst();
    QCOMPARE(db.rows("SELECT ContactID, CallDate, CallTime, Subject, Notes FROM Calls WHERE CallDate = '2026-03-09'"),
             QList<QVariantList>({{1, "2026-03-09", "14:05:00", "Typed in the grid", "Line one\nLine two"}}));

    // Only call One, the first call of contact 1, goes; contact 2's call stays.
    calls->deleteCurrent();  // the first call of contact 1 only
    QCOMPARE(db.scalar("SELECT group_concat(Subject) FROM (SELECT Subject FROM Calls ORDER BY CallID) AS k").toString(),
             QString("Two,Three,Typed in the grid"));
}

void TestRecordset::contactTypesQueryAdds()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr types = openSet(db.open(), kTypesSql);
    QSet<qlonglong> keys;
    for (int i = 0; i < 2; ++i) {
        types->addNew();
        types->setField(1, "New Type");
        types->update();
        // Field 0 is ContactTypeID, assigned by the store at each `update`.
        const QVariant key = types->field(0);
        QVERIFY(!key.isNull());
        QCOMPARE(db.scalar("SELECT ContactType FROM \"Contact Types\" WHERE ContactTypeID = ?", {key}).toString(),
                 QString("New Type"));
        keys.insert(key.toLongLong());
        QCOMPARE(types->absolutePosition(), types->recordCount());  // at the end of the grid
    }
    QCOMPARE(keys.size(), 2);
    // The count is 3 seeded types plus the 2 added rows.
    QCOMPARE(types->recordCount(), 5);
}

void TestRecordset::fieldsByNameAndPosition()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "contacts");
    // Names are matched without regard to case, and field numbers start at 0.
    QCOMPARE(rs->fieldCount(), 28);  // the row key is not a field
    QCOMPARE(rs->fieldName(0), QString("ContactID"));
    QCOMPARE(rs->field("firstname"), QVariant("Ann"));
    QCOMPARE(rs->field("FIRSTNAME"), rs->field(1));
    QCOMPARE(rs->field(0).typeId(), int(QMetaType::LongLong));
    QCOMPARE(rs->field("Birthdate"), QVariant(QDate(1980, 5, 17)));
    // Region is a field that Ann leaves null.
    QVERIFY(rs->field("Region").isNull());
    // The last row is Zoë: field 5 (City) is null and field 2 (LastName) is Ångström.
    rs->moveLast();
    QVERIFY(rs->field(5).isNull());  // City
    QCOMPARE(rs->field(2).toString(), QString("Ångström"));
    QCOMPARE(dataErrorOf([&] { rs->field("nosuch"); }), DataErrors::UnknownField);
    // With 28 fields, the valid numbers are 0 to 27, so 28 is unknown.
    QCOMPARE(dataErrorOf([&] { rs->field(28); }), DataErrors::UnknownField);
    rs->moveNext();
    QVERIFY(rs->eof());
    // Past the end there is no current row, for reading and for moving on.
    QCOMPARE(dataErrorOf([&] { rs->field(0); }), DataErrors::NoCurrentRecord);
    QCOMPARE(dataErrorOf([&] { rs->moveNext(); }), DataErrors::NoCurrentRecord);
}

void TestRecordset::requeryRereads()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    RecordsetPtr clone = rs->clone();
    clone->moveLast();
    rs->moveLast();
    // ContactID 0 sorts before every seeded row.
    db.exec("INSERT INTO Contacts (ContactID, FirstName) VALUES (0, 'Early')");
    QSignalSpy reset(rs->notifier(), &RecordsetNotifier::rowsReset);
    // `requery` emits one rowsReset signal and puts `rs` on its first row, now ContactID 0.
    rs->requery();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(rs->recordCount(), 4);
    QCOMPARE(currentId(rs), 0);     // the requeried set starts at its first row
    // The clone keeps ContactID 3, which has moved from position 3 to position 4.
    QCOMPARE(currentId(clone), 3);  // the clone keeps its row, now one further down
    QCOMPARE(clone->absolutePosition(), 4);
}

void TestRecordset::lockedUpdateKeepsPending()
{
    TempDatabase db;
    seed(db);
    RecordsetPtr rs = openSet(db.open(), "Contacts");
    rs->setField("City", "Cork");
    {
        // The write lock lasts until this block ends, when the holder's destructor rolls back.
        WriteLockHolder other(db.path());
        // While the lock is held, the update fails with Locked and the pending City stays.
        QCOMPARE(dataErrorOf([&] { rs->update(); }), DataErrors::Locked);
        QCOMPARE(rs->editMode(), int(Recordset::adEditInProgress));
        QCOMPARE(rs->field("City").toString(), QString("Cork"));
    }
    // The lock is gone, so the same pending change now stores.
    rs->update();
    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = 1").toString(), QString("Cork"));
}

void TestRecordset::closeAndReopen()
{
    TempDatabase db;
    seed(db);
    ConnectionPtr connection = db.open();
    RecordsetPtr rs = openSet(connection, "Contacts");
    RecordsetNotifier* notifier = rs->notifier();
    // A closed set reports eof and refuses to read or move with NotOpen.
    rs->close();
    QCOMPARE(rs->state(), int(Recordset::adStateClosed));
    QVERIFY(rs->eof());
    QCOMPARE(dataErrorOf([&] { rs->field(0); }), DataErrors::NotOpen);
    QCOMPARE(dataErrorOf([&] { rs->moveFirst(); }), DataErrors::NotOpen);
    // The same object reopens on other text and keeps its notifier; the calls of contact 2 are one
    // row.
    rs->open(kCallsSql + "2", connection, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    QCOMPARE(rs->notifier(), notifier);  // models stay connected
    QCOMPARE(rs->recordCount(), 1);

    // Once the connection is closed, editing a set on it and opening a new set on it both fail
    // with NotOpen.
    connection->close();
    QCOMPARE(dataErrorOf([&] { rs->setField("Subject", "x"); }), DataErrors::NotOpen);
    QCOMPARE(dataErrorOf([&] { openSet(connection, "Contacts"); }), DataErrors::NotOpen);
}

QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
