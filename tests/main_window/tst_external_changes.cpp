// Another user's change of contacts (announced by a shared database) refreshes the contact list on
// the same contact, and waits for a pending edit instead of storing or dropping it. The
// announcement is made here by hand on the file: the window cannot tell the stores apart.
#include "MainWindowFixture.h"

#include "data/ExternalChanges.h"
#include "database/Access1.h"

#include <QSignalSpy>

class TestExternalChanges : public QObject {
    Q_OBJECT
private slots:
    void listRefreshedOnTheSameContact_data();
    void listRefreshedOnTheSameContact();
    void pendingEditKeptUntilStored();
    void secondSaveOfTheSameContactTold();
};

void TestExternalChanges::listRefreshedOnTheSameContact_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");

    QTest::newRow("contact added before the current one")
        << "INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (0, 'Zero', 'Test')"
        << QStringList{"Zero", "A", "B", "C"} << "B";
    QTest::newRow("another contact renamed")
        << "UPDATE Contacts SET FirstName = 'Cee' WHERE FirstName = 'C'" << QStringList{"A", "B", "Cee"} << "B";
    QTest::newRow("another contact deleted")
        << "DELETE FROM Contacts WHERE FirstName = 'A'" << QStringList{"B", "C"} << "B";
    QTest::newRow("the current contact deleted: the first takes its place")
        << "DELETE FROM Contacts WHERE FirstName = 'B'" << QStringList{"A", "C"} << "A";
}

void TestExternalChanges::listRefreshedOnTheSameContact()
{
    QFETCH(QString, change);
    QFETCH(QStringList, listed);
    QFETCH(QString, current);

    MainWindow w;
    for (const char* name : {"A", "B", "C"})
        w.addContact(name, "Test");
    QVERIFY(w.load());
    w.clickRow(1);
    QCOMPARE(w.form->FullName1->text(), QString("B Test"));

    w.env.exec(change);
    emit ExternalChanges::instance()->contactsChanged();

    QStringList shown;
    for (int row = 0; row < w.form->ListView1->count(); ++row)
        shown << w.form->ListView1->subItem(row, 1);
    QCOMPARE(shown, listed);
    QCOMPARE(w.form->FullName1->text(), current + " Test");
    QCOMPARE(w.box(0)->text(), current);
    QCOMPARE(w.form->ListView1->subItem(w.form->ListView1->selectedIndex(), 1), current);
}

void TestExternalChanges::pendingEditKeptUntilStored()
{
    MainWindow w;
    for (const char* name : {"A", "B"})
        w.addContact(name, "Test");
    QVERIFY(w.load());
    rsContacts->setField("City", "Typed, not saved");
    w.env.exec("INSERT INTO Contacts (FirstName, LastName) VALUES ('New', 'Test')");
    emit ExternalChanges::instance()->contactsChanged();

    // Nothing stored, nothing lost, the list as it was.
    QCOMPARE(rsContacts->editMode(), int(Recordset::adEditInProgress));
    QCOMPARE(rsContacts->field("City").toString(), QString("Typed, not saved"));
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts WHERE City IS NOT NULL").toInt(), 0);
    QCOMPARE(w.form->ListView1->count(), 2);

    // Once the edit is stored, the waiting refresh lists the other user's contact.
    rsContacts->update();
    QTRY_COMPARE_WITH_TIMEOUT(w.form->ListView1->count(), 3, 5000);
    QCOMPARE(w.env.scalar("SELECT City FROM Contacts WHERE FirstName = 'A'").toString(), QString("Typed, not saved"));
    QCOMPARE(w.form->FullName1->text(), QString("A Test"));
}

// Two users saving the same contact: the second is asked what to do, and choosing to edit further
// keeps the edit on screen while the first one's save stays in the database.
void TestExternalChanges::secondSaveOfTheSameContactTold()
{
    MainWindow w;
    const int type = w.addType("Customer");
    w.addContact({{"FirstName", "Ann"}, {"LastName", "Test"}, {"ContactTypeID", QString::number(type)}});
    QVERIFY(w.load());
    w.box(12)->setFocus();
    w.box(12)->selectAll();
    QTest::keyClicks(w.box(12), "Mine");
    w.env.exec("UPDATE Contacts SET City = 'Theirs' WHERE FirstName = 'Ann'");  // the other user saved first

    QTest::mouseClick(w.button(6), Qt::LeftButton);

    const QStringList shown = w.env.shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("Another user changed Ann Test") &&
                 shown.first().contains("Edit further: keep your changes on screen"),
             qPrintable(shown.first()));
    QCOMPARE(w.env.shown().first().defaultButton, QMessageBox::Cancel);  // the box's default: edit further
    QCOMPARE(w.box(12)->text(), QString("Mine"));
    QCOMPARE(rsContacts->editMode(), int(Recordset::adEditInProgress));
    QCOMPARE(w.env.scalar("SELECT City FROM Contacts WHERE FirstName = 'Ann'").toString(), QString("Theirs"));
}

QTEST_MAIN(TestExternalChanges)
#include "tst_external_changes.moc"
