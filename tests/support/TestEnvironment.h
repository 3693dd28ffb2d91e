#pragma once

#include "ui/Services.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

// A program folder of its own for one test: a temporary folder with a fresh Contacts.mdb (demo data
// or empty tables), per-user settings redirected into it, and fake services that record every message
// box and answer them from a script.
class TestEnvironment {
public:
    enum Data { EmptyTables, DemoData, NoDatabase };
    explicit TestEnvironment(Data data = DemoData);
    ~TestEnvironment();

    QString folder() const { return m_dir.path(); }
    QString databasePath() const;

    // Answers for the next message boxes, in order; with none left a box answers its default
    // button (or Ok).
    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    const QList<MessageRequest>& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }
    QStringList shownTexts() const;

    // The paths the next file dialogs choose, in order; with none left a dialog is cancelled.
    void chooseFile(const QString& path) { m_files.append(path); }
    const QList<FileRequest>& fileRequests() const { return m_fileRequests; }

    void setNow(const QDateTime& now) { m_now = now; }
    QStringList openedPages() const { return m_pages; }

    Services services;

    // Plain SQL on the database, outside the code under test: the first column of the first row.
    QVariant scalar(const QString& sql) const;
    // Every row a query gives, each as its columns' values.
    QList<QVariantList> rows(const QString& sql) const;
    // Runs a statement (INSERT/UPDATE/DELETE) on a connection of its own.
    void exec(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QList<QMessageBox::StandardButton> m_answers;
    QList<MessageRequest> m_shown;
    QDateTime m_now;
    QStringList m_pages;
    QStringList m_files;
    QList<FileRequest> m_fileRequests;
};
