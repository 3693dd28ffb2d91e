/*
 * Tests the contact search window, Form4, against a main window, Form1, over a fresh database for
 * each test. init fills seven contacts chosen for letter case, accents, quotes, wildcard
 * characters, a leading space and null fields, then builds Form1, runs Form_Load, and creates
 * Form4 with the main window as its parent. runSearch types a word and clicks PushButton3, and
 * found reads the result keys back. The tests check which contacts match, that no message box
 * appears, and how choosing a row moves rsContacts and the main window's list.
 */
#include "controls/ListView.h"
#include "database/Access1.h"
#include "main_window/Form1.h"
#include "search/Form4.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

class TestSearch : public QObject {
    Q_OBJECT

private:
    // The environment owns the database and the services that both windows use, so cleanup
    // releases the windows before it.
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Form1> main;
    std::unique_ptr<Form4> search;

    void addContact(int id, const QString& first, const QString& last, const QString& city = QString(),
                    const QString& company = QString())
    {
        // A null QString becomes SQL NULL; otherwise each single quote is doubled, so O'Brien can
        // be inserted.
        auto quoted = [](const QString& s) {
            return s.isNull() ? QStringLiteral("NULL") : "'" + QString(s).replace("'", "''") + "'";
        };
        // Keys are given explicitly, so the tests can name contacts as "1" to "7".
        env->exec(QStringLiteral("INSERT INTO Contacts (ContactID, FirstName, LastName, City, CompanyName) "
                                 "VALUES (%1, %2, %3, %4, %5)")
                      .arg(id)
                      .arg(quoted(first), quoted(last), quoted(city), quoted(company)));
    }

    // Reads column 0 of each result row and sorts the keys, so the order the search lists them in
    // does not matter.
    QStringList found() const
    {
        QStringList keys;
        for (int row = 0; row < search->ListView1->count(); ++row)
            keys.append(search->ListView1->text(row));
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    void runSearch(const QString& word)
    {
        search->Text1->setText(word);
        QTest::mouseClick(search->PushButton3, Qt::LeftButton);
    }

    // Returns the first row whose key matches, or -1 when the key is not in the list.
    int rowOf(ListView* list, const QString& key) const
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->text(row) == key)
                return row;
        return -1;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>(TestEnvironment::EmptyTables);
        env->exec("UPDATE Contacts SET FirstName = FirstName");  // the table is there
        addContact(1, "John", "Smith", "Aberdeen");
        addContact(2, QString::fromUtf8("Éloïse"), QString::fromUtf8("Ångström"), "Uppsala");
        addContact(3, QString::fromUtf8("Seán"), "O'Brien", "Cork");
        addContact(4, " abby", "Leading", "Nowhere");
        addContact(5, QString::fromUtf8("Zoë"), "Smithers", "Smallville");
        addContact(6, "Pat", "Percent", "Reno", "100% Pure");
        addContact(7, "Ann", "Other");  // nulls in City and Company
        main = std::make_unique<Form1>(env->services);
        // endProgram is replaced by an empty function, so nothing the main window does to end the
        // program can stop the test run.
        main->endProgram = [] {};
        main->Form_Load();
        // Form4 gets the main window as its parent argument. It is shown without exec, so the
        // tests can click in it directly.
        search = std::make_unique<Form4>(env->services, main.get());
        search->show();
    }

    // Objects are released in the reverse order of creation: the windows go before the environment
    // they use.
    void cleanup()
    {
        search.reset();
        main.reset();
        env.reset();
    }

    void prefixSearch_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("expected");
        // "sm" matches Smith in contact 1. For contact 5 it matches both the last name Smithers
        // and the city Smallville, yet key 5 must appear only once.
        QTest::newRow("prefix in two fields, listed once") << "sm" << QStringList{"1", "5"};
        QTest::newRow("capitals") << "SM" << QStringList{"1", "5"};
        // "deen" occurs inside Aberdeen but not at its start, so it finds nothing.
        QTest::newRow("prefix, not substring") << "deen" << QStringList{};
        // Only Aberdeen matches, because the stored " abby" begins with a space.
        QTest::newRow("prefix of a city") << "ab" << QStringList{"1"};
        QTest::newRow("leading space kept") << " ab" << QStringList{"4"};
        QTest::newRow("accented capitals") << QString::fromUtf8("ÅNG") << QStringList{"2"};
        QTest::newRow("accented small letters") << QString::fromUtf8("éloï") << QStringList{"2"};
        QTest::newRow("quote searched as typed") << "O'Brien" << QStringList{"3"};
        QTest::newRow("quote in a prefix") << "o'b" << QStringList{"3"};
        // % and _ behave as wildcards, so "%mith" and "_mith" find both Smith and Smithers.
        QTest::newRow("percent as wildcard") << "%mith" << QStringList{"1", "5"};
        QTest::newRow("percent typed in a value") << "100%" << QStringList{"6"};
        QTest::newRow("underscore as wildcard") << "_mith" << QStringList{"1", "5"};
        // Text shaped like an SQL statement finds nothing. The count check in prefixSearch shows
        // that all seven rows are still there.
        QTest::newRow("injection attempt") << "'; DELETE FROM Contacts; --" << QStringList{};
    }

    void prefixSearch()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, expected);
        runSearch(word);
        QCOMPARE(found(), expected);
        QCOMPARE(env->shown().size(), 0);
        QCOMPARE(env->scalar("SELECT COUNT(*) FROM Contacts").toInt(), 7);
    }

    // Contact 7 has nulls in City and Company, and columns 4 and 5 must show them as empty
    // strings. Pat's row shows the company in column 5.
    void rowsShowSixFieldsWithNullsEmpty()
    {
        runSearch("ann");
        QCOMPARE(search->ListView1->count(), 1);
        QCOMPARE(search->ListView1->text(0), QStringLiteral("7"));
        QCOMPARE(search->ListView1->subItem(0, 1), QStringLiteral("Ann"));
        QCOMPARE(search->ListView1->subItem(0, 2), QStringLiteral("Other"));
        QCOMPARE(search->ListView1->subItem(0, 4), QString());
        QCOMPARE(search->ListView1->subItem(0, 5), QString());
        runSearch("pat");
        QCOMPARE(search->ListView1->subItem(0, 5), QStringLiteral("100% Pure"));
    }

    // A word made only of spaces leaves the previous results in the list and shows no message box.
    void blankWordKeepsTheList()
    {
        runSearch("sm");
        QCOMPARE(found().size(), 2);
        runSearch("   ");
        QCOMPARE(found().size(), 2);
        QCOMPARE(env->shown().size(), 0);
    }

    // Real key presses need the window to be exposed first. Return in the text box runs the search
    // and leaves the window open.
    void enterRunsTheSearch()
    {
        search->show();
        QVERIFY(QTest::qWaitForWindowExposed(search.get()));
        search->Text1->setFocus();
        QTest::keyClicks(search->Text1, "smi");
        QTest::keyClick(search->Text1, Qt::Key_Return);
        QCOMPARE(found(), (QStringList{"1", "5"}));
        QVERIFY(search->isVisible());  // Enter searched; it did not choose or close
    }

    // With an empty result list, Select (PushButton1) does nothing: the window stays open, its
    // result stays Rejected, and rsContacts does not move.
    void noMatchEmptiesAndSelectDoesNothing()
    {
        runSearch("sm");
        const QVariant before = rsContacts->field("ContactID");
        runSearch("zzz");
        QCOMPARE(search->ListView1->count(), 0);
        search->show();
        QTest::mouseClick(search->PushButton1, Qt::LeftButton);
        QVERIFY(search->isVisible());
        QCOMPARE(search->result(), int(QDialog::Rejected));
        QCOMPARE(rsContacts->field("ContactID"), before);
        QCOMPARE(env->shown().size(), 0);
    }

    void selectMovesTheMainWindow_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Select button") << false;
        QTest::newRow("double click") << true;
    }

    // Both the Select button and a double click on the only row choose contact 5. rsContacts moves
    // to it, the main window shows the name, the main list selects its row, and the search window
    // closes as Accepted.
    void selectMovesTheMainWindow()
    {
        QFETCH(bool, doubleClick);
        search->show();
        runSearch("zo");
        QCOMPARE(search->ListView1->count(), 1);
        search->ListView1->select(0);
        if (doubleClick) {
            // The centre of the row's column-1 cell gives a point inside the row for the double
            // click.
            const QRect cell = search->ListView1->visualRect(search->ListView1->model()->index(0, 1));
            QTest::mouseDClick(search->ListView1->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::mouseClick(search->PushButton1, Qt::LeftButton);
        }
        QCOMPARE(rsContacts->field("ContactID").toInt(), 5);
        QCOMPARE(main->FullName1->text(), QString::fromUtf8("Zoë Smithers"));
        QCOMPARE(main->ListView1->selectedIndex(), rowOf(main->ListView1, "5"));
        QCOMPARE(search->result(), int(QDialog::Accepted));
        QVERIFY(!search->isVisible());
    }

    // Enter in the result list chooses the row the keyboard moved to, as Select does.
    void enterInTheResultsChoosesTheContact()
    {
        search->show();
        QVERIFY(QTest::qWaitForWindowExposed(search.get()));
        runSearch("sm");
        QCOMPARE(search->ListView1->count(), 2);
        search->ListView1->setFocus();
        QTest::keyClick(search->ListView1, Qt::Key_Down);
        QCOMPARE(search->ListView1->selectedIndex(), 1);
        const QString chosen = search->ListView1->text(1);
        QTest::keyClick(search->ListView1, Qt::Key_Return);
        QCOMPARE(rsContacts->field("ContactID").toString(), chosen);
        const QString name =
            env->scalar("SELECT FirstName || ' ' || LastName FROM Contacts WHERE ContactID = " + chosen).toString();
        QCOMPARE(main->FullName1->text(), name);
        QCOMPARE(main->ListView1->selectedIndex(), rowOf(main->ListView1, chosen));
        QCOMPARE(search->result(), int(QDialog::Accepted));
        QVERIFY(!search->isVisible());
        QCOMPARE(env->shown().size(), 0);
    }

    // A contact that is stored but missing from the main list can still be chosen. The main window
    // then shows its name and has no list row selected.
    void selectContactMissingFromTheList()
    {
        // Stored through the main record set but not yet in the list (as while adding a contact).
        rsContacts->addNew();
        rsContacts->setField("FirstName", "Quentin");
        rsContacts->setField("LastName", "Newcomer");
        rsContacts->update();
        const int key = rsContacts->field("ContactID").toInt();
        // Row 0 is selected first, so the final check proves that choosing the contact cleared
        // that selection.
        main->ListView1->select(0);
        runSearch("quentin");
        QCOMPARE(search->ListView1->count(), 1);
        QTest::mouseClick(search->PushButton1, Qt::LeftButton);
        QCOMPARE(rsContacts->field("ContactID").toInt(), key);
        QCOMPARE(main->FullName1->text(), QStringLiteral("Quentin Newcomer"));
        QCOMPARE(main->ListView1->selectedIndex(), -1);
    }

    // Each row breaks the database in one way and gives the statement that repairs it, plus the
    // figure the error report is expected to contain.
    void failedSearchIsReportedOnceAndTheWindowStaysUsable_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("mendIt");
        QTest::addColumn<int>("line");
        QTest::newRow("query fails") << "ALTER TABLE Contacts DROP COLUMN Hometown"
                                     << "ALTER TABLE Contacts ADD COLUMN Hometown TEXT" << 108;
        QTest::newRow("connection fails") << "ALTER TABLE Contacts RENAME TO ContactsAway"
                                          << "ALTER TABLE ContactsAway RENAME TO Contacts" << 106;
    }

    // A broken search must show exactly one Application Error box whose text names
    // PushButton3_Click with the row's figure, and it must empty the list. After the repair, the
    // same search finds both contacts again and no new box appears.
    void failedSearchIsReportedOnceAndTheWindowStaysUsable()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, mendIt);
        QFETCH(int, line);
        runSearch("sm");
        QCOMPARE(found().size(), 2);
        env->exec(breakIt);
        runSearch("sm");
        QCOMPARE(env->shown().size(), 1);
        const MessageRequest& report = env->shown().first();
        QCOMPARE(report.title, QStringLiteral("Application Error"));
        QVERIFY2(
            report.text.contains(QString("\r\nin Telvarin11/7/2013.Form4.PushButton3_Click at line %1\r\r").arg(line)),
            qPrintable(report.text));
        QCOMPARE(search->ListView1->count(), 0);
        env->exec(mendIt);
        runSearch("sm");
        QCOMPARE(found().size(), 2);
        QCOMPARE(env->shown().size(), 1);
    }

    // Cancel (PushButton2) hides the window as Rejected and leaves rsContacts where it was.
    void cancelChangesNothing()
    {
        search->show();
        runSearch("zo");
        const QVariant before = rsContacts->field("ContactID");
        QTest::mouseClick(search->PushButton2, Qt::LeftButton);
        QVERIFY(!search->isVisible());
        QCOMPARE(search->result(), int(QDialog::Rejected));
        QCOMPARE(rsContacts->field("ContactID"), before);
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
