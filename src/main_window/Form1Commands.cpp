/*
 * Carries out the record form's command buttons. PushButton1_Click dispatches on the button index
 * to delete or add a call, delete, create or save a contact, or open one of the side windows. Each
 * step runs inside the ErrorTrap with its own number. A trap call returns false when its step
 * failed, and the handler uses that to stop before later steps would act on the wrong row.
 * showWindow builds a fresh window for indexes 4, 5, 7 and 8 and hands it to showModal, while ask
 * sends questions through the services' message call.
 */
#include "Form1.h"
#include "Form5.h"

#include "contact_types/Form2.h"
#include "controls/BoundTextBox.h"
#include "controls/DataCombo.h"
#include "controls/DataGrid.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "reports/Form3.h"
#include "search/Form4.h"
#include "ui/ErrorTrap.h"
#include "ui/Services.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Index of the page that is brought to the front before focus goes to the first field or to the
// contact-type list.
const int GeneralTab = 0;
}  // namespace

QMessageBox::StandardButton Form1::ask(const QString& text)
{
    // Returns the button the user chose; the handlers act only when it is Yes.
    return m_services.message(this, MessageRequest::Question(text));
}

// Opens the window of a command modally; it is made for this opening and gone when it closes.
void Form1::showWindow(int index)
{
    // The window is owned here, so it is destroyed when showWindow returns, after showModal has
    // come back.
    std::unique_ptr<QDialog> window;
    switch (index) {
        case 4:
            window = std::make_unique<Form2>(m_services, this);  // loads itself
            break;
        case 5: {
            // Unlike Form2 and Form4, the reports and labels windows must be loaded by the caller
            // before they are shown.
            auto reports = std::make_unique<Form3>(m_services, this);
            reports->Form_Load();
            window = std::move(reports);
            break;
        }
        case 7:
            window = std::make_unique<Form4>(m_services, this, this);  // loads itself
            break;
        case 8: {
            auto labels = std::make_unique<Form5>(m_services, this, this);
            labels->Form_Load();
            window = std::move(labels);
            break;
        }
        // Indexes without a window (0–3 and 6) show nothing.
        default:
            return;
    }
    // Application-modal: no other window of the program takes input until this one closes.
    window->setWindowModality(Qt::ApplicationModal);
    showModal(*window);
}

void Form1::PushButton1_Click(int index)
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.PushButton1_Click "));
    // Starting at No means a failed question (trap 102 or 118) counts as a refusal, so nothing is
    // deleted.
    QMessageBox::StandardButton answer = QMessageBox::No;
    QString question;
    switch (index) {
        case 0:  // Delete Current Call
            // Without a question there is no answer: nothing is deleted.
            if (!trap(100, [&] {
                    question = tr("Do you really want to delete this call record ?\r\nFrom: %1 %2")
                                   .arg(DataGrid1->Columns(QStringLiteral("CallDate")).Text(),
                                        DataGrid1->Columns(QStringLiteral("CallTime")).Text());
                }))
                return;
            trap(102, [&] { answer = ask(question); });
            if (answer == QMessageBox::Yes)
                trap(104, [&] {
                    dc1->recordset()->deleteCurrent();
                    // Syncing after the delete lets the grid follow the recordset to its new
                    // current row.
                    dc1->SyncCurrent();
                });
            return;

        case 1: {  // Add New Call
            // Read once, so CallTime and CallDate come from the same instant; building the QTime
            // from hour, minute and second drops the milliseconds, e.g. 14:05:09.734 becomes
            // 14:05:09.
            const QDateTime now = m_services.now();
            RecordsetPtr calls = dc1->recordset();
            // A failed AddNew leaves the current call current: the values below must not overwrite it.
            if (!trap(106, [&] {
                    calls->addNew();
                    dc1->SyncCurrent();
                }))
                return;
            trap(108, [&] {
                calls->setField(QStringLiteral("CallTime"),
                                QTime(now.time().hour(), now.time().minute(), now.time().second()));
            });
            // A call that belongs to no contact is not stored.
            if (!trap(110, [&] {
                    calls->setField(QStringLiteral("ContactID"), rsContacts->field(QStringLiteral("ContactID")));
                })) {
                calls->cancelUpdate();
                dc1->SyncCurrent();
                return;
            }
            trap(112, [&] { calls->setField(QStringLiteral("CallDate"), now.date()); });
            trap(114, [&] { calls->update(); });
            return;
        }

        case 2:  // Delete Current Contact
            trap(116, [&] {
                question = tr("Do you really want to delete this Contact ?\r\nFor: %1").arg(FullName->text());
            });
            trap(118, [&] { answer = ask(question); });
            if (answer != QMessageBox::Yes)
                return;
            trap(120, [&] {
                // The key is read before the delete because the row is gone afterwards;
                // rememberDeletion gets the deleted contact's key.
                const QVariant key = dc->recordset()->field(QStringLiteral("ContactID"));
                dc->recordset()->deleteCurrent();
                rememberDeletion(key);
            });
            // After a delete the form moves to the first contact, and the list and the shown name
            // are rebuilt to match.
            trap(122, [&] { dc->moveFirst(); });
            trap(124, [&] { RebuildContactList(); });
            trap(126, [&] { SetFullName(); });
            return;

        case 3: {  // Create New Contact
            setUndo(UndoAction());  // Undo takes back only what was done last
            trap(128, [&] { addingContact = true; });
            // Create and Delete stay disabled while the new contact is pending; a successful Save
            // (below) or a failed addNew turns them back on.
            trap(130, [&] { PushButton1[3]->setEnabled(false); });
            trap(132, [&] { PushButton1[2]->setEnabled(false); });
            // Without a new row the name below would land on the contact shown: leave the adding state.
            if (!trap(134, [&] {
                    rsContacts->addNew();
                    dc->SyncCurrent();
                })) {
                addingContact = false;
                PushButton1[2]->setEnabled(true);
                PushButton1[3]->setEnabled(true);
                return;
            }
            // The placeholder name is stored at once, so the new row exists before its call log is
            // opened and its name is shown.
            trap(136, [&] { rsContacts->setField(QStringLiteral("FirstName"), tr("New Contact")); });
            trap(138, [&] { rsContacts->update(); });
            trap(140, [&] { SetCalls(false); });
            trap(142, [&] { SetFullName(); });
            trap(144, [&] {
                SSTab1->setCurrentIndex(GeneralTab);
                Text1[0]->setFocus(Qt::OtherFocusReason);
            });
            return;
        }

        case 4:  // Edit Contact Types
            trap(146, [&] { showWindow(4); });
            // Once the types window has closed, the contact's pending change is stored, then the
            // type source and the combo are reloaded so that edited types appear.
            trap(148, [&] {
                if (hasCurrentContact())
                    rsContacts->update();
            });
            trap(150, [&] { dc2->Refresh(); });
            trap(152, [&] { dcbContactType->ReFill(); });
            return;

        case 5:  // View Reports
            trap(154, [&] { showWindow(5); });
            return;

        case 6: {  // Save Contact
            setUndo(UndoAction());
            bool typeChosen = true;
            // If reading the combo fails, typeChosen stays true and the save goes ahead.
            trap(156, [&] { typeChosen = !dcbContactType->BoundText().isEmpty(); });
            if (!typeChosen) {
                trap(158,
                     [&] { m_services.message(this, MessageRequest::Refusal(tr("Please select contact type."))); });
                trap(160, [&] {
                    SSTab1->setCurrentIndex(GeneralTab);
                    dcbContactType->setFocus(Qt::OtherFocusReason);
                });
                return;
            }
            // While a contact is being added, a true result from openLookAlike stops the save
            // here.
            if (addingContact && openLookAlike())
                return;
            // A store that failed has been reported; it is neither confirmed nor ends the adding state.
            // Another user's change in between is a question; a server gone away saves when it is back.
            SaveOutcome outcome = SaveOutcome::Kept;
            // stored is true only when the trap succeeded and the outcome was Saved or TookTheirs.
            // For example, Kept gives false, and the handler returns right after SetFullName.
            const bool stored = trap(162, [&] { outcome = saveContact(); }) && outcome != SaveOutcome::Kept;
            // Set only when the last trapped error is ServerUnreachable; any other last error
            // clears it.
            m_saveWhenBack = trap.lastError() == DataErrors::ServerUnreachable;
            trap(164, [&] { SetFullName(); });
            if (!stored)
                return;
            // Only a plain save is confirmed with a message; TookTheirs goes on without one.
            if (outcome == SaveOutcome::Saved)
                trap(166, [&] {
                    m_services.message(this, MessageRequest::Information(tr("%1\r\n   saved.").arg(FullName1->text())));
                });
            trap(168, [&] { addingContact = false; });
            trap(170, [&] { RebuildContactList(); });
            trap(172, [&] { PushButton1[2]->setEnabled(true); });
            trap(174, [&] { PushButton1[3]->setEnabled(true); });
            return;
        }

        case 7:  // Search
            trap(176, [&] { resetSelection = true; });
            trap(178, [&] { showWindow(7); });
            return;

        case 8:  // Edit Labels
            trap(180, [&] { showWindow(8); });
            return;

        default:
            return;
    }
}
