/*
 * Drives the main contact window through its command buttons and checks the result both on screen
 * and in the tables behind it. Each test seeds a MainWindow fixture with types, contacts and
 * calls, calls load(), then clicks buttons by index and reads back through the environment. The
 * environment collects message box requests in shown(), takes queued answers from answer(), and
 * runs SQL through scalar() and exec(). Store failures are caused with an SQLite trigger or a
 * table rename, so the error reports and the window state left after them can be checked.
 */
#include "MainWindowFixture.h"

#include "database/Access1.h"
#include "database/Schema.h"
#include "ui/ErrorTrap.h"

#include <QApplication>
#include <QTabWidget>

namespace {
// Fixed place text that each error report names just before its step; isReport builds the expected
// end of a report from it.
const QString Location = QStringLiteral("in Telvarin11/7/2013.Form1.PushButton1_Click ");

// The error report of a failing step, whatever the store's own description.
bool isReport(const MessageRequest& request, int step)
{
    // The report must end with exactly this tail: a CRLF after the store's own description, the
    // place and step, two carriage returns, then the support request. Requiring the text to be
    // longer than the tail shows that some description comes before it, whatever its wording.
    const QString tail = QStringLiteral("\r\n") + Location + QStringLiteral("at line %1\r\r").arg(step) +
                         QStringLiteral("Please email screenshot of this message to ") + ErrorTrap::SupportAddress;
    return request.title == "Application Error" && request.icon == QMessageBox::Warning &&
           request.buttons == QMessageBox::Ok && request.text.endsWith(tail) && request.text.size() > tail.size();
}

// Adds an SQLite trigger that aborts every UPDATE of Contacts with the message 'refused by the
// test'. Inserts still succeed, so a contact can be created but not saved again until the trigger
// is dropped by its name, refuse.
void refuseContactUpdates(TestEnvironment& env)
{
    env.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Contacts BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
}
}  // namespace

class TestContactCommands : public QObject {
    Q_OBJECT
private slots:
    void deleteContact_data();
    void deleteContact();
    void createThenSave();
    void firstContactOnANewDatabase();
    void failedStoreIsNotConfirmed();
    void twoFailingStepsAreBothReported();
    void windowsOpenFromTheirButtons();
    void editContactTypesRefreshesTheList();
};

// Each row sets the answer to the delete question, the clicked row among Al One, Bea Two and Cy
// Three, and the contact current afterwards. With No nothing moves. With Yes on row 1, Cy moves up
// into position 1. With Yes on row 2, position 2 no longer exists, so the first row, Al, is taken.
void TestContactCommands::deleteContact_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("clicked");  // 0-based row clicked before the delete
    QTest::addColumn<QString>("currentAfter");
    QTest::newRow("No keeps everything") << int(QMessageBox::No) << 1 << "Bea Two";
    QTest::newRow("Yes: the next contact takes the clicked position") << int(QMessageBox::Yes) << 1 << "Cy Three";
    QTest::newRow("Yes on the last row: the first row") << int(QMessageBox::Yes) << 2 << "Al One";
}

void TestContactCommands::deleteContact()
{
    QFETCH(int, answer);
    QFETCH(int, clicked);
    QFETCH(QString, currentAfter);
    MainWindow w;
    QList<int> keys{w.addContact("Al", "One"), w.addContact("Bea", "Two"), w.addContact("Cy", "Three")};
    // One call per contact, so the Calls counts show whether the victim's call went and the others
    // stayed.
    for (int key : keys)
        w.addCall(key, "2026-03-02", "10:00:00", "call");
    QVERIFY(w.load());
    w.clickRow(clicked);
    // Read before the delete because the question must name this contact; the key comes from the
    // seeding order, which the list follows here.
    const QString victim = w.form->FullName1->text();
    const int victimKey = keys.at(clicked);

    // The answer must be queued before the click, because the delete button asks its question
    // during the click.
    w.env.answer(QMessageBox::StandardButton(answer));
    QTest::mouseClick(w.button(2), Qt::LeftButton);

    QCOMPARE(w.env.shown().size(), 1);
    QVERIFY2(MainWindow::isDeleteContactQuestion(w.env.shown().first(), victim),
             qPrintable(w.env.shown().first().text));

    // With Yes one of three contacts and one of three calls go; with No all three of each stay.
    const bool deleted = answer == QMessageBox::Yes;
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), deleted ? 2 : 3);
    QCOMPARE(w.env.scalar(QString("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(victimKey)).toInt(),
             deleted ? 0 : 1);
    // The calls go with their contact, and only those.
    QCOMPARE(w.env.scalar(QString("SELECT count(*) FROM Calls WHERE ContactID = %1").arg(victimKey)).toInt(),
             deleted ? 0 : 1);
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Calls").toInt(), deleted ? 2 : 3);
    QCOMPARE(w.form->ListView1->count(), deleted ? 2 : 3);
    QCOMPARE(w.form->FullName1->text(), currentAfter);
    QCOMPARE(w.form->FullName->text(), currentAfter);
    // box(0) holds the first name, so the expected text is the first word of the full name.
    QCOMPARE(w.box(0)->text(), currentAfter.section(' ', 0, 0));
    QCOMPARE(w.gridColumn("Subject"), QStringList({"call"}));
}

void TestContactCommands::createThenSave()
{
    MainWindow w;
    const int type = w.addType("Customer");
    w.addContact("Al", "One");
    w.addContact("Bea", "Two");
    QVERIFY(w.load());
    w.clickRow(1);

    // button(3) inserts a row at once, disables create and delete while the new contact is
    // pending, and moves focus to the first box. The list is not rebuilt, so it still has two rows
    // and the call grid is empty.
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    // Stored at once, with nothing but its first name.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 3);
    QCOMPARE(w.env.scalar("SELECT FirstName FROM Contacts ORDER BY ContactID DESC").toString(), QString("New Contact"));
    QCOMPARE(w.env
                 .scalar("SELECT coalesce(LastName, City, ContactTypeID, 'all null') FROM Contacts ORDER BY "
                         "ContactID DESC")
                 .toString(),
             QString("all null"));
    // The full name is the first and last names joined by a space, so a missing last name leaves a
    // trailing space.
    QCOMPARE(w.form->FullName1->text(), QString("New Contact "));
    QVERIFY(!w.button(3)->isEnabled());
    QVERIFY(!w.button(2)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.form->Text1[0]);
    QCOMPARE(w.form->ListView1->count(), 2);
    QCOMPARE(w.gridColumn("Subject"), QStringList());

    // Without a contact type the save is refused and the adding state stays.
    w.retype(w.box(1), "Newman");
    // button(6) saves. With no type chosen it reports an error, moves focus to the type box, and
    // leaves the stored row untouched, with LastName still null.
    QTest::mouseClick(w.button(6), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().text, QString("Please select contact type."));
    QCOMPARE(w.env.shown().first().title, QString("Error"));
    QCOMPARE(w.env.shown().first().icon, QMessageBox::Critical);
    QCOMPARE(w.env.shown().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.form->dcbContactType));
    QVERIFY(!w.button(3)->isEnabled());
    QVERIFY(!w.button(2)->isEnabled());
    QVERIFY(w.form->addingContact);
    QVERIFY(w.env.scalar("SELECT LastName FROM Contacts WHERE FirstName = 'New Contact'").isNull());

    // With a type: stored, confirmed, the list rebuilt and the clicked row's contact current again.
    w.env.clearShown();
    // One Down press in the type box picks the only type, Customer, whose key the saved row must
    // then carry.
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    QTest::mouseClick(w.button(6), Qt::LeftButton);
    QCOMPARE(w.env.scalar("SELECT LastName || ' ' || ContactTypeID FROM Contacts WHERE FirstName = 'New Contact'")
                 .toString(),
             QString("Newman %1").arg(type));
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().text, QString("New Contact Newman\r\n   saved."));
    QCOMPARE(w.env.shown().first().title, QString("Information"));
    QCOMPARE(w.env.shown().first().icon, QMessageBox::Information);
    // The rebuild lists the new contact and selects row 1 again, the row clicked before creating,
    // so Bea Two becomes current rather than the new contact.
    QCOMPARE(w.form->ListView1->count(), 3);
    QCOMPARE(w.form->ListView1->selectedIndex(), 1);
    QCOMPARE(w.form->FullName1->text(), QString("Bea Two"));
    QVERIFY(w.button(3)->isEnabled());
    QVERIFY(w.button(2)->isEnabled());
    QVERIFY(!w.form->addingContact);
}

void TestContactCommands::firstContactOnANewDatabase()
{
    // A database as the desktop install makes it: no contacts, the default types.
    MainWindow w(TestEnvironment::NoDatabase);
    // Creates a fresh file with the default contact types and no contacts before the window loads
    // it.
    Schema::CreateDatabase(w.env.databasePath(), Schema::Contents::DefaultTypes);
    QVERIFY(w.load());
    QStringList listed;
    for (int i = 0; i < w.form->dcbContactType->count(); ++i)
        listed << w.form->dcbContactType->itemText(i);
    // Empty entries in the type box are dropped so that the rest can be compared, in order, with
    // Schema::DefaultContactTypes().
    listed.removeAll(QString());
    QCOMPARE(listed, Schema::DefaultContactTypes());

    QTest::mouseClick(w.button(3), Qt::LeftButton);
    w.retype(w.box(1), "Firstcontact");
    w.form->dcbContactType->setFocus();
    // Two Down presses from the focused type box must land on Customer, as the join below checks.
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    QTest::mouseClick(w.button(6), Qt::LeftButton);
    // Exactly one message: the confirmation naming the typed last name.
    QCOMPARE(w.env.shownTexts(), QStringList{"New Contact Firstcontact\r\n   saved."});
    QCOMPARE(w.env
                 .scalar("SELECT c.LastName || ' ' || t.ContactType FROM Contacts c JOIN [Contact Types] t "
                         "USING (ContactTypeID)")
                 .toString(),
             QString("Firstcontact Customer"));
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 1);
}

void TestContactCommands::failedStoreIsNotConfirmed()
{
    MainWindow w;
    w.addType("Customer");
    QVERIFY(w.load());
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    // The trigger is added after create, so the insert by button(3) has already happened and only
    // the save's UPDATE is refused.
    refuseContactUpdates(w.env);

    QTest::mouseClick(w.button(6), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    // A refused save shows only the report. There is no confirmation, the type stays null, the
    // window keeps its adding state, and the list is not rebuilt, so it is still empty.
    QVERIFY2(isReport(w.env.shown().first(), 162), qPrintable(w.env.shown().first().text));
    QVERIFY(w.env.scalar("SELECT ContactTypeID FROM Contacts").isNull());
    QVERIFY(w.form->addingContact);
    QVERIFY(!w.button(3)->isEnabled());
    QCOMPARE(w.form->ListView1->count(), 0);

    // Once the store takes the row the same command confirms it.
    w.env.exec("DROP TRIGGER refuse");
    w.env.clearShown();
    QTest::mouseClick(w.button(6), Qt::LeftButton);
    // With no last name the confirmation reads 'New Contact ', then the CRLF and the indented
    // 'saved.'.
    QCOMPARE(w.env.shownTexts(), QStringList({"New Contact \r\n   saved."}));
    QVERIFY(!w.env.scalar("SELECT ContactTypeID FROM Contacts").isNull());
    QCOMPARE(w.form->ListView1->count(), 1);
    QVERIFY(w.button(3)->isEnabled());
}

// Storing the edited contact fails, then re-reading the contact types fails: two reports, in order,
// and the command still reaches its last step.
void TestContactCommands::twoFailingStepsAreBothReported()
{
    MainWindow w;
    w.addType("Customer");
    w.addContact("Al", "One");
    QVERIFY(w.load());
    w.retype(w.box(6), "Pending Ltd");
    refuseContactUpdates(w.env);
    // The rename while the Contact Types window is open makes the later re-read of the types fail.
    // The trigger already makes storing the pending company-name edit fail.
    w.duringModal = [&](QDialog&) { w.env.exec("ALTER TABLE [Contact Types] RENAME TO Kinds"); };

    // button(4) opens the Contact Types window. One click must yield both failures, each reported
    // on its own.
    QTest::mouseClick(w.button(4), Qt::LeftButton);
    QCOMPARE(w.openedWindows, QStringList({"Contact Types"}));
    QCOMPARE(w.env.shown().size(), 2);
    // The two reports name different steps, and the first carries the trigger's message as its
    // description.
    QVERIFY2(isReport(w.env.shown().at(0), 148), qPrintable(w.env.shown().at(0).text));
    QVERIFY2(isReport(w.env.shown().at(1), 150), qPrintable(w.env.shown().at(1).text));
    QVERIFY(w.env.shown().at(0).text.startsWith("refused by the test") ||
            w.env.shown().at(0).text.contains("refused by the test"));
    // The edit is still pending, not lost.
    QCOMPARE(rsContacts->editMode(), int(Recordset::adEditInProgress));
    QCOMPARE(w.box(6)->text(), QString("Pending Ltd"));
}

void TestContactCommands::windowsOpenFromTheirButtons()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // Buttons 5, 8 and 7 open Reports, Edit Labels and Search, in that order, as openedWindows
    // records.
    QTest::mouseClick(w.button(5), Qt::LeftButton);
    QTest::mouseClick(w.button(8), Qt::LeftButton);
    QVERIFY(!w.form->resetSelection);
    bool resetWhileOpen = false;
    // Read inside the modal hook, while the Search window is still open.
    w.duringModal = [&](QDialog&) { resetWhileOpen = w.form->resetSelection; };
    QTest::mouseClick(w.button(7), Qt::LeftButton);
    QCOMPARE(w.openedWindows, QStringList({"Reports", "Edit Labels", "Search"}));
    QVERIFY(resetWhileOpen);
    QCOMPARE(w.env.shown().size(), 0);
}

void TestContactCommands::editContactTypesRefreshesTheList()
{
    MainWindow w;
    w.addType("Customer");
    w.addContact("Al", "One");
    QVERIFY(w.load());
    QCOMPARE(w.form->dcbContactType->count(), 1);
    w.retype(w.box(6), "Stored on return");
    // The type is added while the Contact Types window is open. Only a re-read of the types after
    // it closes can list it.
    w.duringModal = [&](QDialog&) { w.addType("Acquaintance"); };
    QTest::mouseClick(w.button(4), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 0);
    // The new type is listed first, ahead of Customer.
    QCOMPARE(w.form->dcbContactType->count(), 2);
    QCOMPARE(w.form->dcbContactType->itemText(0), QString("Acquaintance"));
    // The same command writes the pending company-name edit to the table and shows no messages.
    QCOMPARE(w.env.scalar("SELECT CompanyName FROM Contacts").toString(), QString("Stored on return"));
}

QTEST_MAIN(TestContactCommands)
#include "tst_contact_commands.moc"
