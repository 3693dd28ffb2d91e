#include "Form1.h"

#include "controls/DataCombo.h"
#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "transfer/ContactTransfer.h"
#include "ui/ErrorTrap.h"

#include <QLabel>

// An edit not yet stored goes in before the database is read from outside this window's record set.
void Form1::storeEditedContact()
{
    if (rsContacts && rsContacts->state() == Recordset::adStateOpen && rsContacts->editMode() != Recordset::adEditNone)
        rsContacts->update();
}

ContactTransfer Form1::transfer()
{
    return ContactTransfer({this, &m_services, showModal, progressShown, progressDelay});
}

void Form1::mnuImport_Click()
{
    // The list cannot show the imported contacts before the one being added is saved.
    if (addingContact || !commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuImport_Click "));
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    // The mapping window names the fields by the captions the user sees on the form.
    QStringList captions;
    for (QLabel* label : Label1)
        captions.append(label ? label->text() : QString());
    transfer().importContacts(captions, [this] { showImportedContacts(); });
}

// The shared record sets read the database again so the form, the list and the type list know the
// new contacts and types; the list is rebuilt as after any change, keeping the contact chosen.
void Form1::showImportedContacts()
{
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.showImportedContacts "));
    trap(100, [&] { rsContacts->requery(); });
    trap(102, [&] { rsContactTypes->requery(); });
    trap(104, [&] { dc2->Refresh(); });
    trap(106, [&] { dcbContactType->ReFill(); });
    trap(108, [&] { RebuildContactList(); });
    trap(110, [&] { SetFullName(); });
}

void Form1::mnuExport_Click()
{
    if (!commitTypedText())
        return;
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.Form1.mnuExport_Click "));
    // The file holds the contacts as the form shows them.
    if (!trap(100, [&] { storeEditedContact(); }))
        return;
    std::optional<qint64> contactId;
    QString currentName;
    trap(102, [&] {
        if (!hasCurrentContact())
            return;
        const QVariant key = rsContacts->field(QStringLiteral("ContactID"));
        if (!key.isNull()) {
            contactId = key.toLongLong();
            currentName = FullName->text();
        }
    });
    transfer().exportContacts(contactId, currentName);
}
