/*
 * Tests of the call tab of the main window, each on a fresh MainWindow fixture with contacts and
 * calls put in by SQL before load(). Calls are added with button 1 and deleted with button 0, and
 * DataGrid1 lists the calls of the current contact. Message boxes are recorded in env.shown(), and
 * a queued env.answer() is the reply the next question gets. The tests check that calls and notes
 * reach the Calls table only at the expected moments, and that the grid's new-row line acts as no
 * call.
 */
#include "MainWindowFixture.h"

#include "database/Access1.h"
#include "ui/DisplayFormat.h"
#include "ui/WindowBehaviours.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>

class TestCallLog : public QObject {
    Q_OBJECT
private slots:
    void gridShowsTheCallColumns();
    void addTwoCallsInARow();
    void addCallWithoutContactStoresNothing();
    void newRowLineGetsTheDefaults();
    void deleteCall_data();
    void deleteCall();
    void deleteWithoutCallsAsksNothing();
    void notesAreStoredWhenTheGridMoves();
    void notesAreKeptWhenAnotherContactIsShown();
    void newRowLineStandsOnNoCall();
};

void TestCallLog::gridShowsTheCallColumns()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    QVERIFY(w.load());
    DataGrid* grid = w.form->DataGrid1;
    QStringList shown;
    // Hidden columns are skipped, so the list holds only the captions the user sees, in column
    // order.
    for (int column = 0; column < grid->ColumnCount(); ++column)
        if (!grid->isColumnHidden(column))
            shown << grid->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shown, QStringList({"Call Date", "Call Time", "Subject"}));
    // The Subject column's width is allowed to be off by up to 15 units from 5000.
    QVERIFY(qAbs(grid->Columns("Subject").Width() - 5000) <= 15);
    // The date follows the current locale's short format, while the stored time "09:30:00" is
    // expected as "9:30 AM".
    QCOMPARE(w.gridColumn("Call Date"), QStringList({QLocale().toString(QDate(2026, 3, 2), QLocale::ShortFormat)}));
    QCOMPARE(w.gridColumn("Call Time"), QStringList({"9:30 AM"}));
}

void TestCallLog::addTwoCallsInARow()
{
    MainWindow w;
    const int other = w.addContact("Al", "One");
    const int key = w.addContact("Bea", "Two");
    w.addCall(other, "2026-03-01", "08:00:00", "not hers");
    QVERIFY(w.load());
    // Row 1 is the second contact, Bea, so the new calls must go to her and not to Al, whose call
    // is already stored.
    w.clickRow(1);
    w.form->SSTab1->setCurrentIndex(1);

    // The first clock value carries 250 milliseconds, and the stored time "14:05:00" shows they
    // are dropped.
    w.env.setNow(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0, 250)));
    QTest::mouseClick(w.button(1), Qt::LeftButton);
    w.env.setNow(QDateTime(QDate(2026, 3, 9), QTime(14, 6, 30)));
    QTest::mouseClick(w.button(1), Qt::LeftButton);

    // Adding a call shows no message box at all.
    QCOMPARE(w.env.shown().size(), 0);
    QCOMPARE(w.env
                 .scalar(QString("SELECT group_concat(CallDate || ' ' || CallTime || ' ' || "
                                 "coalesce(Subject, 'no subject'), '|') FROM (SELECT * FROM Calls WHERE ContactID = "
                                 "%1 ORDER BY CallID)")
                             .arg(key))
                 .toString(),
             QString("2026-03-09 14:05:00 no subject|2026-03-09 14:06:30 no subject"));
    QCOMPARE(w.gridColumn("Call Time"), QStringList({"2:05 PM", "2:06 PM"}));
    // Three calls in all: Al's earlier one plus Bea's two, and the grid shows only her two.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Calls").toInt(), 3);
}

void TestCallLog::addCallWithoutContactStoresNothing()
{
    MainWindow w;
    QVERIFY(w.load());
    // With no contact loaded, adding a call gives one error message, and no row reaches either the
    // table or the grid.
    QTest::mouseClick(w.button(1), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    QVERIFY2(w.env.shown().first().text.contains("at line 110"), qPrintable(w.env.shown().first().text));
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Calls").toInt(), 0);
    QCOMPARE(w.form->DataGrid1->recordsetModel()->dataRowCount(), 0);
}

void TestCallLog::newRowLineGetsTheDefaults()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "old");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    DataGrid* grid = w.form->DataGrid1;
    // rowCount counts the new-row line, while the fixture's gridColumn uses dataRowCount, which
    // leaves it out.
    QCOMPARE(grid->model()->rowCount(), 2);  // the call and the new-row line

    const QModelIndex line = grid->model()->index(1, grid->Columns("Subject").index());
    grid->setFocus();
    grid->setCurrentIndex(line);
    // The first key both opens the editor and becomes its first letter, so "F" plus "ollow-up"
    // gives "follow-up".
    QTest::keyClick(grid, Qt::Key_F, Qt::NoModifier);  // typing starts the editor with that key
    QVERIFY(QApplication::focusWidget() != grid);
    QTest::keyClicks(QApplication::focusWidget(), "ollow-up");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(w.gridColumn("Subject"), QStringList({"old", "follow-up"}));
    // This test sets no clock, so the expected 2:05 PM and 2026-03-09 are the times the
    // environment gives by itself.
    QCOMPARE(w.gridColumn("Call Time"), QStringList({"9:30 AM", "2:05 PM"}));

    // Stored when the user leaves the row.
    QTest::keyClick(grid, Qt::Key_Up);
    // The new call is written only once the Up key has moved the current row away from it.
    QCOMPARE(w.env
                 .scalar("SELECT ContactID || ' ' || CallDate || ' ' || CallTime FROM Calls WHERE Subject = "
                         "'follow-up'")
                 .toString(),
             QString("%1 2026-03-09 14:05:00").arg(key));
}

void TestCallLog::deleteCall_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

void TestCallLog::deleteCall()
{
    QFETCH(int, answer);
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "keep");
    w.addCall(key, "2026-03-03", "14:05:00", "victim");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    // Row 1 is the "victim" call, so any delete acts on it and leaves "keep" alone.
    w.clickCall(1);

    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled.
    w.env.answer(QMessageBox::StandardButton(answer));
    QTest::mouseClick(w.button(0), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    const MessageRequest& question = w.env.shown().first();
    // The question names the call by its date in the locale's short format and its time as "2:05
    // PM".
    QCOMPARE(question.text, "Do you really want to delete this call record ?\r\nFrom: " +
                                QLocale().toString(QDate(2026, 3, 3), QLocale::ShortFormat) + " 2:05 PM");
    QCOMPARE(question.title, QString("Question"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    const bool yes = answer == QMessageBox::Yes;
    QCOMPARE(w.env.scalar("SELECT group_concat(Subject) FROM Calls").toString(), QString(yes ? "keep" : "keep,victim"));
    // The table and the grid must agree in both cases.
    QCOMPARE(w.gridColumn("Subject"), yes ? QStringList({"keep"}) : QStringList({"keep", "victim"}));
}

void TestCallLog::deleteWithoutCallsAsksNothing()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // The contact has no calls, so the delete button shows an "Application Error" box instead of
    // the delete question.
    QTest::mouseClick(w.button(0), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().title, QString("Application Error"));
    QVERIFY2(w.env.shown().first().text.contains("at line 100"), qPrintable(w.env.shown().first().text));
}

void TestCallLog::notesAreStoredWhenTheGridMoves()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    w.addCall(key, "2026-03-03", "10:00:00", "second");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    // The first call is current after the tab is shown, and its notes start empty.
    QCOMPARE(w.form->CallNotes->text(), QString());
    w.retype(w.form->CallNotes, "Asked for a quote.");
    QTest::keyClick(w.form->CallNotes, Qt::Key_Return);
    QTest::keyClicks(w.form->CallNotes, "Call back Friday.");
    // Notes typed so far are still only in the box: no row has Notes set yet.
    QCOMPARE(w.env.scalar("SELECT count(Notes) FROM Calls").toInt(), 0);

    w.clickCall(1);
    // Moving to row 1 stores the first call's notes, with the Return key kept as "\n", and the box
    // then shows the second call's empty notes.
    QCOMPARE(w.env.scalar("SELECT Notes FROM Calls WHERE Subject = 'first'").toString(),
             QString("Asked for a quote.\nCall back Friday."));
    QCOMPARE(w.form->CallNotes->text(), QString());
}

void TestCallLog::notesAreKeptWhenAnotherContactIsShown()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addContact("Bea", "Two");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    w.retype(w.form->CallNotes, "typed, then another contact clicked");
    w.clickRow(1);
    // Showing another contact stores the notes of the call that was current, and the grid empties,
    // since Bea has no calls.
    QCOMPARE(w.env.scalar("SELECT Notes FROM Calls").toString(), QString("typed, then another contact clicked"));
    QCOMPARE(w.gridColumn("Subject"), QStringList());
}

// On the new-row line no call is selected: the notes box takes nothing and Delete Current Call deletes
// nothing, instead of acting on the call the grid showed before.
void TestCallLog::newRowLineStandsOnNoCall()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "only");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    DataGrid* grid = w.form->DataGrid1;
    // With one call, row 1 is the new-row line.
    w.clickCall(1);
    QCOMPARE(grid->currentIndex().row(), 1);
    QVERIFY(w.form->CallNotes->isReadOnly());
    // The box is read-only here, so these keys must not reach any call's Notes.
    QTest::keyClicks(w.form->CallNotes, "meant for the new call");

    w.env.answer(QMessageBox::Yes);
    QTest::mouseClick(w.button(0), Qt::LeftButton);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().title, QString("Application Error"));
    // The Yes queued above is never used: the error comes in place of a question, and the one call
    // stays.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Calls").toInt(), 1);
    QVERIFY(w.env.scalar("SELECT Notes FROM Calls").isNull());

    // Back on the call, it is current again and its notes can be typed.
    w.clickCall(0);
    QVERIFY(!w.form->CallNotes->isReadOnly());
}

QTEST_MAIN(TestCallLog)
#include "tst_call_log.moc"
