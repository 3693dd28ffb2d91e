#pragma once

// A main window on a temporary program folder, for the window tests of this folder: contacts and
// calls are put in with plain SQL, the window is loaded and shown, and modal windows it opens are
// recorded and closed at once.

#include "controls/BoundTextBox.h"
#include "controls/DataCombo.h"
#include "controls/DataGrid.h"
#include "controls/ListView.h"
#include "controls/RecordSource.h"
#include "controls/RecordsetModel.h"
#include "main_window/Form1.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>

struct MainWindow {
    explicit MainWindow(TestEnvironment::Data data = TestEnvironment::EmptyTables) : env(data)
    {
        QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
        settings.setValue(QStringLiteral("Telvarin/ShowAgain"), QStringLiteral("1"));
    }

    // Loads and shows the window; false when the load threw.
    bool load()
    {
        form = std::make_unique<Form1>(env.services);
        form->endProgram = [this] { ++programEnds; };
        form->showModal = [this](QDialog& window) {
            openedWindows.append(window.windowTitle());
            if (duringModal)
                duringModal(window);
            return int(QDialog::Rejected);
        };
        form->Form_Load();
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    // A contact from column/value pairs; returns its key.
    int addContact(const QList<QPair<QString, QString>>& values)
    {
        QStringList columns;
        QStringList texts;
        for (const auto& [column, value] : values) {
            columns << column;
            texts << (value.isNull() ? QStringLiteral("NULL") : quoted(value));
        }
        env.exec(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)").arg(columns.join(','), texts.join(',')));
        return env.scalar(QStringLiteral("SELECT max(ContactID) FROM Contacts")).toInt();
    }

    int addContact(const QString& first, const QString& last)
    {
        return addContact({{QStringLiteral("FirstName"), first}, {QStringLiteral("LastName"), last}});
    }

    void addCall(int contact, const QString& date, const QString& time, const QString& subject)
    {
        env.exec(QStringLiteral("INSERT INTO Calls (ContactID, CallDate, CallTime, Subject) VALUES (%1, %2, %3, %4)")
                     .arg(contact)
                     .arg(quoted(date), quoted(time), quoted(subject)));
    }

    int addType(const QString& name)
    {
        env.exec(QStringLiteral("INSERT INTO [Contact Types] (ContactType) VALUES (%1)").arg(quoted(name)));
        return env.scalar(QStringLiteral("SELECT max(ContactTypeID) FROM [Contact Types]")).toInt();
    }

    // Whether a message box is the question "Delete Current Contact" asks about the named contact.
    static bool isDeleteContactQuestion(const MessageRequest& question, const QString& name)
    {
        return question.text == "Do you really want to delete this Contact ?\r\nFor: " + name &&
               question.title == QString("Question") && question.icon == QMessageBox::Question &&
               question.buttons == (QMessageBox::Yes | QMessageBox::No) && question.defaultButton == QMessageBox::No;
    }

    static QString quoted(const QString& text)
    {
        QString doubled = text;
        doubled.replace('\'', QStringLiteral("''"));
        return '\'' + doubled + '\'';
    }

    template <typename T>
    T* find(const QString& name) const
    {
        return form->findChild<T*>(name);
    }

    BoundTextBox* box(int index) const { return find<BoundTextBox>(QStringLiteral("Text1_%1").arg(index)); }
    BoundTextArea* area(int index) const { return find<BoundTextArea>(QStringLiteral("Text1_%1").arg(index)); }
    QPushButton* button(int index) const { return find<QPushButton>(QStringLiteral("PushButton1_%1").arg(index)); }

    // Clicks a row of the contact list as a user does (0-based row).
    void clickRow(int row) const
    {
        ListView* list = form->ListView1;
        const QRect cell = list->visualRect(list->listModel()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Clicks a call's subject cell in the call grid, as a user choosing that call.
    void clickCall(int row) const
    {
        DataGrid* grid = form->DataGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(row, grid->Columns("Subject").index()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QStringList listRow(int row) const
    {
        QStringList cells;
        for (int column = 0; column < 7; ++column)
            cells << form->ListView1->subItem(row, column);
        return cells;
    }

    // What the call grid shows in a column, row by row (the new-row line left out).
    QStringList gridColumn(const QString& caption) const
    {
        QStringList texts;
        DataGrid* grid = form->DataGrid1;
        RecordsetModel* model = grid->recordsetModel();
        const int column = grid->Columns(caption).index();
        for (int row = 0; row < model->dataRowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    void retype(QWidget* box, const QString& text) const
    {
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    TestEnvironment env;
    std::unique_ptr<Form1> form;
    int programEnds = 0;
    QStringList openedWindows;
    std::function<void(QDialog&)> duringModal;
};
