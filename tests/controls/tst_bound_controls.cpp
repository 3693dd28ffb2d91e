/*
 * Tests the bound controls: text boxes, a data combo, the navigator bar, the data grid and the
 * record-set model, each working on record sets opened on a TestEnvironment database. The Form
 * helper builds one window whose boxes and combo are bound to a RecordSource over Contacts, with a
 * second source over the contact types as the combo's list. Edits are typed or clicked as a user
 * would, committed by moving focus or calling update on the record set, and then read back with
 * plain SQL through the environment. Errors the source reports are collected in the form's errors
 * list. The grid and model tests each build their own environment.
 */
#include "controls/BoundTextBox.h"
#include "controls/DataCombo.h"
#include "controls/DataGrid.h"
#include "controls/NavigatorBar.h"
#include "controls/RecordSource.h"
#include "controls/RecordsetModel.h"
#include "database/Access1.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// With this mask the stored 5551234567 is shown as (555) 123-4567, as the first test checks.
const QString Phone = QStringLiteral("\\(###\\) 000\\-0000");

// A window with boxes bound to the contacts of a temporary database.
struct Form {
    // Ann has a digits-only phone, an ISO birthdate and type 2 (Supplier), while Ben has a
    // punctuated phone and no type. Since edits are committed by moving focus, the window must be
    // active before any test types into it.
    Form()
    {
        env.exec("INSERT INTO [Contact Types] (ContactType) VALUES ('Customer'), ('Supplier')");
        env.exec(
            "INSERT INTO Contacts (FirstName, WorkPhone, CompanyName, Birthdate, ContactTypeID) "
            "VALUES ('Ann', '5551234567', 'Old', '1990-12-25', 2)");
        env.exec("INSERT INTO Contacts (FirstName, WorkPhone, ContactTypeID) VALUES ('Ben', '555-1234', NULL)");
        source.setRecordset(open("Contacts"));
        source.onError = [this](const QString& text) { errors << text; };
        // Ordering by name puts Customer before Supplier, which is the order the combo tests rely
        // on.
        types.setRecordset(open("SELECT * FROM [Contact Types] ORDER BY ContactType"));
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w :
             {static_cast<QWidget*>(&first), static_cast<QWidget*>(&phone), static_cast<QWidget*>(&company),
              static_cast<QWidget*>(&birth), static_cast<QWidget*>(&type)})
            layout->addWidget(w);
        // The name given here ends up in the buttons' accessible names, such as "Next contact".
        layout->addWidget(source.navigator(&window, "contact"));
        first.bind(&source, "FirstName");
        phone.bind(&source, "WorkPhone", Phone);
        company.bind(&source, "CompanyName");
        birth.bind(&source, "Birthdate", "dd/MM/yyyy");
        // The combo lists ContactType from the types and writes the chosen ContactTypeID into the
        // contact's row.
        type.setRowSource(&types, "ContactType", "ContactTypeID");
        type.setDataSource(&source, "ContactTypeID");
        window.show();
        window.activateWindow();
        // A failing QVERIFY here only returns from the constructor; the test then goes on with a
        // window that may not be active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    RecordsetPtr open(const QString& text)
    {
        auto recordset = std::make_shared<Recordset>();
        recordset->open(text, Access1::OpenConnection(), Recordset::adOpenDynamic, Recordset::adLockOptimistic);
        return recordset;
    }

    QString stored(const QString& column, const QString& first = "Ann")
    {
        // Reads the stored value with plain SQL, bypassing the bound controls; the column and name
        // are formatted into the text, and the row defaults to Ann's.
        return env.scalar(QString("SELECT %1 FROM Contacts WHERE FirstName = '%2'").arg(column, first)).toString();
    }

    // Ctrl+A selects the whole text, so the typed text replaces it.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // env is declared first, so it is built before, and destroyed after, every member that works
    // on its database.
    TestEnvironment env{TestEnvironment::EmptyTables};
    RecordSource source{"dc"};
    RecordSource types{"dc2"};
    QWidget window;
    BoundTextBox first;
    BoundTextBox phone;
    BoundTextBox company;
    BoundTextBox birth;
    DataCombo type;
    QStringList errors;
};

}  // namespace

class TestBoundControls : public QObject {
    Q_OBJECT
private slots:
    void phoneShowsFormattedAndKeepsWhatWasTyped();
    void dateBox_data();
    void dateBox();
    void navigatorMovesEveryBoundControl();
    void comboWritesTheChosenKey();
    void gridStartsARowOnItsNewLine();
    void modelFollowsRowsAddedAndRemovedElsewhere();
};

void TestBoundControls::phoneShowsFormattedAndKeepsWhatWasTyped()
{
    Form f;
    QCOMPARE(f.phone.text(), QString("(555) 123-4567"));

    // An edit elsewhere on the row leaves the phone as it was stored.
    Form::retype(&f.company, "Acme");
    f.source.recordset()->update();
    QCOMPARE(f.stored("CompanyName"), QString("Acme"));
    QCOMPARE(f.stored("WorkPhone"), QString("5551234567"));

    // While edited the box holds the stored digits, and what is typed is what is stored.
    f.phone.setFocus(Qt::TabFocusReason);
    // Focus switches the box to the raw stored digits; End and Backspace then edit those digits,
    // not the formatted text.
    QCOMPARE(f.phone.text(), QString("5551234567"));
    QTest::keyClick(&f.phone, Qt::Key_End);
    QTest::keyClick(&f.phone, Qt::Key_Backspace);
    QTest::keyClicks(&f.phone, "8");
    f.company.setFocus(Qt::TabFocusReason);
    // Once focus leaves, the mask is applied again to the new digits.
    QCOMPARE(f.phone.text(), QString("(555) 123-4568"));
    f.source.recordset()->update();
    QCOMPARE(f.stored("WorkPhone"), QString("5551234568"));

    // A number typed with its own punctuation is shown and stored as typed.
    Form::retype(&f.phone, "555-1234 ext 9");
    f.company.setFocus(Qt::TabFocusReason);
    QCOMPARE(f.phone.text(), QString("555-1234 ext 9"));
    f.source.recordset()->update();
    QCOMPARE(f.stored("WorkPhone"), QString("555-1234 ext 9"));
}

void TestBoundControls::dateBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");  // null: refused, the old date stays
    QTest::addColumn<QString>("shown");
    // Dates are typed day first. "3.4.85" is read as 3 April 1985 and shown again in the
    // dd/MM/yyyy format.
    QTest::newRow("day first") << "24/12/1991" << QVariant("1991-12-24") << "24/12/1991";
    QTest::newRow("short parts") << "3.4.85" << QVariant("1985-04-03") << "03/04/1985";
    QTest::newRow("no such day") << "31/02/1991" << QVariant() << "31/02/1991";
    QTest::newRow("words") << "next week" << QVariant() << "next week";
    QTest::newRow("emptied") << "" << QVariant("") << "";
}

void TestBoundControls::dateBox()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    Form f;
    QCOMPARE(f.birth.text(), QString("25/12/1990"));
    Form::retype(&f.birth, typed);
    // Typing an empty string changes nothing, so Delete removes the text that Ctrl+A selected.
    if (typed.isEmpty())
        QTest::keyClick(&f.birth, Qt::Key_Delete);
    f.company.setFocus(Qt::TabFocusReason);
    f.source.recordset()->update();
    // A refused date leaves one error naming both the typed text and the old date, keeps focus in
    // the box, stores nothing and leaves no pending edit.
    if (stored.isNull()) {
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains(typed) && f.errors.first().contains("25/12/1990"),
                 qPrintable(f.errors.first()));
        QVERIFY(f.birth.hasFocus());
        QCOMPARE(f.stored("Birthdate"), QString("1990-12-25"));
        QCOMPARE(f.source.recordset()->editMode(), int(Recordset::adEditNone));
    } else {
        QCOMPARE(f.errors, QStringList());
        QCOMPARE(f.stored("Birthdate"), stored.toString());
    }
    QCOMPARE(f.birth.text(), shown);
}

void TestBoundControls::navigatorMovesEveryBoundControl()
{
    Form f;
    NavigatorBar* bar = f.source.navigator(&f.window);
    QCOMPARE(bar->nextButton()->accessibleName(), QString("Next contact"));
    Form::retype(&f.company, "Typed before moving");
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    QCOMPARE(f.first.text(), QString("Ben"));
    QCOMPARE(f.phone.text(), QString("555-1234"));
    QCOMPARE(f.company.text(), QString());
    // Ben's NULL type leaves the combo with no selection.
    QCOMPARE(f.type.currentIndex(), -1);
    // Moving off a row stores what was typed on it.
    QCOMPARE(f.stored("CompanyName"), QString("Typed before moving"));
    // Next on the last row stays on Ben.
    QTest::mouseClick(bar->nextButton(), Qt::LeftButton);
    QCOMPARE(f.first.text(), QString("Ben"));
    QTest::mouseClick(bar->firstButton(), Qt::LeftButton);
    QCOMPARE(f.first.text(), QString("Ann"));
    QCOMPARE(f.type.currentText(), QString("Supplier"));
}

void TestBoundControls::comboWritesTheChosenKey()
{
    Form f;
    QCOMPARE(f.type.count(), 2);
    QCOMPARE(f.type.currentText(), QString("Supplier"));
    // BoundText is the key written to the row, not the shown name.
    QCOMPARE(f.type.BoundText(), QString("2"));
    f.type.setFocus();
    // Up moves to the item before Supplier in name order, which is Customer.
    QTest::keyClick(&f.type, Qt::Key_Up);
    QCOMPARE(f.type.currentText(), QString("Customer"));
    f.source.recordset()->update();
    QCOMPARE(f.stored("ContactTypeID"), QString("1"));

    f.source.moveNext();
    QCOMPARE(f.type.BoundText(), QString());
    QCOMPARE(f.type.currentText(), QString());
}

void TestBoundControls::gridStartsARowOnItsNewLine()
{
    TestEnvironment env(TestEnvironment::EmptyTables);
    env.exec("INSERT INTO Contacts (FirstName) VALUES ('Ann')");
    env.exec("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES (1, '2026-03-02', '09:30:00', 'old')");
    RecordSource calls("dc1");
    auto recordset = std::make_shared<Recordset>();
    recordset->open("Select ContactID,CallDate,CallTime,Subject,Notes FROM Calls Where ContactID=1",
                    Access1::OpenConnection(), Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    calls.setRecordset(recordset);
    DataGrid grid;
    // With adding allowed the grid shows an extra new-row line, so one stored call gives two rows.
    grid.setAllowAddNew(true);
    grid.setDataSource(&calls);
    grid.Columns(1).setNumberFormat("short date");
    grid.Columns(1).setCaption("Call Date");
    grid.Columns(3).setWidth(5000);
    int raised = 0;
    // The handler fills in the key and the date when a row is started on the new line. The date
    // column is found by the caption set above.
    QObject::connect(&grid, &DataGrid::OnAddNew, [&] {
        ++raised;
        grid.Columns("ContactID").setValue(1);
        grid.Columns("Call Date").setValue(QDate(2026, 3, 9));
    });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.model()->rowCount(), 2);  // one call and the new-row line
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Call Date"));
    // The width is set in twips and read back after conversion to pixels, so it may differ by
    // about one pixel.
    QVERIFY(qAbs(grid.Columns(3).Width() - 5000) <= 15);

    const QModelIndex line = grid.model()->index(1, 3);
    grid.setCurrentIndex(line);
    grid.edit(line);
    // The editor may be an index widget or, failing that, whatever widget has focus.
    QWidget* editor = grid.indexWidget(line) ? grid.indexWidget(line) : QApplication::focusWidget();
    QVERIFY(editor);
    QTest::keyClicks(editor, "follow-up");
    QTest::keyClick(editor, Qt::Key_Return);  // the delegate commits on its next turn
    QTRY_COMPARE(raised, 1);
    // The started row takes row 1, and the new-row line moves down to row 2.
    QCOMPARE(grid.model()->rowCount(), 3);
    QCOMPARE(grid.model()->index(1, 3).data().toString(), QString("follow-up"));
    QCOMPARE(env.scalar("SELECT count(*) FROM Calls").toInt(), 1);  // not stored while the row is current

    grid.setCurrentIndex(grid.model()->index(0, 3));  // leaving the row stores it
    QCOMPARE(env.scalar("SELECT count(*) FROM Calls").toInt(), 2);
    // The date given as a QDate in the handler is stored as ISO text, next to the contact key.
    QCOMPARE(env.scalar("SELECT CallDate || ' ' || ContactID FROM Calls WHERE Subject = 'follow-up'").toString(),
             QString("2026-03-09 1"));
}

void TestBoundControls::modelFollowsRowsAddedAndRemovedElsewhere()
{
    TestEnvironment env(TestEnvironment::EmptyTables);
    env.exec("INSERT INTO [Contact Types] (ContactType) VALUES ('A'), ('B')");
    auto recordset = std::make_shared<Recordset>();
    recordset->open("[Contact Types]", Access1::OpenConnection(), Recordset::adOpenDynamic,
                    Recordset::adLockOptimistic);
    RecordsetModel model;
    model.setRecordset(recordset);
    // The backslash makes # a literal, so key 2 is shown as "#2" while EditRole gives the bare
    // number.
    model.setColumnFormat(0, "\\#0");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data(Qt::DisplayRole).toString(), QString("#2"));
    QCOMPARE(model.index(1, 0).data(Qt::EditRole).toLongLong(), 2LL);

    // A clone works on the same rows: the model sees its add and its delete.
    RecordsetPtr clone = recordset->clone();
    clone->addNew();
    clone->setField("ContactType", "C");
    clone->update();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 1).data().toString(), QString("C"));
    clone->moveFirst();
    clone->deleteCurrent();
    // Deleting the first row (A) leaves B at row 0 and C after it.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 1).data().toString(), QString("B"));

    // An edit through the model is the record set's pending change until it is stored.
    QVERIFY(model.setData(model.index(0, 1), "Bee"));
    // Until update, the database still holds the old name.
    QCOMPARE(env.scalar("SELECT ContactType FROM [Contact Types] WHERE ContactTypeID = 2").toString(), QString("B"));
    recordset->update();
    QCOMPARE(env.scalar("SELECT ContactType FROM [Contact Types] WHERE ContactTypeID = 2").toString(), QString("Bee"));
}

QTEST_MAIN(TestBoundControls)
#include "tst_bound_controls.moc"
