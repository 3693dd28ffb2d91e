/*
 * Tests the contact-types window Form2, opened over a loaded Form1, on a fresh TestEnvironment
 * with empty tables. init builds the environment for each test, load fills in three types and one
 * contact that uses the first, and cleanup tears it all down. The window's grid works on the
 * rsContactTypes record set, which selectType moves directly before calling SyncCurrent on dc3.
 * Message boxes are not shown but recorded: env->answer sets the reply beforehand and env->shown()
 * lists what was asked, and the database is checked afterwards with plain SQL through env.
 */
#include "contact_types/Form2.h"
#include "controls/DataCombo.h"
#include "controls/DataGrid.h"
#include "controls/RecordSource.h"
#include "controls/RecordsetModel.h"
#include "database/Access1.h"
#include "main_window/Form1.h"
#include "support/TestEnvironment.h"
#include "ui/WindowBehaviours.h"

#include <QPushButton>
#include <QtTest>

class TestContactTypes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Form1> main;

    // With withTypes false the tables stay empty. Otherwise the types are Customer (1), used by
    // the contact Ada, Supplier (2), and Unused (3), used by no contact.
    void load(bool withTypes = true)
    {
        if (withTypes) {
            env->exec("INSERT INTO [Contact Types] (ContactTypeID, ContactType) VALUES (1, 'Customer')");
            env->exec("INSERT INTO [Contact Types] (ContactTypeID, ContactType) VALUES (2, 'Supplier')");
            env->exec("INSERT INTO [Contact Types] (ContactTypeID, ContactType) VALUES (3, 'Unused')");
            env->exec(
                "INSERT INTO Contacts (ContactID, FirstName, LastName, ContactTypeID) "
                "VALUES (1, 'Ada', 'Used', 1)");
        }
        main = std::make_unique<Form1>(env->services);
        // endProgram is replaced by a lambda that does nothing, so nothing Form1 does to end the
        // program runs inside a test.
        main->endProgram = [] {};
        main->Form_Load();
    }

    // Makes the row with that name the current one of the grid.
    void selectType(Form2& window, const QString& name)
    {
        // The loop breaks with the record set on the first row whose name matches; with no match
        // it runs to eof. QVERIFY then fails and returns from this helper only.
        for (rsContactTypes->moveFirst(); !rsContactTypes->eof(); rsContactTypes->moveNext())
            if (rsContactTypes->field("ContactType").toString() == name)
                break;
        QVERIFY(!rsContactTypes->eof());
        window.dc3->SyncCurrent();
    }

    int typesNamed(const QString& name) const
    {
        // The name is pasted into the SQL as a quoted literal; the count is 0 when no row has it.
        return env->scalar("SELECT COUNT(*) FROM [Contact Types] WHERE ContactType = '" + name + "'").toInt();
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(TestEnvironment::EmptyTables); }

    // main is released before env because Form1 was built on env->services.
    void cleanup()
    {
        main.reset();
        env.reset();
    }

    void keyColumnHiddenNameColumnShown()
    {
        load();
        Form2 window(env->services, main.get());
        window.show();
        QVERIFY(!window.DataGrid1->Columns(0).Visible());
        QVERIFY(window.DataGrid1->Columns(1).Visible());
        QCOMPARE(window.DataGrid1->Columns(1).Caption(), QStringLiteral("Contact Type"));
    }

    // The name column fills the grid less 500 twips once the window has its size, and follows it.
    void nameColumnFillsTheGrid()
    {
        load();
        Form2 window(env->services, main.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The expected width is recomputed on each call, so it also holds after the resize below.
        // The tolerance is one pixel in twips plus one: if pixelsToTwips(1) gives 15, widths
        // within 16 twips pass.
        const auto expected = [&] { return pixelsToTwips(window.DataGrid1->viewport()->width(), &window) - 500; };
        const int onePixel = pixelsToTwips(1, &window) + 1;
        QVERIFY2(qAbs(window.DataGrid1->Columns(1).Width() - expected()) <= onePixel,
                 qPrintable(QString("%1 vs %2").arg(window.DataGrid1->Columns(1).Width()).arg(expected())));
        // The width must be well above zero, so it cannot pass merely by matching a tiny viewport.
        QVERIFY(window.DataGrid1->Columns(1).Width() > 2000);
        window.resize(window.width() + 200, window.height());
        // QTRY_VERIFY polls, because the column follows the new size only once the resize has been
        // handled.
        QTRY_VERIFY(qAbs(window.DataGrid1->Columns(1).Width() - expected()) <= onePixel);
    }

    // A new row that cannot be started leaves the current type and its pending new name alone.
    void failedAddKeepsTheCurrentTypesName()
    {
        load();
        Form2 window(env->services, main.get());
        window.show();
        selectType(window, "Supplier");
        QAbstractItemModel* model = window.DataGrid1->model();
        // Writing through the model leaves the rename pending in the record set, not stored.
        model->setData(model->index(window.DataGrid1->currentIndex().row(), 1), "Vendor", Qt::EditRole);
        // Meanwhile another program renames it: the pending rename cannot be stored, so no row can be added.
        env->exec("UPDATE [Contact Types] SET ContactType = 'Provider' WHERE ContactTypeID = 2");
        // PushButton1[1] is the add button.
        QTest::mouseClick(window.PushButton1[1], Qt::LeftButton);

        QCOMPARE(typesNamed("New Type"), 0);
        QCOMPARE(typesNamed("Provider"), 1);
        // The row keeps its pending name, and the outside rename is not overwritten.
        QCOMPARE(rsContactTypes->field("ContactType").toString(), QStringLiteral("Vendor"));
        QCOMPARE(env->shown().size(), 1);
        QVERIFY2(env->shown().first().text.contains("at line 112"), qPrintable(env->shown().first().text));
    }

    // Two adds on top of the three loaded types give 3 + 2 = 5 grid rows, the newest at row 4.
    void addTwiceGivesTwoRowsWithTheirOwnKeys()
    {
        load();
        Form2 window(env->services, main.get());
        window.show();
        QTest::mouseClick(window.PushButton1[1], Qt::LeftButton);
        const int first = rsContactTypes->field("ContactTypeID").toInt();
        QTest::mouseClick(window.PushButton1[1], Qt::LeftButton);
        const int second = rsContactTypes->field("ContactTypeID").toInt();
        QCOMPARE(typesNamed("New Type"), 2);
        QVERIFY(first > 0 && second > 0 && first != second);
        QCOMPARE(env->scalar(QString("SELECT ContactType FROM [Contact Types] WHERE ContactTypeID=%1").arg(second))
                     .toString(),
                 QStringLiteral("New Type"));
        // Both new rows stand at the end of the grid, the last one current.
        QCOMPARE(window.DataGrid1->model()->rowCount(), 5);
        QCOMPARE(window.DataGrid1->currentIndex().row(), 4);
        QCOMPARE(env->shown().size(), 0);
    }

    // Each row gives the type to select, the preset reply to the question, how many types of that
    // name should remain, and the titles of the messages shown, in order.
    void deleteAnswers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("No keeps the type") << "Unused" << int(QMessageBox::No) << 1 << QStringList{"Question"};
        QTest::newRow("Yes deletes it") << "Unused" << int(QMessageBox::Yes) << 0
                                        << QStringList{"Question", "Information"};
        // Customer is used by Ada, so even a Yes leaves it in place and shows an error instead of
        // Done.
        QTest::newRow("a type in use is refused, no Done.")
            << "Customer" << int(QMessageBox::Yes) << 1 << QStringList{"Question", "Application Error"};
    }

    void deleteAnswers()
    {
        QFETCH(QString, type);
        QFETCH(int, answer);
        QFETCH(int, remaining);
        QFETCH(QStringList, titles);
        load();
        Form2 window(env->services, main.get());
        window.show();
        selectType(window, type);
        // The reply must be set before the click, because the question is asked inside the click.
        env->answer(QMessageBox::StandardButton(answer));
        QTest::mouseClick(window.PushButton1[0], Qt::LeftButton);

        QCOMPARE(typesNamed(type), remaining);
        QStringList shownTitles;
        for (const MessageRequest& request : env->shown())
            shownTitles.append(request.title);
        QCOMPARE(shownTitles, titles);
        const MessageRequest& question = env->shown().first();
        // The question is the type's name after a CRLF line break, with No as the default button.
        QCOMPARE(question.text, "Do you really want to delete this Contact Type ?\r\nFor: " + type);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QCOMPARE(question.icon, QMessageBox::Question);
        if (titles.size() == 2 && titles[1] == "Information")
            QCOMPARE(env->shown()[1].text, QStringLiteral("Done."));
        if (titles.size() == 2 && titles[1] == "Application Error") {
            QVERIFY(env->shown()[1].text.contains("still used"));
            QVERIFY(env->shown()[1].text.contains("Form2.PushButton1_Click at line 106"));
        }
        // The contact that uses a type never loses it.
        QCOMPARE(env->scalar("SELECT ContactTypeID FROM Contacts WHERE ContactID = 1").toInt(), 1);
    }

    // With no types there is no current row, so delete asks nothing.
    void deleteWithNoTypesDoesNothing()
    {
        load(false);
        Form2 window(env->services, main.get());
        window.show();
        QTest::mouseClick(window.PushButton1[0], Qt::LeftButton);
        QCOMPARE(env->shown().size(), 0);
    }

    void renameAndAddReachTheMainDropDown()
    {
        load();
        // showModal is replaced so that the dialog is driven here instead of running modally. Any
        // dialog other than Form2 is left alone and gets 0.
        main->showModal = [this](QDialog& dialog) {
            auto* window = qobject_cast<Form2*>(&dialog);
            if (!window)
                return 0;
            QTest::mouseClick(window->PushButton1[1], Qt::LeftButton);
            selectType(*window, "Supplier");
            QAbstractItemModel* model = window->DataGrid1->model();
            const QModelIndex cell = model->index(window->DataGrid1->currentIndex().row(), 1);
            model->setData(cell, "Vendor", Qt::EditRole);
            // reject stands in for the close box.
            window->reject();  // the close box: a pending rename is stored as the window closes
            return 0;
        };
        // PushButton1[4] on the main window is expected to open Form2 through showModal above.
        QTest::mouseClick(main->PushButton1[4], Qt::LeftButton);
        QCOMPARE(typesNamed("Vendor"), 1);
        QCOMPARE(typesNamed("Supplier"), 0);
        QStringList choices;
        // The combo's entries are read back to show that the add and the rename reached it.
        for (int i = 0; i < main->dcbContactType->count(); ++i)
            choices.append(main->dcbContactType->itemText(i));
        QVERIFY2(choices.contains("Vendor"), qPrintable(choices.join(",")));
        QVERIFY(choices.contains("New Type"));
        QVERIFY(!choices.contains("Supplier"));
        QCOMPARE(env->shown().size(), 0);
    }
};

QTEST_MAIN(TestContactTypes)
#include "tst_contact_types.moc"
