/*
 * Tests of closing the main window: w.form->close() either ends the program, counted in
 * programEnds, or keeps the window open. An edited contact asks a Yes/No question through
 * env.shown() and env.answer(), and the answer decides what is stored. A store that fails, or a
 * date box holding no date, keeps the program open with the edit still on screen. Call notes and a
 * new contact with no edits are stored without any question.
 */
#include "MainWindowFixture.h"

#include "database/Access1.h"

#include <QTabWidget>

class TestClosing : public QObject {
    Q_OBJECT
private slots:
    void closing_data();
    void closing();
    void failedStoreKeepsTheProgramOpen();
    void newContactWithoutEditsAsksNothing();
    void callNotesAreKeptOnClosing();
    void dateTypedJustBeforeClosing_data();
    void dateTypedJustBeforeClosing();
};

void TestClosing::closing_data()
{
    QTest::addColumn<QString>("typed");  // new last name, empty for no edit
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedAfter");
    // NoButton means no answer is queued and no question is expected, since nothing was edited.
    QTest::newRow("no edit") << "" << int(QMessageBox::NoButton) << "One";
    QTest::newRow("Yes stores") << "Oneill" << int(QMessageBox::Yes) << "Oneill";
    QTest::newRow("No discards") << "Oneill" << int(QMessageBox::No) << "One";
}

void TestClosing::closing()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, storedAfter);
    MainWindow w;
    w.addContact("Al", "One");  // no contact type: closing does not ask for one
    QVERIFY(w.load());
    if (!typed.isEmpty())
        w.retype(w.box(1), typed);
    if (answer != QMessageBox::NoButton)
        w.env.answer(QMessageBox::StandardButton(answer));

    w.form->close();
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.env.scalar("SELECT LastName FROM Contacts").toString(), storedAfter);
    if (typed.isEmpty()) {
        QCOMPARE(w.env.shown().size(), 0);
        return;
    }
    QCOMPARE(w.env.shown().size(), 1);
    const MessageRequest& question = w.env.shown().first();
    // The heading followed the typing, and the question names the contact by it.
    QCOMPARE(question.text, "  Contact is changed.\r\nDo you want to save your changes for \r\nAl " + typed +
                                "\r\n (choose Yes or No).");
    QCOMPARE(question.title, QString("Question"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
}

void TestClosing::failedStoreKeepsTheProgramOpen()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    w.retype(w.box(1), "Changed");
    // The trigger makes every update of Contacts fail with its message, so the store after a Yes
    // answer fails.
    w.env.exec("CREATE TRIGGER refuse BEFORE UPDATE ON Contacts BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    w.env.answer(QMessageBox::Yes);
    w.form->close();
    QCOMPARE(w.programEnds, 0);
    QVERIFY(w.form->isVisible());
    // Two boxes: the question, then a critical error that carries the trigger's message.
    QCOMPARE(w.env.shown().size(), 2);
    QCOMPARE(w.env.shown().at(1).icon, QMessageBox::Critical);
    QVERIFY2(w.env.shown().at(1).text.contains("disk on fire"), qPrintable(w.env.shown().at(1).text));
    // The window stays open and the edit stays in the box, so nothing the user typed is lost.
    QCOMPARE(w.box(1)->text(), QString("Changed"));

    // Once the store takes it, the next closing stores the edit and ends the program.
    w.env.exec("DROP TRIGGER refuse");
    w.env.answer(QMessageBox::Yes);
    w.form->close();
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.env.scalar("SELECT LastName FROM Contacts").toString(), QString("Changed"));
}

void TestClosing::newContactWithoutEditsAsksNothing()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // Button 3 adds a "New Contact" row at once, and with no edits closing asks nothing and keeps
    // that row.
    QTest::mouseClick(w.button(3), Qt::LeftButton);
    w.form->close();
    QCOMPARE(w.env.shown().size(), 0);
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts WHERE FirstName = 'New Contact'").toInt(), 1);
}

// The question is about the contact only; notes typed for a call are stored without one.
void TestClosing::callNotesAreKeptOnClosing()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(1);
    w.retype(w.form->CallNotes, "last words");
    w.form->close();
    // No question comes up, yet the notes are in the table when the program ends.
    QCOMPARE(w.env.shown().size(), 0);
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.env.scalar("SELECT Notes FROM Calls").toString(), QString("last words"));
}

// A date box passes its text on when it is left; closing the window does not leave it.
void TestClosing::dateTypedJustBeforeClosing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("storedAfter");
    // A day/month/year text is stored as ISO, so "25/12/1990" becomes "1990-12-25".
    QTest::newRow("a date is part of the edit") << "25/12/1990" << true << "1990-12-25";
    // An emptied box stores NULL, which coalesce turns into the empty string here.
    QTest::newRow("a date emptied is part of the edit") << "" << true << "";
    // Text that is no date is refused, and the stored birthdate keeps its first value.
    QTest::newRow("no date keeps the program open") << "31/02/abc" << false << "1970-01-02";
}

void TestClosing::dateTypedJustBeforeClosing()
{
    QFETCH(QString, typed);
    QFETCH(bool, ends);
    QFETCH(QString, storedAfter);
    MainWindow w;
    w.addContact({{"FirstName", "Al"}, {"LastName", "One"}, {"Birthdate", "1970-01-02"}});
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(2);
    w.retype(w.box(22), typed);
    // Focus is still in the date box, so only the closing itself can pass its text on.
    QVERIFY(w.box(22)->hasFocus());
    w.env.answer(QMessageBox::Yes);

    w.form->close();
    QCOMPARE(w.programEnds, ends ? 1 : 0);
    QCOMPARE(w.env.scalar("SELECT coalesce(Birthdate, '') FROM Contacts").toString(), storedAfter);
    QCOMPARE(w.env.shown().size(), 1);
    const MessageRequest& shown = w.env.shown().first();
    if (ends) {
        QCOMPARE(shown.title, QString("Question"));
        QVERIFY(shown.text.startsWith("  Contact is changed.\r\n"));
        return;
    }
    // Refused with its reason; the text stays for the user to correct, and nothing was asked.
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QVERIFY2(shown.text.contains(typed), qPrintable(shown.text));
    QVERIFY(w.form->isVisible());
    // The refused text stays in the box, and the only message is the error, so no question was
    // asked.
    QCOMPARE(w.box(22)->text(), typed);

    w.retype(w.box(22), "01/03/1971");
    w.env.answer(QMessageBox::Yes);
    w.form->close();
    QCOMPARE(w.programEnds, 1);
    // "01/03/1971" is read day first, giving the first of March.
    QCOMPARE(w.env.scalar("SELECT Birthdate FROM Contacts").toString(), QString("1971-03-01"));
}

QTEST_MAIN(TestClosing)
#include "tst_closing.moc"
