// Find Duplicates and the merge window driven as a user would, Undo of the merge, and the question a
// new contact that looks like an existing one brings up when saved.
#include "main_window/MainWindowFixture.h"
#include "safety_windows/DuplicatesDialog.h"
#include "database/Access1.h"
#include "safety_windows/MergeDialog.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

namespace {

// Gathers every Contacts row, then a fixed set of columns from every Calls row, each ordered by
// key. A snapshot taken before the merge can then be compared as a whole with the state after
// Undo.
QList<QVariantList> everything(const TestEnvironment& env)
{
    QList<QVariantList> rows = env.rows("SELECT * FROM Contacts ORDER BY ContactID");
    rows += env.rows("SELECT CallID, ContactID, CallDate, CallTime, Subject FROM Calls ORDER BY CallID");
    return rows;
}

}  // namespace

class TestDuplicatesWindow : public QObject {
    Q_OBJECT
private slots:
    void mergeChosenValuesThenUndo();
    void newContactLikeAnExistingOne_data();
    void newContactLikeAnExistingOne();
};

// Two contacts share an e-mail address that differs only in letter case, and a third shares
// nothing with them. Merging must keep the first contact's key, move the second contact's calls
// onto it, write a backup, and let Undo restore everything exactly as it was.
void TestDuplicatesWindow::mergeChosenValuesThenUndo()
{
    MainWindow w;
    const int first = w.addContact({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"EmailName", "ann@x.test"},
                                    {"City", "Oslo"}, {"Notes", "short"}});
    const int second = w.addContact({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"EmailName", "ANN@x.test"},
                                     {"City", "Bergen"}, {"Notes", "a much longer note"}, {"CompanyName", "Acme"}});
    w.addContact("Bob", "Ray");
    w.addCall(first, "2026-03-02", "10:00:00", "one");
    w.addCall(second, "2026-03-03", "11:00:00", "two");
    w.addCall(second, "2026-03-04", "12:00:00", "three");
    const QList<QVariantList> before = everything(w.env);
    // Call keys and subjects are read before the merge, so the test can later check that the same
    // CallIDs, with unchanged subjects, now all belong to the first contact.
    const QList<QVariantList> callKeys = w.env.rows("SELECT CallID, Subject FROM Calls ORDER BY CallID");
    QVERIFY(w.load());

    QStringList reasons;
    QString suggestedNotes;
    // duringModal runs while the Find Duplicates window is open as a modal dialog, so the whole
    // merge is driven from inside this callback.
    w.duringModal = [&](QDialog& window) {
        auto* duplicates = qobject_cast<DuplicatesDialog*>(&window);
        QVERIFY(duplicates);
        QCOMPARE(duplicates->GroupList->topLevelItemCount(), 1);
        reasons << duplicates->GroupList->topLevelItem(0)->text(0);
        // The merge window is opened through the duplicates window's showModal hook. Returning its
        // result tells the duplicates window whether Merge was pressed.
        duplicates->showModal = [&](QDialog& mergeWindow) {
            auto* merge = qobject_cast<MergeDialog*>(&mergeWindow);
            // The checks sit in an inner void lambda because QVERIFY leaves its function with a
            // bare return, and that would not compile inside the outer lambda, which returns an
            // int.
            [&] {
                QVERIFY(merge);
                // City and Notes differ (and the e-mail address's letter case); the company is taken.
                QVERIFY(!merge->findChild<QComboBox*>("Choice_CompanyName"));
                QComboBox* notes = merge->findChild<QComboBox*>("Choice_Notes");
                QComboBox* city = merge->findChild<QComboBox*>("Choice_City");
                QVERIFY(notes && city);
                // The Notes entry the window preselected is recorded here. The test later requires
                // it to start with the longer of the two notes.
                suggestedNotes = notes->currentText();
                // Choosing Bergen overrides the preselected City. MatchStartsWith still finds the
                // entry if its text carries more after the value.
                city->setCurrentIndex(city->findText("Bergen", Qt::MatchStartsWith));
                QTest::mouseClick(merge->MergeButton, Qt::LeftButton);
            }();
            return mergeWindow.result();
        };
        duplicates->GroupList->setCurrentItem(duplicates->GroupList->topLevelItem(0));
        QTest::mouseClick(duplicates->MergeButton, Qt::LeftButton);
        // Once the merge is done, the group it came from is gone from the list.
        QCOMPARE(duplicates->GroupList->topLevelItemCount(), 0);
    };
    w.find<QAction>("mnuDuplicates")->trigger();
    QCOMPARE(reasons.size(), 1);
    QVERIFY2(reasons.front().startsWith("same e-mail address"), qPrintable(reasons.front()));
    QVERIFY2(suggestedNotes.startsWith("a much longer note"), qPrintable(suggestedNotes));
    // No message box may appear at any point during the merge.
    QCOMPARE(w.env.shownTexts(), QStringList{});
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 2);
    QCOMPARE(w.env.rows(QStringLiteral("SELECT CallID, Subject FROM Calls WHERE ContactID = %1 ORDER BY CallID").arg(first)),
             callKeys);
    // The kept row combines the City picked above, the company that only the second contact had,
    // and the longer note.
    QCOMPARE(w.env.scalar(QStringLiteral("SELECT City || '/' || CompanyName || '/' || Notes FROM Contacts WHERE "
                                         "ContactID = %1")
                              .arg(first))
                 .toString(),
             QStringLiteral("Bergen/Acme/a much longer note"));
    // A file whose name contains before-merge must now be in the Backups folder.
    QVERIFY(QDir(w.env.folder() + "/Backups").entryList(QDir::Files).join(' ').contains("before-merge"));
    QCOMPARE(w.form->mnuUndo->text(), QStringLiteral("&Undo Merge"));

    w.form->mnuUndo->trigger();
    // Undo must bring back every snapshotted column of every contact and call, and the main list
    // must show all three contacts again.
    QCOMPARE(everything(w.env), before);
    QCOMPARE(w.form->ListView1->listModel()->rowCount(), 3);
}

// Each row types an e-mail address into a new contact. It gives whether the look-alike question is
// expected and which button answers it; the answer is 0 when no question is asked.
void TestDuplicatesWindow::newContactLikeAnExistingOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");

    QTest::newRow("same e-mail, open the existing one") << "ANN@x.test" << true << int(QMessageBox::Yes);
    QTest::newRow("same e-mail, save anyway") << " ann@X.test" << true << int(QMessageBox::No);
    // This address equals the Shared contact's stored one exactly, yet no question is expected for
    // it.
    QTest::newRow("role address") << "info@x.test" << false << 0;
    QTest::newRow("nothing alike") << "bob@y.test" << false << 0;
}

void TestDuplicatesWindow::newContactLikeAnExistingOne()
{
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(int, answer);

    MainWindow w;
    const int type = w.addType("Customer");
    const int existing = w.addContact({{"FirstName", "Ann"}, {"LastName", "Lee"}, {"EmailName", "ann@x.test"},
                                       {"MobilePhone", "555.010.2030"}});
    // Only the contacts stored so far get the Customer type. The Shared row inserted on the next
    // line has no type.
    w.env.exec(QStringLiteral("UPDATE Contacts SET ContactTypeID = %1").arg(type));
    w.env.exec("INSERT INTO Contacts (FirstName, EmailName) VALUES ('Shared', 'info@x.test')");
    QVERIFY(w.load());
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    // The highest ContactID after the click is taken as the new contact's key.
    const int added = w.env.scalar("SELECT max(ContactID) FROM Contacts").toInt();
    w.retype(w.box(3), typed);
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    // Answers are used in queue order: first the reply to the look-alike question when one is
    // expected, then Ok for any later box.
    if (asked)
        w.env.answer(QMessageBox::StandardButton(answer));
    w.env.answer(QMessageBox::Ok);
    QTest::mouseClick(w.button(6), Qt::LeftButton);

    const QStringList shown = w.env.shownTexts();
    QCOMPARE(!shown.isEmpty() && shown.front().startsWith("Ann Lee has the same e-mail address or phone number."),
             asked);
    // Only a Yes opens the existing contact. In that case the new row must be gone, Ann's record
    // must be shown, and no "saved." box may follow.
    const bool opened = asked && answer == QMessageBox::Yes;
    QCOMPARE(w.env.scalar(QStringLiteral("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(added)).toInt(),
             opened ? 0 : 1);
    QCOMPARE(w.form->addingContact, false);
    if (opened) {
        QCOMPARE(rsContacts->field("ContactID").toInt(), existing);
        QCOMPARE(w.form->FullName->text(), QStringLiteral("Ann Lee"));
        QCOMPARE(shown.size(), 1);  // no "saved." confirmation
    } else {
        QVERIFY2(shown.last().endsWith("   saved."), qPrintable(shown.join(" | ")));
    }
}

QTEST_MAIN(TestDuplicatesWindow)
#include "tst_duplicates_window.moc"
