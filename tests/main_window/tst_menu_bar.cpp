/*
 * Checks that each menu entry of the main window does exactly what its button does. It runs the
 * same command on two fresh windows, one by button and one by entry or shortcut, and compares the
 * messages, opened windows, row counts and adding state each leaves. Other tests check that New,
 * Delete and Import wait while a contact is being added, and that Quit asks about unsaved changes
 * and stores or discards by the answer. They also check that the bar sits above a form of
 * unchanged size, and that About names the version and database path.
 */
#include "MainWindowFixture.h"

#include "ui/WindowBehaviours.h"

#include <QAction>
#include <QMenuBar>

namespace {

// What a command left behind: the boxes it showed, the windows it opened, and the rows in the store.
struct Outcome {
    // Texts of the message boxes in the order they were shown, read from env.shownTexts().
    QStringList messages;
    QStringList windows;
    int contacts = 0;
    int calls = 0;
    bool adding = false;

    // The defaulted comparison compares all five fields, so two outcomes match only when every
    // trace agrees.
    bool operator==(const Outcome&) const = default;
    QString describe() const
    {
        // Used only to build the failure text of QVERIFY2, so a mismatch shows both traces field
        // by field.
        return QStringLiteral("messages %1 | windows %2 | contacts %3 | calls %4 | adding %5")
            .arg(messages.join(" / "), windows.join(","))
            .arg(contacts)
            .arg(calls)
            .arg(adding);
    }
};

enum class Via { Button, Menu, Shortcut };

// A fresh window with two contacts, the first with one call; `run` gives the command one way.
Outcome runCommand(const QString& entry, int button, Via via, const QKeySequence& keys = {})
{
    // Every call builds its own window and data, so no outcome depends on a command run before it.
    MainWindow w;
    const int first = w.addContact("Al", "One");
    w.addContact("Bea", "Two");
    w.addCall(first, "2026-03-02", "10:00:00", "first call");
    // A failed load gives counts of -1 and the message "load failed", which describe() then shows
    // in the report.
    if (!w.load())
        return {{QStringLiteral("load failed")}, {}, -1, -1, false};
    w.env.answer(QMessageBox::No);  // any question is declined: what was asked is the outcome
    switch (via) {
        case Via::Button:
            // Only the button index matters on this path; the entry name and keys are ignored.
            QTest::mouseClick(w.button(button), Qt::LeftButton);
            break;
        case Via::Menu:
            // Triggers the action found by its object name directly, without opening the menu.
            w.find<QAction>(entry)->trigger();
            break;
        case Via::Shortcut:
            // The keys go to the form, so the shortcut must be reachable from the form's window.
            QTest::keySequence(w.form.get(), keys);
            break;
    }
    Outcome outcome;
    outcome.messages = w.env.shownTexts();
    outcome.windows = w.openedWindows;
    // Counts are read from the store, so a command that changes rows is seen even if the screen
    // does not show it yet.
    outcome.contacts = w.env.scalar("SELECT count(*) FROM Contacts").toInt();
    outcome.calls = w.env.scalar("SELECT count(*) FROM Calls").toInt();
    outcome.adding = w.form->addingContact;
    return outcome;
}

}  // namespace

class TestMenuBar : public QObject {
    Q_OBJECT
private slots:
    void entryRunsItsButton_data();
    void entryRunsItsButton();
    void newAndDeleteWaitWhileAdding();
    void quitAsksAboutUnsavedChanges_data();
    void quitAsksAboutUnsavedChanges();
    void recordFormKeepsItsSize();
    void aboutNamesVersionAndDatabase();
};

void TestMenuBar::entryRunsItsButton_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("via");
    QTest::addColumn<QKeySequence>("keys");
    // The column holds an int, so the enum is stored as int and cast back with Via(via) in the
    // test.
    const int menu = int(Via::Menu);
    QTest::newRow("New") << "mnuNew" << 3 << menu << QKeySequence();
    QTest::newRow("Save") << "mnuSave" << 6 << menu << QKeySequence();
    QTest::newRow("Delete") << "mnuDelete" << 2 << menu << QKeySequence();
    QTest::newRow("Add Call") << "mnuAddCall" << 1 << menu << QKeySequence();
    QTest::newRow("Delete Call") << "mnuDeleteCall" << 0 << menu << QKeySequence();
    QTest::newRow("Search") << "mnuSearch" << 7 << menu << QKeySequence();
    QTest::newRow("Contact Types") << "mnuContactTypes" << 4 << menu << QKeySequence();
    QTest::newRow("Edit Labels") << "mnuEditLabels" << 8 << menu << QKeySequence();
    QTest::newRow("Reports") << "mnuReports" << 5 << menu << QKeySequence();
    // The shortcut row is compared with button 3, the same button as the New row.
    QTest::newRow("Ctrl+N") << "mnuNew" << 3 << int(Via::Shortcut) << QKeySequence(QKeySequence::New);
}

// The entry and its button leave the same trace, and the trace is the button's own: a message, a
// window or a changed row.
void TestMenuBar::entryRunsItsButton()
{
    QFETCH(QString, entry);
    QFETCH(int, button);
    QFETCH(int, via);
    QFETCH(QKeySequence, keys);
    const Outcome byButton = runCommand(entry, button, Via::Button);
    const Outcome byEntry = runCommand(entry, button, Via(via), keys);
    QVERIFY2(byEntry == byButton, qPrintable(byEntry.describe() + "\n  vs button: " + byButton.describe()));
    // The setup leaves 2 contacts and 1 call with no message or window; a button that left exactly
    // this would prove nothing.
    const Outcome untouched{{}, {}, 2, 1, false};
    QVERIFY2(!(byButton == untouched), qPrintable(byButton.describe()));
}

void TestMenuBar::newAndDeleteWaitWhileAdding()
{
    MainWindow w;
    w.addType("Friend");
    w.addContact("Al", "One");
    QVERIFY(w.load());
    auto* entryNew = w.find<QAction>("mnuNew");
    auto* entryDelete = w.find<QAction>("mnuDelete");
    auto* entryImport = w.find<QAction>("mnuImport");
    QVERIFY(entryNew->isEnabled() && entryDelete->isEnabled() && entryImport->isEnabled());

    // Ctrl+N stores the new contact at once, so the count goes from 1 to 2 before any save.
    QTest::keySequence(w.form.get(), QKeySequence::New);
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 2);
    QVERIFY(!entryNew->isEnabled());
    QVERIFY(!entryDelete->isEnabled());
    QVERIFY(!entryImport->isEnabled());
    QVERIFY(w.find<QAction>("mnuSave")->isEnabled());
    // The shortcut of a waiting entry adds no second contact.
    QTest::keySequence(w.form.get(), QKeySequence::New);
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 2);

    // Saved with a type, the adding ends and the entries are back.
    QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
    QTest::keySequence(w.form.get(), QKeySequence::Save);
    QVERIFY2(!w.form->addingContact, qPrintable(w.env.shownTexts().join(" / ")));
    QVERIFY(entryNew->isEnabled() && entryDelete->isEnabled() && entryImport->isEnabled());
}

void TestMenuBar::quitAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<bool>("shortcut");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("menu, Yes stores") << false << int(QMessageBox::Yes) << "Oneill";
    QTest::newRow("menu, No discards") << false << int(QMessageBox::No) << "One";
    QTest::newRow("Ctrl+Q, Yes stores") << true << int(QMessageBox::Yes) << "Oneill";
}

void TestMenuBar::quitAsksAboutUnsavedChanges()
{
    QFETCH(bool, shortcut);
    QFETCH(int, answer);
    QFETCH(QString, storedAfter);
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // Box 1 holds the stored LastName "One"; retyping it to "Oneill" leaves an unsaved change for
    // Quit to ask about.
    w.retype(w.box(1), "Oneill");
    w.env.answer(QMessageBox::StandardButton(answer));
    if (shortcut)
        QTest::keySequence(w.form.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    else
        w.find<QAction>("mnuQuit")->trigger();
    // Quit ends the program exactly once whichever answer is given.
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.env.shown().size(), 1);
    QVERIFY(w.env.shown().first().text.startsWith("  Contact is changed."));
    // Yes stores "Oneill" before ending; No leaves the stored "One".
    QCOMPARE(w.env.scalar("SELECT LastName FROM Contacts").toString(), storedAfter);
}

// The bar is added above the form: the area below it is as tall as the window was before.
void TestMenuBar::recordFormKeepsItsSize()
{
    MainWindow w;
    QVERIFY(w.load());
    auto* bar = w.find<QMenuBar>("MenuBar");
    QCOMPARE(bar->geometry().top(), 0);
    QVERIFY(bar->height() > 0);
    // 10800 twips is 7.5 inches; the conversion uses the form's own screen.
    QCOMPARE(w.form->width(), twipsToPixels(10800, w.form.get()));
    QCOMPARE(w.form->height() - bar->height(), twipsToPixels(10410, w.form.get()));
    // The list must start below the bar, not under it.
    QVERIFY(w.form->ListView1->geometry().top() >= bar->geometry().bottom());
}

void TestMenuBar::aboutNamesVersionAndDatabase()
{
    MainWindow w;
    QVERIFY(w.load());
    w.find<QAction>("mnuAbout")->trigger();
    QCOMPARE(w.env.shown().size(), 1);
    const MessageRequest& about = w.env.shown().first();
    QCOMPARE(about.title, QString("About Telvarin"));
    // The literal joins with TELVARIN_VERSION at compile time, so the macro must expand to a
    // string literal.
    QVERIFY2(about.text.contains("version " TELVARIN_VERSION), qPrintable(about.text));
    // Native separators make the expected path match what the box shows on each platform.
    QVERIFY2(about.text.contains(QDir::toNativeSeparators(w.env.databasePath())), qPrintable(about.text));
}

// Q_OBJECT sits in this .cpp, so the moc output must be included here.
QTEST_MAIN(TestMenuBar)
#include "tst_menu_bar.moc"
