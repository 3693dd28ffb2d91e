#include "DataTestSupport.h"
#include "data/Recordset.h"

#include <QTest>

// The rows of a record set as packed by the row store, and finds answered through its key index:
// checked against the table as plain SQL reads it, after the adds, edits and deletes that move rows.
class TestRowStore : public QObject {
    Q_OBJECT
private slots:
    void keyedFindAfterChanges_data();
    void keyedFindAfterChanges();
    void findWalksEqualKeysInOrder_data();
    void findWalksEqualKeysInOrder();
    void manyEditsKeepEveryRow();
};

namespace {

RecordsetPtr openContacts(const ConnectionPtr& connection)
{
    auto recordset = std::make_shared<Recordset>();
    recordset->open(QStringLiteral("Contacts"), connection, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    return recordset;
}

void seedContacts(const TempDatabase& db, int count)
{
    db.exec("INSERT INTO \"Contact Types\" (ContactTypeID, ContactType) VALUES (1, 'Customer'), (2, 'Supplier')");
    for (int i = 1; i <= count; ++i)
        db.exec("INSERT INTO Contacts (ContactID, FirstName, ContactTypeID, PostalCode) VALUES (?, ?, ?, ?)",
                {i * 10, QStringLiteral("Name %1").arg(i), i % 2 + 1, QString::number(i * 10)});
}

// ContactIDs in the order the record set holds them: as read (by rowid), then added.
QList<qlonglong> storedOrder(const TempDatabase& db)
{
    QList<qlonglong> keys;
    for (const QVariantList& row : db.rows("SELECT ContactID FROM Contacts ORDER BY rowid"))
        keys.append(row.first().toLongLong());
    return keys;
}

}  // namespace

void TestRowStore::keyedFindAfterChanges_data()
{
    QTest::addColumn<QString>("steps");  // a: add, dN: delete row N (0-based), eN: edit row N
    QTest::newRow("as loaded") << "";
    QTest::newRow("adds") << "a a a";
    QTest::newRow("delete the first row") << "d0";
    QTest::newRow("delete in the middle then add") << "d3 a d5";
    QTest::newRow("delete the last row, twice") << "d7 d6";
    QTest::newRow("add then delete the added row") << "a d8";
    QTest::newRow("edited rows") << "e2 a e0";
}

// Every key still stored is found on its row; deleted and changed-away keys find nothing.
void TestRowStore::keyedFindAfterChanges()
{
    QFETCH(QString, steps);
    TempDatabase db;
    seedContacts(db, 8);
    const RecordsetPtr rs = openContacts(db.open());
    rs->find("contactid=30");  // builds the index before the changes below
    QCOMPARE(rs->field("ContactID").toLongLong(), 30);

    // The order the record set keeps: as loaded, then added rows at the end, whatever their rowid.
    QList<qlonglong> keys = storedOrder(db);
    QList<qlonglong> gone;
    qlonglong nextKey = 1000;
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
        if (step == "a") {
            rs->addNew();
            rs->setField("ContactID", ++nextKey);
            rs->setField("FirstName", "Added");
            rs->update();
            keys.append(nextKey);
        } else {
            const int row = step.mid(1).toInt();
            rs->setAbsolutePosition(row + 1);
            if (step.front() == 'd') {
                gone.append(rs->field("ContactID").toLongLong());
                rs->deleteCurrent();
                keys.removeAt(row);
            } else {
                rs->setField("FirstName", "Edited");  // the row is replaced in the store, its key kept
                rs->update();
            }
        }
    }

    QList<qlonglong> sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    QList<qlonglong> inTable;
    for (const QVariantList& row : db.rows("SELECT ContactID FROM Contacts ORDER BY ContactID"))
        inTable.append(row.first().toLongLong());
    QCOMPARE(sortedKeys, inTable);
    QCOMPARE(rs->recordCount(), keys.size());
    for (int position = 0; position < keys.size(); ++position) {
        rs->moveFirst();
        rs->find(QStringLiteral("contactid=%1").arg(keys[position]));
        QVERIFY2(!rs->eof(), qPrintable(QString::number(keys[position])));
        QCOMPARE(rs->absolutePosition(), position + 1);
        QCOMPARE(rs->field("ContactID").toLongLong(), keys[position]);
    }
    for (qlonglong key : gone) {
        rs->moveFirst();
        rs->find(QStringLiteral("contactid=%1").arg(key));
        QVERIFY(rs->eof());
    }
}

void TestRowStore::findWalksEqualKeysInOrder_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("sql");
    QTest::newRow("indexed integer column") << "ContactTypeID" << 2 << "ContactTypeID = 2";
    // Texts that read as numbers: not indexed, the scan finds them all the same.
    QTest::newRow("text column compared as numbers") << "PostalCode" << 50 << "PostalCode = '50'";
}

// find, then find again from the next row: every row holding the value, in the stored order,
// including one added after the index was built and without one deleted after.
void TestRowStore::findWalksEqualKeysInOrder()
{
    QFETCH(QString, column);
    QFETCH(int, value);
    QFETCH(QString, sql);
    TempDatabase db;
    seedContacts(db, 12);
    const RecordsetPtr rs = openContacts(db.open());
    const QString criterion = column + "=" + QString::number(value);
    rs->find(criterion);
    rs->addNew();
    rs->setField("ContactID", 999);
    rs->setField(column, QString::number(value));
    rs->update();
    rs->moveFirst();
    rs->find(criterion);
    rs->deleteCurrent();

    QList<qlonglong> expected;
    for (const QVariantList& row : db.rows("SELECT ContactID FROM Contacts WHERE " + sql + " ORDER BY rowid"))
        expected.append(row.first().toLongLong());
    QList<qlonglong> found;
    rs->moveFirst();
    for (rs->find(criterion); !rs->eof(); rs->find(criterion)) {
        found.append(rs->field("ContactID").toLongLong());
        rs->moveNext();
        if (rs->eof())
            break;
    }
    QCOMPARE(found, expected);
    QVERIFY(expected.contains(999));
}

// Enough edits that replaced rows are packed away: every row still reads what the table holds.
void TestRowStore::manyEditsKeepEveryRow()
{
    TempDatabase db;
    seedContacts(db, 50);
    const RecordsetPtr rs = openContacts(db.open());
    const QString longText(4000, QLatin1Char('x'));
    for (int round = 0; round < 12; ++round) {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            rs->setField("Notes", longText + QString::number(round) + rs->field("FirstName").toString());
        rs->update();
    }
    QVERIFY(rs->memoryUsage() < 50 * 4100 * 3);
    const QList<QVariantList> rows = db.rows("SELECT Notes FROM Contacts ORDER BY rowid");
    QCOMPARE(rs->recordCount(), rows.size());
    rs->moveFirst();
    for (const QVariantList& row : rows) {
        QCOMPARE(rs->field("Notes").toString(), row.first().toString());
        rs->moveNext();
    }
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_row_store.moc"
