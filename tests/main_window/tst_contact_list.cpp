/*
 * Checks how the main window fills its contact list, which row it selects, and which contact
 * becomes current. It also checks the captions read from the settings store and the names given to
 * controls for screen readers. Tests seed the fixture's tables and call load(), then click rows,
 * use the keyboard, or call RebuildContactList() directly, sometimes after changing rsContacts
 * without going through the window. Expected list content is often read with SQL from the same
 * table, so the comparison follows whatever the table holds. Label captions are written with
 * QSettings under a key per label slot, then picked up when the window is shown, activated or
 * returns from a modal window.
 */
#include "MainWindowFixture.h"

#include "controls/NavigatorBar.h"
#include "database/Access1.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>

namespace {
// What a screen reader announces for a widget.
QString spoken(QWidget* widget)
{
    // Goes through Qt's accessibility layer, so the result is the Name a screen reader would get;
    // a widget with no interface gives an empty string.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}
}  // namespace

class TestContactList : public QObject {
    Q_OBJECT
private slots:
    void listTakesItsColumnsByPosition();
    void clickMakesTheRowsContactCurrent();
    void rebuildReselectsTheClickedRow_data();
    void rebuildReselectsTheClickedRow();
    void emptyTableStartsAndListsContactsAddedLater();
    void commandsLeaveTheListAsAFullRebuild_data();
    void commandsLeaveTheListAsAFullRebuild();
    void sameNamedContactsShowTheirOwnCalls();
    void oneContactIsSelectedAndCurrent();
    void activationAppliesStoredCaptions();
    void captionsApplyWhateverTheWindowManagerDoes();
    void layoutNamesEveryControl();
};

// Every column holds a text of its own, so that a column read from the wrong position shows.
void TestContactList::listTakesItsColumnsByPosition()
{
    MainWindow w;
    QList<QPair<QString, QString>> full;
    for (const QString column : {"FirstName", "LastName", "Title", "Address", "City", "StateOrProvince", "PostalCode",
                                 "Region", "Country", "CompanyName", "Dear", "EmailName", "WorkPhone"})
        full.append({column, column + "-value"});
    // Each of the thirteen columns holds its own name plus '-value', and the address has a CRLF
    // inside it. A shifted column or a lost line break would therefore show in the list.
    full[3].second = "12 Harbour Row\r\nFlat 2";
    const int first = w.addContact(full);
    const int second = w.addContact({{"FirstName", "Bob"}, {"Region", "North"}, {"Title", "Dr"}});
    const int third = w.addContact({{"CompanyName", "Nameless Ltd"}});
    QVERIFY(w.load());

    QCOMPARE(w.form->ListView1->count(), 3);
    // A row shows the key, first name, last name, address, city, region and country, in that
    // order. The other seeded columns must not appear, and missing values show as empty strings.
    QCOMPARE(w.listRow(0), QStringList({QString::number(first), "FirstName-value", "LastName-value",
                                        "12 Harbour Row\r\nFlat 2", "City-value", "Region-value", "Country-value"}));
    // The second contact's title is set but must not appear, since Title is not a listed column.
    QCOMPARE(w.listRow(1), QStringList({QString::number(second), "Bob", "", "", "", "North", ""}));
    QCOMPARE(w.listRow(2), QStringList({QString::number(third), "", "", "", "", "", ""}));

    QHeaderView* header = w.form->ListView1->header();
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers << w.form->ListView1->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Address ID", "FirstName", "Lastname", "Address", "City", "Region", "Country"}));
    // The key column is there for the program, not for the eye.
    QVERIFY(header->sectionSize(0) == 0 || header->isSectionHidden(0));
    // The first visible column must have a usable width.
    QVERIFY(header->sectionSize(1) > 50);
}

void TestContactList::clickMakesTheRowsContactCurrent()
{
    MainWindow w;
    w.addContact({{"FirstName", "Ada"}, {"LastName", "Lovelace"}, {"City", "London"}});
    w.addContact({{"FirstName", "Grace"}, {"LastName", "Hopper"}, {"City", "Arlington"}});
    w.addContact({{"FirstName", "Edsger"}, {"City", "Nuenen"}});
    QVERIFY(w.load());
    // After load, the first contact is current.
    QCOMPARE(w.form->FullName->text(), QString("Ada Lovelace"));

    w.clickRow(2);
    // A contact with no last name shows with a trailing space in both name labels.
    QCOMPARE(w.form->FullName->text(), QString("Edsger "));
    QCOMPARE(w.form->FullName1->text(), QString("Edsger "));
    QCOMPARE(w.box(0)->text(), QString("Edsger"));
    QCOMPARE(w.box(12)->text(), QString("Nuenen"));
    // listIndex counts from 1: clicking row 2 gives 3.
    QCOMPARE(w.form->listIndex, 3);

    // The keyboard moves through the list as clicks do.
    w.form->ListView1->setFocus();
    // Up from row 2 moves to row 1, and listIndex follows it to 2.
    QTest::keyClick(w.form->ListView1, Qt::Key_Up);
    QCOMPARE(w.form->FullName1->text(), QString("Grace Hopper"));
    QCOMPARE(w.box(12)->text(), QString("Arlington"));
    QCOMPARE(w.form->listIndex, 2);
    // The name labels are read out as the current contact's name.
    QCOMPARE(spoken(w.form->FullName1), QString("Grace Hopper"));
    QCOMPARE(spoken(w.form->FullName), QString("Grace Hopper"));
}

void TestContactList::rebuildReselectsTheClickedRow_data()
{
    // Four contacts, A to D, are listed. A rebuild selects the row at the clicked position if it
    // still exists, and the first row otherwise; a set resetSelection, or no click at all, also
    // gives the first row. For example, clicking row 2 (C) and removing C leaves A, B, D, so D
    // takes position 2. Removing A and B instead leaves C, D: position 2 is gone and C, now first,
    // is chosen.
    QTest::addColumn<int>("clicked");         // 0-based row clicked, -1 for none
    QTest::addColumn<QList<int>>("removed");  // contacts (1-based, in list order) removed before the rebuild
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("current");  // first name of the contact current afterwards
    QTest::addColumn<int>("selected");     // 0-based selected row afterwards

    QTest::newRow("third row again") << 2 << QList<int>{} << false << "C" << 2;
    QTest::newRow("third position taken by the next") << 2 << QList<int>{3} << false << "D" << 2;
    QTest::newRow("third position gone") << 2 << QList<int>{1, 2} << false << "C" << 0;
    QTest::newRow("last row gone") << 3 << QList<int>{4} << false << "A" << 0;
    QTest::newRow("after a search") << 2 << QList<int>{} << true << "A" << 0;
    QTest::newRow("nothing clicked") << -1 << QList<int>{} << false << "A" << 0;
}

void TestContactList::rebuildReselectsTheClickedRow()
{
    QFETCH(int, clicked);
    QFETCH(QList<int>, removed);
    QFETCH(bool, reset);
    QFETCH(QString, current);
    QFETCH(int, selected);

    MainWindow w;
    QList<int> keys;
    for (const char* name : {"A", "B", "C", "D"})
        keys << w.addContact(name, "Test");
    QVERIFY(w.load());
    if (clicked >= 0)
        w.clickRow(clicked);
    for (int ordinal : removed) {
        // Removals go straight to rsContacts, finding each contact by key from the first record,
        // so the list shows the old rows until the rebuild.
        rsContacts->moveFirst();
        rsContacts->find(QString("contactid=%1").arg(keys.at(ordinal - 1)));
        rsContacts->deleteCurrent();
    }
    w.form->resetSelection = reset;
    // The rebuild applies the selection rules, and afterwards resetSelection must be false again,
    // whatever it was set to.
    w.form->RebuildContactList();

    QCOMPARE(w.form->ListView1->count(), 4 - removed.size());
    QCOMPARE(w.form->ListView1->selectedIndex(), selected);
    QCOMPARE(w.form->FullName1->text(), current + " Test");
    QCOMPARE(w.box(0)->text(), current);
    QCOMPARE(w.form->resetSelection, false);
}

void TestContactList::emptyTableStartsAndListsContactsAddedLater()
{
    MainWindow w;
    const int type = w.addType("Friend");
    QVERIFY(w.load());
    QCOMPARE(w.form->ListView1->count(), 0);
    QCOMPARE(w.form->FullName1->text(), QString());
    // With no contacts the first-name box is read-only; it becomes editable once a contact is
    // current.
    QVERIFY(w.box(0)->isReadOnly());
    QCOMPARE(w.form->DataGrid1->recordsetModel()->dataRowCount(), 0);
    QCOMPARE(w.form->dcbContactType->count(), 1);

    // A contact stored after the load reaches the list at the next rebuild.
    rsContacts->addNew();
    rsContacts->setField("FirstName", "Late");
    rsContacts->setField("ContactTypeID", type);
    rsContacts->update();
    w.form->RebuildContactList();
    QCOMPARE(w.form->ListView1->count(), 1);
    QCOMPARE(w.form->FullName1->text(), QString("Late "));
    QVERIFY(!w.box(0)->isReadOnly());
    // contactCount follows the rebuilt list.
    QCOMPARE(w.form->contactCount, 1);

    // And a table that lost its last contact lists nothing.
    rsContacts->deleteCurrent();
    // The current, and only, contact is deleted through the recordset, leaving the table empty
    // before the rebuild.
    w.form->RebuildContactList();
    QCOMPARE(w.form->ListView1->count(), 0);
}

void TestContactList::commandsLeaveTheListAsAFullRebuild_data()
{
    // Five contacts, Al to Ed, are listed in insertion order. For a save the navigator walks from
    // the clicked row to the edited one: clicked 0 and edited 3 press Next three times, yet the
    // rebuild still selects the clicked row 0. A created contact is stored last and the clicked
    // row is kept. A delete gives the clicked position to the next contact, or to the first row
    // when the last one goes. edited is -1 where there is no navigation.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("clicked");   // 0-based row clicked first
    QTest::addColumn<int>("edited");    // 0-based row moved to with the navigator and edited (save)
    QTest::addColumn<int>("selected");  // the selected row afterwards, as the rebuild rules choose it
    QTest::newRow("save the clicked contact") << "save" << 2 << 2 << 2;
    QTest::newRow("save another contact: the clicked one comes back") << "save" << 0 << 3 << 0;
    QTest::newRow("save the last contact") << "save" << 4 << 4 << 4;
    QTest::newRow("create and save: listed last, the clicked row kept") << "create" << 1 << -1 << 1;
    QTest::newRow("delete in the middle: the next row takes its place") << "delete" << 2 << -1 << 2;
    QTest::newRow("delete the first row") << "delete" << 0 << -1 << 0;
    QTest::newRow("delete the last row: back to the first") << "delete" << 4 << -1 << 0;
}

// The list after a command shows what a list filled afresh from the table shows: the same rows in
// the same order with the same cells, and the row the rebuild rules select, whose contact is current.
void TestContactList::commandsLeaveTheListAsAFullRebuild()
{
    QFETCH(QString, command);
    QFETCH(int, clicked);
    QFETCH(int, edited);
    QFETCH(int, selected);
    MainWindow w;
    const QString type = QString::number(w.addType("Friend"));
    for (const char* name : {"Al", "Bea", "Cy", "Di", "Ed"})
        w.addContact(
            {{"FirstName", name}, {"LastName", QString(name) + "son"}, {"City", "Town"}, {"ContactTypeID", type}});
    QVERIFY(w.load());
    w.clickRow(clicked);

    if (command == "save") {
        // Runs edited minus clicked times, moving the current record with the navigator instead of
        // the list.
        for (int row = clicked; row < edited; ++row)
            QTest::mouseClick(w.form->dcNavigator->nextButton(), Qt::LeftButton);
        w.retype(w.box(1), "Changed");
        w.retype(w.box(12), "Elsewhere");
        QTest::mouseClick(w.button(6), Qt::LeftButton);
    } else if (command == "create") {
        QTest::mouseClick(w.button(3), Qt::LeftButton);
        QTest::keyClick(w.form->dcbContactType, Qt::Key_Down);
        w.retype(w.box(1), "Newcomer");
        QTest::mouseClick(w.button(6), Qt::LeftButton);
    } else {
        w.env.answer(QMessageBox::Yes);
        QTest::mouseClick(w.button(2), Qt::LeftButton);
    }

    // ORDER BY rowid gives insertion order, which the list must follow; NULL cells are compared as
    // empty strings.
    const QList<QVariantList> table = w.env.rows(
        "SELECT ContactID, FirstName, LastName, Address, City, Region, Country FROM Contacts ORDER BY rowid");
    QCOMPARE(w.form->ListView1->count(), table.size());
    for (int row = 0; row < table.size(); ++row) {
        QStringList cells;
        for (const QVariant& value : table[row])
            cells << (value.isNull() ? QString() : value.toString());
        QCOMPARE(w.listRow(row), cells);
    }
    QCOMPARE(w.form->ListView1->selectedIndex(), selected);
    const QVariantList& current = table[selected];
    QCOMPARE(w.form->FullName1->text(), current[1].toString() + ' ' + current[2].toString());
    // The selected row's contact must also be the recordset's current record, not just the
    // highlighted row.
    QCOMPARE(rsContacts->field("ContactID").toString(), current[0].toString());
}

void TestContactList::sameNamedContactsShowTheirOwnCalls()
{
    MainWindow w;
    // Two contacts share a name, so only choosing calls by key gives each row its own calls.
    const int first = w.addContact("Sam", "Smith");
    const int second = w.addContact("Sam", "Smith");
    w.addCall(first, "2026-03-02", "09:30:00", "first Sam's call");
    w.addCall(second, "2026-03-03", "14:05:00", "second Sam's call");
    w.addCall(second, "2026-03-04", "00:00:00", "second Sam's other call");
    QVERIFY(w.load());
    QCOMPARE(w.gridColumn("Subject"), QStringList({"first Sam's call"}));

    w.clickRow(1);
    QCOMPARE(w.gridColumn("Subject"), QStringList({"second Sam's call", "second Sam's other call"}));
    // Times show in 12-hour form with no leading zero: 14:05:00 gives '2:05 PM' and 00:00:00 gives
    // '12:00 AM'.
    QCOMPARE(w.gridColumn("Call Time"), QStringList({"2:05 PM", "12:00 AM"}));
    w.clickRow(0);
    QCOMPARE(w.gridColumn("Subject"), QStringList({"first Sam's call"}));
    QCOMPARE(w.gridColumn("Call Time"), QStringList({"9:30 AM"}));
}

void TestContactList::oneContactIsSelectedAndCurrent()
{
    MainWindow w;
    const int only = w.addContact({{"FirstName", "Solo"}, {"LastName", "Person"}, {"WorkPhone", "5551234567"}});
    w.addCall(only, "2026-03-09", "14:05:00", "hello");
    QVERIFY(w.load());
    QCOMPARE(w.form->ListView1->count(), 1);
    QCOMPARE(w.form->ListView1->selectedIndex(), 0);
    QCOMPARE(w.form->FullName->text(), QString("Solo Person"));
    QCOMPARE(w.form->FullName1->text(), QString("Solo Person"));
    // The ten stored digits show in box(8) formatted as '(555) 123-4567'.
    QCOMPARE(w.box(8)->text(), QString("(555) 123-4567"));
    QCOMPARE(w.gridColumn("Subject"), QStringList({"hello"}));
    QCOMPARE(w.form->windowTitle(), QString("Telvarin"));
}

void TestContactList::activationAppliesStoredCaptions()
{
    MainWindow w;
    w.addContact("A", "B");
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/Label 16", "Province:");
    }
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QCOMPARE(w.form->Label1[16]->text(), QString("Province:"));
    QCOMPARE(w.form->Label1[15]->text(), QString("City:"));

    // Back from another window of the program: the captions stored meanwhile apply.
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/Label 15", "Town:");
    }
    // Storing alone changes nothing on screen.
    QCOMPARE(w.form->Label1[15]->text(), QString("City:"));
    // Activating another window and then the main one again makes the main window re-read its
    // captions. QTRY_COMPARE waits because the activation arrives through the event loop.
    QDialog other(w.form.get());
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    w.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    QTRY_COMPARE(w.form->Label1[15]->text(), QString("Town:"));
}

// A window manager may hold the focus back from a new window, or not hand it back when a modal window
// goes (or there may be none): the first showing and the return from a modal window apply the captions
// all the same, at once.
void TestContactList::captionsApplyWhateverTheWindowManagerDoes()
{
    MainWindow w;
    w.addContact("A", "B");
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/Label 16", "Province:");
    }
    // Built by hand instead of through load(), so no activation is awaited. Form_Load alone keeps
    // the default caption, and show() must apply the stored one at once.
    w.form = std::make_unique<Form1>(w.env.services);
    w.form->Form_Load();
    QCOMPARE(w.form->Label1[16]->text(), QString("State:"));
    w.form->show();
    QCOMPARE(w.form->Label1[16]->text(), QString("Province:"));

    QDialog other(w.form.get());
    // An application-modal window. Closing it must apply captions stored while it was open, with
    // no activation involved.
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    {
        QSettings settings("Quillmere", "Telvarin");
        settings.setValue("Telvarin/Label 15", "Town:");
    }
    QCOMPARE(w.form->Label1[15]->text(), QString("City:"));
    other.close();
    QCOMPARE(w.form->Label1[15]->text(), QString("Town:"));
}

void TestContactList::layoutNamesEveryControl()
{
    MainWindow w;
    w.addContact("A", "B");
    QVERIFY(w.load());
    Form1& form = *w.form;
    // Text1 has 26 slots, and slot 5 is empty. Each filled box has a matching object name and is
    // the buddy of some label.
    for (int index = 0; index < 26; ++index) {
        if (index == 5) {
            QVERIFY(form.Text1[5] == nullptr);
            continue;
        }
        QWidget* box = form.Text1[index];
        QVERIFY2(box, qPrintable(QString::number(index)));
        QCOMPARE(box->objectName(), QString("Text1_%1").arg(index));
        // The caption beside a box names it: renaming the caption renames the box for a screen reader.
        const QList<QLabel*> labels = form.findChildren<QLabel*>();
        const bool named = std::any_of(labels.begin(), labels.end(), [box](QLabel* l) { return l->buddy() == box; });
        QVERIFY2(named, qPrintable(box->objectName()));
    }
    // Label 12 names the contact type box rather than a line edit.
    QCOMPARE(form.Label1[12]->buddy(), static_cast<QWidget*>(form.dcbContactType));
    for (int index = 0; index < 28; ++index)
        QCOMPARE(form.Label1[index]->objectName(), QString("Label1_%1").arg(index));
    for (int index = 0; index < 9; ++index)
        QCOMPARE(form.PushButton1[index]->objectName(), QString("PushButton1_%1").arg(index));
    QCOMPARE(form.Label1[16]->toolTip(), QString("Double click to edit label name"));
    // Only one widget in the whole window has a tooltip: the one on Label1[16] checked above.
    int tooltips = 0;
    for (QWidget* widget : form.findChildren<QWidget*>())
        tooltips += widget->toolTip().isEmpty() ? 0 : 1;
    QCOMPARE(tooltips, 1);
    for (QWidget* widget : {static_cast<QWidget*>(form.ListView1), static_cast<QWidget*>(form.DataGrid1),
                            static_cast<QWidget*>(form.CallNotes), static_cast<QWidget*>(form.dcNavigator),
                            static_cast<QWidget*>(form.dc1Navigator)})
        QVERIFY2(!widget->accessibleName().isEmpty() && !widget->accessibleDescription().isEmpty(),
                 qPrintable(widget->objectName()));
    QCOMPARE(form.SSTab1->count(), 3);
    QCOMPARE(form.SSTab1->tabText(2), QString("Additional Info"));

    // The tab order of the Additional Info page follows reading order: the short fields down the left
    // column and then the right, then the wide boxes from the top.
    form.SSTab1->setCurrentIndex(2);
    // Focus starts on Text1[2], and the recorded order includes that starting box before seven Tab
    // presses.
    form.Text1[2]->setFocus();
    QStringList order;
    for (int step = 0; step < 8; ++step) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"Text1_2", "Text1_20", "Text1_22", "Text1_19", "Text1_21", "Text1_23", "Text1_24",
                                 "Text1_25"}));
}

QTEST_MAIN(TestContactList)
#include "tst_contact_list.moc"
