/*
 * Adds the Edit menu's Undo entry and the Tools menu's safety entries, and runs the safety
 * commands: trash, backups, duplicate merging, undo and the look-alike check made when a contact
 * is saved. Each command gives up while a new contact is being added or typed text cannot be
 * committed. It then stores the edited contact as an ErrorTrap step and opens its dialog only if
 * that succeeded. A dialog that restored or merged contacts replaces or clears the undo action and
 * shows the affected contact. startSafetyJobs purges old trash and starts at most one daily backup
 * on a worker thread, while backUpBefore backs up before an irreversible change.
 */
#include "Form1.h"

#include "ui/ErrorTrap.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "safety/SafetySettings.h"
#include "safety/SafetySql.h"
#include "safety/Trash.h"
#include "safety/Backups.h"
#include "safety/LookAlike.h"
#include "safety_windows/BackgroundWork.h"
#include "safety_windows/BackupsDialog.h"
#include "safety_windows/DuplicatesDialog.h"
#include "safety_windows/TrashDialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>

void Form1::createEditMenu()
{
    // No Alt key of its own: the letters go to the record form's captions; Ctrl+Z reaches Undo.
    QMenu* edit = MenuBar->addMenu(tr("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->setAccessibleName(tr("Edit menu"));
    edit->setAccessibleDescription(QStringLiteral("mnuEdit"));
    mnuUndo = edit->addAction(tr("&Undo"));
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuUndo->setShortcuts(QKeySequence::Undo);
    mnuUndo->setShortcutContext(Qt::WindowShortcut);
    // Undo stays disabled until setUndo is given a non-empty action.
    mnuUndo->setEnabled(false);
    connect(mnuUndo, &QAction::triggered, this, &Form1::mnuUndo_Click);
}

void Form1::addSafetyTools(QMenu* tools)
{
    tools->addSeparator();
    // The lambda holds references to tools and this; it is called only inside this function, so
    // they stay valid. These entries get no shortcuts.
    const auto add = [&](const QString& text, const QString& name, void (Form1::*slot)()) {
        QAction* action = tools->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    mnuBackups = add(tr("&Backups…"), QStringLiteral("mnuBackups"), &Form1::mnuBackups_Click);
    mnuTrash = add(tr("Tr&ash…"), QStringLiteral("mnuTrash"), &Form1::mnuTrash_Click);
    mnuDuplicates =
        add(tr("Find &Duplicates…"), QStringLiteral("mnuDuplicates"), &Form1::mnuDuplicates_Click);
}

// m_undo is kept even when the menu does not exist yet. The text gains a leading ampersand, so
// "Undo Delete" becomes "&Undo Delete" with U as its letter.
void Form1::setUndo(const UndoAction& action)
{
    m_undo = action;
    if (mnuUndo) {
        mnuUndo->setText(QStringLiteral("&") + action.text());
        mnuUndo->setEnabled(!action.isEmpty());
    }
}

void Form1::rememberDeletion(const QVariant& key)
{
    // A null key or no connection leaves the previous undo action as it was. So does a trash
    // lookup that finds no entry.
    if (key.isNull() || !cnContacts)
        return;
    try {
        if (const auto entry = Trash::LatestEntry(*cnContacts, key.toLongLong()))
            setUndo(UndoAction::deletion({*entry}));
    } catch (const DataError&) {
        // A database that keeps no deleted contacts: the delete stays final, as it always was.
        setUndo(UndoAction());
    }
}

void Form1::showChangedContacts(qint64 key)
{
    // A key of 0 or less, as after a backup restore, only refreshes the list. A positive key also
    // moves to that contact.
    showImportedContacts();
    if (key <= 0)
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.showChangedContacts "));
    trap(100, [&] { findContact(QString::number(key)); });
    // The trap's result is not checked, so the name is refreshed even if finding the contact
    // failed.
    trap(102, [&] { SetFullName(); });
}

void Form1::mnuUndo_Click()
{
    if (m_undo.isEmpty() || addingContact || !commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuUndo_Click "));
    // A failed store stops the command before anything is undone, so nothing is reverted under an
    // unsaved edit.
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    qint64 shown = 0;
    const UndoAction action = m_undo;
    if (!trap(102, [&] { shown = action.undo(*cnContacts); }))
        return;
    // The action is cleared only after the undo succeeded, so a failed undo can be tried again.
    setUndo(UndoAction());
    showChangedContacts(shown);
}

void Form1::mnuTrash_Click()
{
    if (addingContact || !commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuTrash_Click "));
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    TrashDialog dialog(m_services, cnContacts, this);
    showModal(dialog);
    // A positive key means a contact came back; the old undo action is dropped once the dialog has
    // changed the table.
    if (dialog.restoredContact() > 0) {
        setUndo(UndoAction());
        showChangedContacts(dialog.restoredContact());
    }
}

void Form1::startSafetyJobs()
{
    try {
        // Purge errors are swallowed, so a locked file never stops the start.
        if (cnContacts && Trash::Available(*cnContacts))
            Trash::Purge(*cnContacts, SafetySettings::TrashKeepDays(), m_services.now());
    } catch (const DataError&) {
        // Another program holding the file's lock: the trash is emptied of old entries next time.
    }
    // A server's database is the office's to back up (Tools > Backups… still copies it on demand).
    if (!cnContacts || cnContacts->isServer())
        return;
    // Once a day, on a worker thread of its own: the window is usable meanwhile.
    const QString folder = SafetySettings::BackupFolder(cnContacts->databasePath());
    const QDateTime now = m_services.now();
    // A backup already taken today ends the job, so at most one daily backup is started per day.
    if (Backups::TakenToday(folder, now))
        return;
    const QString text = Access1::BuildConnectionString();
    // The worker gets its own copies of the connection string, folder and time. A failure is
    // reported through a queued call, so the message box opens on the window's thread.
    m_dailyBackup = QThread::create([this, text, folder, now] {
        try {
            Backups::Take(text, folder, QStringLiteral("daily"), now);
        } catch (const DataError& error) {
            const QString message = QStringLiteral("The daily backup could not be made: %1").arg(error.description());
            QMetaObject::invokeMethod(this, [this, message] {
                m_services.message(this, MessageRequest::Refusal(message));
            }, Qt::QueuedConnection);
        }
    });
    m_dailyBackup->start();
}

// Before a change that cannot be taken back from inside the program: a backup, or the user's word
// to go on without one.
bool Form1::backUpBefore(const QString& reason)
{
    // Without a connection there is nothing to back up, and the change goes on.
    if (!cnContacts)
        return true;
    const QString folder = SafetySettings::BackupFolder(cnContacts->databasePath());
    const QString text = Access1::BuildConnectionString();
    const QDateTime now = m_services.now();
    try {
        RunInBackground(this, QStringLiteral("Backing up the contacts…"),
                        [&] { Backups::Take(text, folder, reason, now); });
        return true;
    } catch (const DataError& error) {
        // The change goes on only if the user answers Yes; any other answer refuses it.
        return m_services.message(this, MessageRequest::Question(
                                            QStringLiteral("The backup %1 could not be made:\r\n%2\r\n\r\nGo on "
                                                           "without it?")
                                                .arg(reason, error.description()))) == QMessageBox::Yes;
    }
}

void Form1::mnuBackups_Click()
{
    if (addingContact || !commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuBackups_Click "));
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    BackupsDialog dialog(m_services, cnContacts, this);
    showModal(dialog);
    if (dialog.restored()) {
        setUndo(UndoAction());
        // The key 0 lets the rebuild choose the current contact.
        showChangedContacts(0);
    }
}

void Form1::mnuDuplicates_Click()
{
    if (addingContact || !commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuDuplicates_Click "));
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    DuplicatesDialog dialog(m_services, cnContacts, this);
    // The dialog opens its own windows the same way this window opens it.
    dialog.showModal = showModal;
    showModal(dialog);
    // A non-empty merge becomes the undo action, so Undo reverses that merge.
    if (!dialog.lastMerge().isEmpty()) {
        setUndo(dialog.lastMerge());
        showChangedContacts(dialog.keptContact());
    }
}

// Returns true when the user chose to open the existing contact instead of saving. False, also on
// any lookup error, lets the save go on.
bool Form1::openLookAlike()
{
    qint64 existing = 0;
    try {
        const auto text = [this](const char* column) { return rsContacts->field(QString::fromLatin1(column)).toString(); };
        existing = LookAlike::Find(*cnContacts, rsContacts->field(QStringLiteral("ContactID")).toLongLong(),
                                   text("EmailName"), {text("WorkPhone"), text("HomePhone"), text("MobilePhone")});
    } catch (const DataError&) {
        return false;  // the save goes on as it always did
    }
    // An answer of 0 means no other contact shares the e-mail address or a phone number.
    if (existing == 0)
        return false;
    QString name;
    try {
        const auto rows = SafetySql::Rows(*cnContacts,
                                          QStringLiteral("SELECT \"FirstName\", \"LastName\" FROM \"Contacts\" WHERE "
                                                         "\"ContactID\" = ?"),
                                          {existing});
        if (!rows.empty())
            name = (rows.front()[0].toString() + u' ' + rows.front()[1].toString()).trimmed();
    } catch (const DataError&) {
    }
    MessageRequest question = MessageRequest::Question(
        QStringLiteral("%1 has the same e-mail address or phone number.\r\n\r\nOpen that contact instead of "
                       "saving this one?")
            .arg(name.isEmpty() ? QStringLiteral("Contact %1").arg(existing) : name));
    if (m_services.message(this, question) != QMessageBox::Yes)
        return false;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.openLookAlike "));
    // The unsaved row is cancelled, deleted and put in the undo action, so Undo can bring it back.
    trap(100, [&] {
        const QVariant key = rsContacts->field(QStringLiteral("ContactID"));
        if (rsContacts->editMode() != Recordset::adEditNone)
            rsContacts->cancelUpdate();
        rsContacts->deleteCurrent();
        rememberDeletion(key);
    });
    // Re-enabling New and Delete also re-enables their menu entries through the EnabledChange
    // filter.
    addingContact = false;
    PushButton1[2]->setEnabled(true);
    PushButton1[3]->setEnabled(true);
    // The list is rebuilt before the move, so the existing contact is found in the list as it now
    // is.
    trap(102, [&] { RebuildContactList(); });
    trap(104, [&] { findContact(QString::number(existing)); });
    trap(106, [&] { SetFullName(); });
    return true;
}
