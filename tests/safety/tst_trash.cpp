// The trash and Undo on the data: a delete, an import and a merge taken back leave rows, keys and
// calls exactly as before; a merge keeps every call. Runs on the file, or on the server named by
// TELVARIN_TEST_SERVER.
#include "data/DataTestSupport.h"
#include "formats/ContactImporter.h"
#include "safety/ContactMerge.h"
#include "safety/LookAlike.h"
#include "safety/Trash.h"
#include "safety/UndoAction.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Everything a user could lose, read with plain SQL: contacts, calls (with their keys), UIDs, types.
QList<QVariantList> snapshot(const TempDatabase& db)
{
    // Every read is ordered by key, so equal snapshots also mean equal keys.
    QList<QVariantList> all = db.rows("SELECT * FROM Contacts ORDER BY ContactID");
    all += db.rows("SELECT CallID, ContactID, CallDate, CallTime, Subject, Notes FROM Calls ORDER BY CallID");
    all += db.rows("SELECT ContactID, UID FROM ContactUIDs ORDER BY ContactID");
    all += db.rows("SELECT ContactTypeID, ContactType FROM [Contact Types] ORDER BY ContactTypeID");
    return all;
}

int addContact(const TempDatabase& db, const QString& first, const QString& last, const QString& extra = QString())
{
    // An empty extra stores a null QString, that is NULL, in Notes.
    db.exec(QStringLiteral("INSERT INTO Contacts (FirstName, LastName, Notes) VALUES (?, ?, ?)"),
            {first, last, extra.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(extra)});
    // The new contact's key is read back as the largest ContactID.
    return db.scalar("SELECT max(ContactID) FROM Contacts").toInt();
}

void addCalls(const TempDatabase& db, int contact, int count)
{
    // The %1 in date and time becomes i + 1, so count must stay at most 9 to keep them two-digit;
    // the notes carry CRLF line breaks so a restore must keep them byte for byte.
    for (int i = 0; i < count; ++i)
        db.exec(QStringLiteral("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject, Notes) VALUES "
                               "(?, '2026-03-0%1', '10:1%1:00', ?, ?)")
                    .arg(i + 1),
                {contact, QStringLiteral("call %1 of %2").arg(i).arg(contact), QStringLiteral("line 1\r\nline 2")});
}

}  // namespace

class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void undoDeleteRestoresExactly_data();
    void undoDeleteRestoresExactly();
    void undoImportLeavesNothing();
    void mergeKeepsEveryCallAndUndoes_data();
    void mergeKeepsEveryCallAndUndoes();
    void oldEntriesLeaveTheTrash();
    void lookAlikeOfANewContact_data();
    void lookAlikeOfANewContact();
};

void TestTrash::undoDeleteRestoresExactly_data()
{
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("withUid");
    // Empty, "deleteType" or "addContact".
    QTest::addColumn<QString>("meanwhile");  // what happens between the delete and the undo
    QTest::addColumn<bool>("typeKept");

    QTest::newRow("no calls") << 0 << false << QString() << true;
    QTest::newRow("three calls and a UID") << 3 << true << QString() << true;
    // With its type gone, the restored contact's ContactTypeID comes back NULL.
    QTest::newRow("its type deleted meanwhile") << 2 << false << QStringLiteral("deleteType") << false;
    QTest::newRow("other contacts added meanwhile") << 2 << true << QStringLiteral("addContact") << true;
}

void TestTrash::undoDeleteRestoresExactly()
{
    QFETCH(int, calls);
    QFETCH(bool, withUid);
    QFETCH(QString, meanwhile);
    QFETCH(bool, typeKept);

    TempDatabase db;
    // A type of its own for the victim, so deleting it touches no other contact.
    db.exec("INSERT INTO [Contact Types] (ContactType) VALUES ('Spare')");
    const int type = db.scalar("SELECT max(ContactTypeID) FROM [Contact Types]").toInt();
    // A neighbour with a call that must stay untouched by the delete and the undo.
    const int before = addContact(db, "Ann", "Before");
    const int victim = addContact(db, "Vic", "Tim", "kept notes");
    // Leap-day birthdate and e-mail set so the exact restore of several fields can be checked.
    db.exec("UPDATE Contacts SET ContactTypeID = ?, Birthdate = '1980-02-29', EmailName = 'v@x.test' WHERE "
            "ContactID = ?",
            {type, victim});
    addCalls(db, before, 1);
    addCalls(db, victim, calls);
    if (withUid)
        db.exec("INSERT INTO ContactUIDs (ContactID, UID) VALUES (?, 'uid-of-victim')", {victim});
    const QList<QVariantList> expected = snapshot(db);
    const QString victimCallsSql =
        "SELECT CallID, ContactID, CallDate, CallTime, Subject, Notes FROM Calls WHERE ContactID = ? ORDER BY CallID";
    const QList<QVariantList> victimCalls = db.rows(victimCallsSql, {victim});

    // Deleted by plain SQL, as any program would: the store itself keeps it.
    db.exec("DELETE FROM Contacts WHERE ContactID = ?", {victim});
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts WHERE ContactID = ?", {victim}).toInt(), 0);
    // The contact's calls vanish with it.
    QCOMPARE(db.scalar("SELECT count(*) FROM Calls WHERE ContactID = ?", {victim}).toInt(), 0);

    if (meanwhile == "deleteType")
        db.exec("DELETE FROM [Contact Types] WHERE ContactTypeID = ?", {type});
    if (meanwhile == "addContact")
        addCalls(db, addContact(db, "New", "Comer"), 2);

    ConnectionPtr connection = db.open();
    // LatestEntry finds the trash entry of this contact; List then holds just that one, with its
    // call count and name as "First Last".
    const auto entry = Trash::LatestEntry(*connection, victim);
    QVERIFY(entry);
    const QList<Trash::Entry> listed = Trash::List(*connection);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.front().calls, calls);
    QCOMPARE(listed.front().name, QStringLiteral("Vic Tim"));
    // The deletion undo puts the contact back under its old key and returns it.
    QCOMPARE(UndoAction::deletion({*entry}).undo(*connection), qint64(victim));

    // Undo empties both trash tables rather than leaving copies.
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashContacts").toInt(), 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashCalls").toInt(), 0);
    QCOMPARE(db.scalar("SELECT ContactTypeID FROM Contacts WHERE ContactID = ?", {victim}).isNull(), !typeKept);
    // With nothing done in between, the whole database matches the snapshot, keys included.
    if (meanwhile.isEmpty())
        QCOMPARE(snapshot(db), expected);
    else
    {
        // The file gives a deleted call's key to the next new call: taken meanwhile, the call comes back
        // whole under a new key.
        QList<QVariantList> restored = db.rows(victimCallsSql, {victim});
        QList<QVariantList> before = victimCalls;
        // The first column, CallID, is dropped from both lists so only call contents are compared.
        for (QList<QVariantList>* rows : {&restored, &before})
            for (QVariantList& row : *rows)
                row.removeFirst();
        QCOMPARE(restored, before);
    }
    // With ||, a NULL in any of these columns makes the whole result NULL, so this also shows that
    // every field came back.
    QCOMPARE(db.scalar("SELECT FirstName || LastName || Notes || EmailName || Birthdate FROM Contacts WHERE "
                       "ContactID = ?",
                       {victim})
                 .toString(),
             QStringLiteral("VicTimkept notesv@x.test1980-02-29"));
    // Restoring again is refused: the entry is gone, the contact is there.
    QVERIFY(dataErrorOf([&] { Trash::Restore(*connection, *entry); }) != 0);
}

void TestTrash::undoImportLeavesNothing()
{
    TempDatabase db;
    // A contact with two calls that the undo of the import must leave in place.
    addCalls(db, addContact(db, "Stays", "Here"), 2);
    const QList<QVariantList> expected = snapshot(db);

    ConnectionPtr connection = db.open();
    ContactImporter importer(*connection);
    QList<ContactRecord> records;
    for (int i = 0; i < 5; ++i) {
        ContactRecord record;
        record.values.insert("FirstName", QStringLiteral("Imported%1").arg(i));
        record.values.insert("LastName", QStringLiteral("Person"));
        // Odd records name a type that does not exist yet, so the import creates it and reports it
        // in contactTypeIds for the undo to remove.
        record.contactType = i % 2 ? QStringLiteral("Brand New Type") : QString();
        // Each record brings a UID, so the import writes ContactUIDs rows that the undo must also
        // take away.
        record.uid = QStringLiteral("uid-%1").arg(i);
        records.append(record);
    }
    const ImportSummary summary = importer.importRecords(records);
    QCOMPARE(summary.imported, 5);
    QCOMPARE(summary.contactIds.size(), 5);
    // The one existing contact plus the five imported.
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 6);

    // The snapshot includes types and UIDs, so the undo must remove the new type as well as the
    // contacts, and leaves no trash entries.
    UndoAction::import(summary.contactIds, summary.contactTypeIds).undo(*connection);
    QCOMPARE(snapshot(db), expected);
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashContacts").toInt(), 0);
}

void TestTrash::mergeKeepsEveryCallAndUndoes_data()
{
    QTest::addColumn<QList<int>>("callCounts");  // per contact, the first one kept unless `keep` says
    QTest::addColumn<int>("keep");               // index of the kept contact
    QTest::addColumn<QString>("keptCompany");    // after the merge
    QTest::addColumn<QString>("keptCity");

    // Contact i has CompanyName "Co" only when i == 1, City "City i" on every contact.
    QTest::newRow("two, first kept") << QList<int>{2, 3} << 0 << "Co" << "City 0";
    QTest::newRow("two, second kept") << QList<int>{2, 3} << 1 << "Co" << "City 1";
    QTest::newRow("three, one without calls") << QList<int>{0, 4, 1} << 2 << "Co" << "City 2";
}

void TestTrash::mergeKeepsEveryCallAndUndoes()
{
    QFETCH(QList<int>, callCounts);
    QFETCH(int, keep);
    QFETCH(QString, keptCompany);
    QFETCH(QString, keptCity);

    TempDatabase db;
    QList<qint64> ids;
    for (int i = 0; i < callCounts.size(); ++i) {
        // Same name for every contact, a different note each.
        const int id = addContact(db, "Jo", "Same", QStringLiteral("note %1").arg(i));
        db.exec("UPDATE Contacts SET City = ?, CompanyName = ? WHERE ContactID = ?",
                {QStringLiteral("City %1").arg(i), i == 1 ? QVariant("Co") : QVariant(QMetaType(QMetaType::QString)),
                 id});
        addCalls(db, id, callCounts[i]);
        ids.append(id);
    }
    // A contact outside the merge whose call must keep its owner.
    const int bystander = addContact(db, "Other", "Person");
    addCalls(db, bystander, 1);
    const QList<QVariantList> expected = snapshot(db);
    // Every call of the merged contacts with its key; after the merge they all belong to the kept
    // one under the same keys.
    const QList<QVariantList> callKeys =
        db.rows("SELECT CallID, CallDate, CallTime, Subject, Notes FROM Calls WHERE ContactID <> ? ORDER BY CallID",
                {bystander});

    ConnectionPtr connection = db.open();
    // Prepare builds the plan, KeepKeptValues adjusts it, then Apply carries it out and returns
    // the undo.
    ContactMerge::Plan plan = ContactMerge::Prepare(*connection, ids, ids[keep]);
    ContactMerge::KeepKeptValues(plan);
    const UndoAction undo = ContactMerge::Apply(*connection, plan);

    const qint64 kept = ids[keep];
    // The kept contact and the bystander are all that remain.
    QCOMPARE(db.scalar("SELECT count(*) FROM Contacts").toInt(), 2);
    QCOMPARE(db.rows("SELECT CallID, CallDate, CallTime, Subject, Notes FROM Calls WHERE ContactID = ? ORDER BY CallID",
                     {kept}),
             callKeys);
    QCOMPARE(db.scalar("SELECT CompanyName FROM Contacts WHERE ContactID = ?", {kept}).toString(), keptCompany);
    QCOMPARE(db.scalar("SELECT City FROM Contacts WHERE ContactID = ?", {kept}).toString(), keptCity);
    // The kept Notes gather every contact's note, and the City of each other contact appears as
    // "City: City i".
    const QString notes = db.scalar("SELECT Notes FROM Contacts WHERE ContactID = ?", {kept}).toString();
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY2(notes.contains(QStringLiteral("note %1").arg(i)), qPrintable(notes));
        if (i != keep)
            QVERIFY2(notes.contains(QStringLiteral("City: City %1").arg(i)), qPrintable(notes));
    }
    // Each merged-away contact sits in the trash marked as merged into the kept one.
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashContacts WHERE MergedInto = ?", {kept}).toInt(),
             int(ids.size()) - 1);

    // The undo returns the kept id and restores the snapshot, calls and keys included.
    QCOMPARE(undo.undo(*connection), kept);
    QCOMPARE(snapshot(db), expected);
}

void TestTrash::oldEntriesLeaveTheTrash()
{
    TempDatabase db;
    const int a = addContact(db, "Old", "One");
    const int b = addContact(db, "New", "One");
    addCalls(db, a, 2);
    db.exec("DELETE FROM Contacts WHERE ContactID = ?", {a});
    db.exec("DELETE FROM Contacts WHERE ContactID = ?", {b});
    // Relative to now below, a was deleted about 27 days before and b about 7 days before.
    db.exec("UPDATE TrashContacts SET DeletedAt = '2026-01-05T10:00:00Z' WHERE ContactID = ?", {a});
    db.exec("UPDATE TrashContacts SET DeletedAt = '2026-01-25T10:00:00Z' WHERE ContactID = ?", {b});

    ConnectionPtr connection = db.open();
    const QDateTime now(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);
    // Nothing is older than 30 days; with 10, only a goes, and its calls leave TrashCalls with it.
    QCOMPARE(Trash::Purge(*connection, 30, now), 0);
    QCOMPARE(Trash::Purge(*connection, 10, now), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashCalls").toInt(), 0);
    QCOMPARE(db.scalar("SELECT ContactID FROM TrashContacts").toInt(), b);
    // Empty removes what is left, here b alone.
    QCOMPARE(Trash::Empty(*connection), 1);
    QCOMPARE(db.scalar("SELECT count(*) FROM TrashContacts").toInt(), 0);
}

void TestTrash::lookAlikeOfANewContact_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("phones");  // work, home, mobile
    QTest::addColumn<int>("found");           // 0: none; otherwise the row (1 or 2) found

    // A leading blank and other case still match Ann.
    QTest::newRow("same e-mail, other case") << " ANN@x.test" << QStringList() << 1;
    // Bob's address is a shared role address and is not a match.
    QTest::newRow("role address is no match") << "info@x.test" << QStringList() << 0;
    // Ann's mobile written with a country code and other separators.
    QTest::newRow("mobile typed otherwise") << "" << QStringList{"", "", "+1 (555) 010-2030"} << 1;
    // A home number that matches Bob's work number written with brackets.
    QTest::newRow("home number found in another's work field") << "" << QStringList{"", "0201 555 777"} << 2;
    // Only the last four digits agree with Ann's mobile.
    QTest::newRow("same last four digits only") << "" << QStringList{"555 999 2030"} << 0;
    QTest::newRow("nothing alike") << "bob@y.test" << QStringList{"12"} << 0;
}

void TestTrash::lookAlikeOfANewContact()
{
    QFETCH(QString, email);
    QFETCH(QStringList, phones);
    QFETCH(int, found);

    TempDatabase db;
    const int ann = addContact(db, "Ann", "Lee");
    db.exec("UPDATE Contacts SET EmailName = 'ann@x.test', MobilePhone = '555.010.2030' WHERE ContactID = ?", {ann});
    const int bob = addContact(db, "Bob", "Ray");
    db.exec("UPDATE Contacts SET EmailName = 'info@x.test', WorkPhone = '(0201) 555-777' WHERE ContactID = ?", {bob});
    // The new contact is in the table with the same e-mail, so Find, given its id, has to pass
    // over it.
    const int added = addContact(db, "New", "Contact");
    db.exec("UPDATE Contacts SET EmailName = ? WHERE ContactID = ?", {email, added});
    ConnectionPtr connection = db.open();
    // Find returns 0 when nothing is found, otherwise the matched contact's id.
    QCOMPARE(LookAlike::Find(*connection, added, email, phones), found == 0 ? 0 : found == 1 ? ann : bob);
}

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
