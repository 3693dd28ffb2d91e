/*
 * Tests how the main window reacts while fields are edited: the name headings follow the name
 * boxes, the call log is kept or reloaded, the hover pointer changes over controls, captions
 * respond to clicks, and a date that cannot be read stops a command. Each slot builds its own
 * local MainWindow fixture, adds contacts and calls through it, then calls load() before driving
 * widgets with QTest. Results are read back from the form's widgets, from the rsContacts and
 * rsCalls recordsets, and from the database and shown messages through w.env.
 */
#include "MainWindowFixture.h"

#include "database/Access1.h"
#include "ui/WindowBehaviours.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTabWidget>

class TestFieldEditing : public QObject {
    Q_OBJECT
private slots:
    void nameLabelsFollowTheNameBoxes_data();
    void nameLabelsFollowTheNameBoxes();
    void leavingAnUnchangedBoxKeepsTheCallLog();
    void pointerFollowsTheControls_data();
    void pointerFollowsTheControls();
    void busyPointerStays();
    void doubleClickOnACaptionRenamesCaptions();
    void refusedDateKeepsTheClickFromItsCommand_data();
    void refusedDateKeepsTheClickFromItsCommand();
};

// Each row gives the index passed to w.box, the text typed into that box, and the heading both
// name labels must then show; for example, "Acme" typed into the company box (6) leaves the
// heading at "Al One", and emptying the last name gives "Al " with its trailing space.
void TestFieldEditing::nameLabelsFollowTheNameBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("heading");
    QTest::newRow("company") << 6 << "Acme"
                             << "Al One";
    QTest::newRow("first name") << 0 << "Alfred"
                                << "Alfred One";
    QTest::newRow("last name") << 1 << "Oneida"
                               << "Al Oneida";
    QTest::newRow("last name emptied") << 1 << ""
                                       << "Al ";
}

void TestFieldEditing::nameLabelsFollowTheNameBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, heading);
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    QVERIFY(w.load());
    // Only the address is kept, so a reloaded call log shows up as a different pointer even though
    // the old object is gone.
    const Recordset* callsBefore = rsCalls.get();

    w.retype(w.box(box), typed);
    // Followed at each keystroke, before the box is left.
    QCOMPARE(w.form->FullName->text(), heading);
    QCOMPARE(w.form->FullName1->text(), heading);
    // The call recordset must stay the same object exactly when the heading did not change (the
    // company row), and must be replaced for every change of name.
    QCOMPARE(rsCalls.get() == callsBefore, heading == "Al One");
    // Whether or not the log was replaced, it still lists the one call added above.
    QCOMPARE(w.gridColumn("Subject"), QStringList({"first"}));
}

void TestFieldEditing::leavingAnUnchangedBoxKeepsTheCallLog()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // The focus only passes through boxes with nothing typed, so neither a reload of calls nor an
    // edit on the contact may start.
    const Recordset* callsBefore = rsCalls.get();
    w.box(0)->setFocus(Qt::TabFocusReason);
    w.box(1)->setFocus(Qt::TabFocusReason);
    w.box(4)->setFocus(Qt::TabFocusReason);
    QCOMPARE(rsCalls.get(), callsBefore);
    QCOMPARE(rsContacts->editMode(), int(Recordset::adEditNone));
}

void TestFieldEditing::pointerFollowsTheControls_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("kind");
    // Stored as int because the column is declared int; the test compares through
    // int(pointerKind()).
    const int hand = HoverRule::Custom;
    const int arrow = HoverRule::Default;
    QTest::newRow("onto a button") << "Text1_0"
                                   << "PushButton1_3" << hand;
    QTest::newRow("onto the contact types list") << "Text1_0"
                                                 << "dcbContactType" << hand;
    QTest::newRow("button to a text box") << "PushButton1_3"
                                          << "Text1_4" << arrow;
    QTest::newRow("button to the contact list") << "PushButton1_7"
                                                << "ListView1" << arrow;
    // From a button, moving onto the name heading or the tab strip must leave the hand in place
    // rather than switch to the arrow.
    QTest::newRow("button to the name heading keeps the hand") << "PushButton1_7"
                                                               << "FullName1" << hand;
    QTest::newRow("button to the tab strip keeps the hand") << "PushButton1_3"
                                                            << "SSTab1" << hand;
}

void TestFieldEditing::pointerFollowsTheControls()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, kind);
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    auto* start = w.find<QWidget>(from);
    auto* target = w.find<QWidget>(to);
    QVERIFY(start && target);
    QTest::mouseMove(start, start->rect().center());
    // A tab widget's centre lies over its page, so the pointer is moved to the middle of its tab
    // bar; other targets are entered halfway across, three pixels down from the top.
    if (auto* tabs = qobject_cast<QTabWidget*>(target))
        QTest::mouseMove(tabs, tabs->tabBar()->geometry().center());
    else
        QTest::mouseMove(target, QPoint(target->width() / 2, 3));
    QCOMPARE(int(w.form->hoverRule()->pointerKind()), kind);
}

void TestFieldEditing::busyPointerStays()
{
    MainWindow w;
    const int key = w.addContact("Al", "One");
    w.addCall(key, "2026-03-02", "09:30:00", "first");
    QVERIFY(w.load());
    // Kept so that each step below reads the same rule object's pointer kind.
    HoverRule* rule = w.form->hoverRule();

    // Typing call notes shows the hand; moving over the notes brings the arrow back.
    w.form->SSTab1->setCurrentIndex(1);
    w.retype(w.form->CallNotes, "x");
    QCOMPARE(rule->pointerKind(), HoverRule::Custom);
    QTest::mouseMove(w.form->CallNotes, w.form->CallNotes->rect().center());
    QCOMPARE(rule->pointerKind(), HoverRule::Default);

    // While an override wait cursor is set, neither hovering a button nor typing call notes may
    // bring back the hand: the kind reads Busy. The override is popped before the caption step so
    // that step sees the normal pointer rules.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QTest::mouseMove(w.button(1), w.button(1)->rect().center());
    QTest::keyClicks(w.form->CallNotes, "y");
    QCOMPARE(rule->pointerKind(), HoverRule::Busy);
    QGuiApplication::restoreOverrideCursor();

    // A click on a caption brings the arrow back.
    w.form->SSTab1->setCurrentIndex(0);
    QTest::mouseMove(w.button(3), w.button(3)->rect().center());
    QCOMPARE(rule->pointerKind(), HoverRule::Custom);
    QTest::mouseClick(w.form->Label1[0], Qt::LeftButton);
    QCOMPARE(rule->pointerKind(), HoverRule::Default);
}

void TestFieldEditing::doubleClickOnACaptionRenamesCaptions()
{
    MainWindow w;
    w.addContact("Al", "One");
    QVERIFY(w.load());
    // A double click on caption 16 must open exactly one window, the label editor, and nothing
    // else.
    QTest::mouseDClick(w.form->Label1[16], Qt::LeftButton);
    QCOMPARE(w.openedWindows, QStringList({"Edit Labels"}));
}

// Text that is no date, left for a click on a command: the command does not run on the row without the
// date, and the reason comes once the mouse button is let go (a window opened while it is held would
// take its release and leave the button pressed, to be clicked later by a release alone). A button
// pressed through the accessibility interface leaves the box without the focus moving: the same holds.
void TestFieldEditing::refusedDateKeepsTheClickFromItsCommand_data()
{
    // Each row pairs a command button's index with text that is not a date; "12/13/1990" fails
    // only because month 13 does not exist. viaAction presses the button through its accessibility
    // action rather than with the mouse.
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viaAction");
    QTest::newRow("Save Contact") << 6 << "31/02/abc" << false;
    QTest::newRow("Create New Contact") << 3 << "bad" << false;
    QTest::newRow("Delete Current Contact") << 2 << "12/13/1990" << false;
    QTest::newRow("Save Contact, pressed by a screen reader") << 6 << "31/02/abc" << true;
    QTest::newRow("Create New Contact, pressed by a screen reader") << 3 << "bad" << true;
}

void TestFieldEditing::refusedDateKeepsTheClickFromItsCommand()
{
    QFETCH(int, button);
    QFETCH(QString, typed);
    QFETCH(bool, viaAction);
    MainWindow w;
    const int type = w.addType("Friend");
    w.addContact({{"FirstName", "Al"},
                  {"LastName", "One"},
                  {"Birthdate", "1970-01-02"},
                  {"ContactTypeID", QString::number(type)}});
    QVERIFY(w.load());
    w.form->SSTab1->setCurrentIndex(2);
    // Box 22 on the Additional Info page holds the birthdate; as the second press shows,
    // "01/03/1971" is read day first and stored as "1971-03-01".
    w.retype(w.box(22), typed);
    const auto press = [&] {
        if (!viaAction) {
            QTest::mouseClick(w.button(button), Qt::LeftButton);
            return;
        }
        QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(w.button(button))->actionInterface();
        QVERIFY(action);
        action->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(300);  // the button shows itself pressed for a moment before it clicks
    };

    press();
    // Waits for the error to appear, then allows a short pause in which any second message would
    // also arrive, so the count of exactly one proves the refusal is shown once.
    QTRY_COMPARE(w.env.shown().size(), 1);
    QTest::qWait(20);
    QCOMPARE(w.env.shown().size(), 1);
    QCOMPARE(w.env.shown().first().title, QString("Error"));
    QVERIFY(w.env.shown().first().text.contains(typed));
    // The single contact and its stored birthdate are unchanged, so the command did not run.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), 1);
    QCOMPARE(w.env.scalar("SELECT Birthdate FROM Contacts").toString(), QString("1970-01-02"));
    // The focus stays in the refused box with the text as typed, and the button is not left
    // looking pressed.
    QVERIFY(w.box(22)->hasFocus());
    QCOMPARE(w.box(22)->text(), typed);
    QVERIFY(!w.button(button)->isDown());

    // Corrected, the next press takes the date along and runs the command.
    w.retype(w.box(22), "01/03/1971");
    // This answer is for the question that Delete asks, so the contact is kept and the count stays
    // at 1 for button 2.
    w.env.answer(QMessageBox::No);
    press();
    QStringList titles;
    for (const MessageRequest& shown : w.env.shown())
        titles << shown.title;
    // After the first press's Error, Delete adds its Question and Save its Information message;
    // Create New Contact adds no message.
    QCOMPARE(titles, QStringList({"Error"}) + (button == 2   ? QStringList({"Question"})
                                               : button == 6 ? QStringList({"Information"})
                                                             : QStringList()));
    // Only Create New Contact adds a row, giving 2 contacts.
    QCOMPARE(w.env.scalar("SELECT count(*) FROM Contacts").toInt(), button == 3 ? 2 : 1);
    if (button != 2)  // stored by the save, or by the move to the new contact
        QCOMPARE(w.env.scalar("SELECT Birthdate FROM Contacts WHERE FirstName = 'Al'").toString(),
                 QString("1971-03-01"));
}

QTEST_MAIN(TestFieldEditing)
#include "tst_field_editing.moc"
