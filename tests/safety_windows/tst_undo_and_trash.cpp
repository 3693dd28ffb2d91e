// Edit > Undo and Tools > Trash… in the main window, driven as a user would: the delete question and
// the list stay as they were, and the deleted contact comes back whole.
#include "main_window/MainWindowFixture.h"
#include "safety_windows/TrashDialog.h"

#include <QAction>
#include <QTreeWidget>

namespace {

// Returns the contact's whole row followed by its calls, ordered by CallID, so a deleted and
// restored contact can be compared with its snapshot. The list is empty once both the contact and
// its calls are gone.
QList<QVariantList> contactAndCalls(const TestEnvironment& env, int contact)
{
    QList<QVariantList> rows = env.rows(QStringLiteral("SELECT * FROM Contacts WHERE ContactID = %1").arg(contact));
    rows += env.rows(QStringLiteral("SELECT CallID, CallDate, CallTime, Subject FROM Calls WHERE ContactID = %1 ORDER "
                                    "BY CallID")
                         .arg(contact));
    return rows;
}

}  // namespace

class TestUndoAndTrash : public QObject {
    Q_OBJECT
private slots:
    void undoAfterDelete_data();
    void undoAfterDelete();
    void trashWindowRestores();
};

void TestUndoAndTrash::undoAfterDelete_data()
{
    QTest::addColumn<QString>("how");         // how Undo is given
    QTest::addColumn<QString>("between");     // what the user does between the delete and the undo
    QTest::addColumn<bool>("comesBack");

    QTest::newRow("Ctrl+Z") << "shortcut" << QString() << true;
    QTest::newRow("Edit > Undo") << "menu" << QString() << true;
    // Answering No to the delete question leaves the contact in place, so Undo must stay disabled.
    QTest::newRow("declined delete leaves nothing to undo") << "menu" << "declined" << false;
    // Starting a new contact after the delete must leave nothing to undo.
    QTest::newRow("a new contact ends the undo") << "menu" << "create" << false;
}

void TestUndoAndTrash::undoAfterDelete()
{
    QFETCH(QString, how);
    QFETCH(QString, between);
    QFETCH(bool, comesBack);

    MainWindow w;
    const int first = w.addContact("Al", "One");
    const int second = w.addContact("Bea", "Two");
    w.addCall(second, "2026-03-02", "10:00:00", "first");
    w.addCall(second, "2026-03-03", "11:00:00", "second");
    const QList<QVariantList> before = contactAndCalls(w.env, second);
    QVERIFY(w.load());
    // Row 1 must be the second contact, as the name check that follows requires Bea Two.
    w.clickRow(1);
    QCOMPARE(w.form->FullName->text(), QStringLiteral("Bea Two"));

    // The single queued answer decides the delete question: it is No only in the declined row.
    w.env.answer(between == "declined" ? QMessageBox::No : QMessageBox::Yes);
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    QVERIFY(MainWindow::isDeleteContactQuestion(w.env.shown().front(), "Bea Two"));
    // When the delete went ahead, the row is gone, the list is down to one contact, and Undo is
    // enabled.
    if (between != "declined") {
        QCOMPARE(w.env.scalar(QStringLiteral("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(second)), 0);
        QCOMPARE(w.form->ListView1->listModel()->rowCount(), 1);
        QCOMPARE(w.form->mnuUndo->isEnabled(), true);
    }
    if (between == "create")
        QTest::mouseClick(w.button(3), Qt::LeftButton);

    // Undo is enabled only in the rows where the contact is meant to come back.
    QCOMPARE(w.form->mnuUndo->isEnabled(), comesBack);
    if (how == "shortcut") {
        // The list gets focus before the Undo key sequence is sent to the form.
        w.form->ListView1->setFocus();
        QTest::keySequence(w.form.get(), QKeySequence::Undo);
    } else {
        w.form->mnuUndo->trigger();
    }
    // The delete question stays the only box shown. Reaching Undo by either route may not raise an
    // error, even when there is nothing to undo.
    QCOMPARE(w.env.shownTexts().size(), 1);  // no error box
    if (comesBack) {
        // The restored row and calls must equal the snapshot, the list must be back to two, Bea
        // Two must be shown, and Undo must be disabled again.
        QCOMPARE(contactAndCalls(w.env, second), before);
        QCOMPARE(w.form->ListView1->listModel()->rowCount(), 2);
        QCOMPARE(w.form->FullName->text(), QStringLiteral("Bea Two"));
        QCOMPARE(w.form->mnuUndo->isEnabled(), false);
    } else if (between == "declined") {
        QCOMPARE(contactAndCalls(w.env, second), before);
    } else {
        QCOMPARE(w.env.scalar(QStringLiteral("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(second)), 0);
    }
    // The other contact stays in place in every row of the test.
    QCOMPARE(w.env.scalar(QStringLiteral("SELECT count(*) FROM Contacts WHERE ContactID = %1").arg(first)), 1);
}

// A contact deleted directly in the database, not through the window, must still appear in Trash
// and be restored together with its call.
void TestUndoAndTrash::trashWindowRestores()
{
    MainWindow w;
    w.addContact("Al", "One");
    const int gone = w.addContact("Bea", "Two");
    w.addCall(gone, "2026-03-02", "10:00:00", "kept call");
    const QList<QVariantList> before = contactAndCalls(w.env, gone);
    w.env.exec(QStringLiteral("DELETE FROM Contacts WHERE ContactID = %1").arg(gone));
    QVERIFY(w.load());
    QCOMPARE(w.form->ListView1->listModel()->rowCount(), 1);

    QStringList listed;
    w.duringModal = [&](QDialog& window) {
        auto* trash = qobject_cast<TrashDialog*>(&window);
        QVERIFY(trash);
        QCOMPARE(trash->TrashList->topLevelItemCount(), 1);
        // The text of columns 0 and 3 of the only item is kept; it is later compared with the name
        // and "1".
        listed << trash->TrashList->topLevelItem(0)->text(0) << trash->TrashList->topLevelItem(0)->text(3);
        trash->TrashList->setFocus();
        // Home moves to the first item before Restore is clicked.
        QTest::keyClick(trash->TrashList, Qt::Key_Home);
        QTest::mouseClick(trash->RestoreButton, Qt::LeftButton);
        QCOMPARE(trash->TrashList->topLevelItemCount(), 0);
    };
    w.find<QAction>("mnuTrash")->trigger();
    // Only the Trash window may have been opened.
    QCOMPARE(w.openedWindows, QStringList{"Trash"});
    QCOMPARE(listed, (QStringList{"Bea Two", "1"}));
    QCOMPARE(contactAndCalls(w.env, gone), before);
    QCOMPARE(w.form->ListView1->listModel()->rowCount(), 2);
    QCOMPARE(w.form->FullName->text(), QStringLiteral("Bea Two"));
}

QTEST_MAIN(TestUndoAndTrash)
#include "tst_undo_and_trash.moc"
