#include "FieldCaptions.h"
#include "Form1.h"

#include "app/Splash.h"
#include "controls/ListView.h"
#include "controls/RecordSource.h"
#include "data/ExternalChanges.h"
#include "database/Access1.h"
#include "ui/ServerWatch.h"
#include "ui/Services.h"
#include "ui/WindowBehaviours.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

namespace {
const QString ContactTypesSql =
    QStringLiteral("SELECT DISTINCTROW [Contact Types].* FROM [Contact Types] ORDER BY [Contact Types].ContactType;");

// The contact list's columns by position in Contacts: ContactID, FirstName, LastName, Address, City,
// Region, Country.
const QList<int> ListedFields = {0, 1, 2, 4, 5, 8, 9};
}  // namespace

void Form1::Form_Load()
{
    const QString folder = m_services.programFolder();
    ApplySkin(this, folder);
    CentreWindow(this);
    bool hasPointer = false;
    const QCursor pointer = LoadPointerImage(folder, &hasPointer);
    m_hover = new HoverRule(this, pointer, hasPointer);
    wireHoverRule();
    RollPromotionalPage(m_services);
    m_splash = std::make_unique<Splash>();
    m_splash->SplashShow(m_services);
    setWindowTitle(QStringLiteral("Telvarin"));
    ApplyIcon(this);

    dc->setConnectionString(Access1::BuildConnectionString());
    dc->setCommandType(RecordSource::adCmdTable);
    dc->setRecordSourceText(QStringLiteral("Contacts"));
    openShared(rsContacts, QStringLiteral("Contacts"));
    dc->setRecordset(rsContacts);
    // The list shows the rows of a clone of its own even when there is nothing to list yet, so that
    // contacts added later reach it at the next rebuild.
    rsList = rsContacts->clone();
    ListView1->setRecordset(rsList, ListedFields);
    if (rsContacts->recordCount() > 0) {
        rsContacts->moveFirst();
        RebuildContactList();
    }

    dc1->setConnectionString(Access1::BuildConnectionString());
    dc1->setCommandType(RecordSource::adCmdText);
    QVariant key = hasCurrentContact() ? rsContacts->field(QStringLiteral("ContactID")) : QVariant();
    if (key.isNull())
        key = QVariant();
    dc1->setRecordSourceText(callsSource(key));
    openShared(rsCalls, dc1->RecordSourceText());
    dc1->setRecordset(rsCalls);
    m_callsKey = key;

    dc2->setConnectionString(Access1::BuildConnectionString());
    dc2->setCommandType(RecordSource::adCmdText);
    dc2->setRecordSourceText(ContactTypesSql);
    openShared(rsContactTypes, ContactTypesSql);
    dc2->setRecordset(rsContactTypes);

    SetFullName();
    SetCalls(true);
    if (rsContacts->recordCount() > 0)
        rsContacts->moveFirst();
    dc->SyncCurrent();
    connect(ExternalChanges::instance(), &ExternalChanges::contactsChanged, this, &Form1::ContactsChangedElsewhere,
            Qt::UniqueConnection);
    watchServer();
    startSoftphone();
    QPalette palette = FullName1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    FullName1->setPalette(palette);
}

// The recipe every shared record set is opened by: the old one goes, a fresh connection becomes the
// program-wide one, and the new record set is opened on it with a client-side cursor.
void Form1::openShared(RecordsetPtr& target, const QString& source)
{
    target.reset();
    cnContacts = Access1::OpenConnection();
    auto recordset = std::make_shared<Recordset>();
    recordset->setCursorLocation(Recordset::adUseClient);
    recordset->open(source, cnContacts, Recordset::adOpenDynamic, Recordset::adLockOptimistic);
    target = recordset;
}

bool Form1::hasCurrentContact() const
{
    return rsContacts && rsContacts->state() == Recordset::adStateOpen && !rsContacts->eof() && !rsContacts->bof();
}

void Form1::findContact(const QString& key)
{
    rsContacts->moveFirst();
    rsContacts->find(QStringLiteral("contactid=") + key);
    dc->SyncCurrent();
}

void Form1::RebuildContactList()
{
    if (addingContact || !rsList)
        return;
    // Counted at every rebuild: a table that was empty at load lists the contacts added since, and a
    // table that lost its last contact no longer lists it.
    contactCount = rsList->recordCount();
    // The list shows the stored rows themselves: a saved contact repainted its row and a deleted one
    // left the list when it happened, so only contacts created since the last rebuild remain to add.
    ListView1->Relist();
    const int rows = ListView1->count();
    if (rows == 0)
        return;
    if (!resetSelection && listIndex != 0 && listIndex <= rows)
        ListView1->select(listIndex - 1);
    else
        ListView1->select(0);
    resetSelection = false;
    findContact(ListView1->text(ListView1->selectedIndex()));
    SetFullName();
}

void Form1::ContactsChangedElsewhere()
{
    if (!rsContacts || rsContacts->state() != Recordset::adStateOpen || !rsList)
        return;
    // Nothing is read under an edit, a new contact or another window of the program: the refresh
    // waits until they are done, and never stores or drops what the user is typing.
    if (addingContact || rsContacts->editMode() != Recordset::adEditNone || QApplication::activeModalWidget() ||
        (rsCalls && rsCalls->state() == Recordset::adStateOpen && rsCalls->editMode() != Recordset::adEditNone)) {
        QTimer::singleShot(1000, this, &Form1::ContactsChangedElsewhere);
        return;
    }
    const QVariant key = hasCurrentContact() ? rsContacts->field(QStringLiteral("ContactID")) : QVariant();
    try {
        rsContacts->requery();
    } catch (const DataError& error) {
        // Told by the listener, not asked by the user: a server gone away is said in the window and
        // the list read again when it answers.
        if (error.number() != DataErrors::ServerUnreachable)
            throw;
        ServerWatch::instance().lost(error.description());
        return;
    }
    // The list shows the rows in their order: the current contact's row is its place in the list.
    listIndex = 0;
    for (int row = 0; !key.isNull() && row < rsContacts->rowCountInStore(); ++row) {
        if (rsContacts->valueAt(row, 0) == key) {
            listIndex = row + 1;
            break;
        }
    }
    resetSelection = listIndex == 0;  // the contact went: the first one takes its place
    RebuildContactList();
}

void Form1::ListView1_Click()
{
    const int selected = ListView1->selectedIndex();
    if (ListView1->count() == 0 || selected < 0)
        return;
    findContact(ListView1->text(selected));
    SetFullName();
    listIndex = selected + 1;
}

void Form1::SetFullName()
{
    dc->SyncCurrent();
    QString name;
    QVariant key;
    if (hasCurrentContact()) {
        const QVariant first = rsContacts->field(QStringLiteral("FirstName"));
        const QVariant last = rsContacts->field(QStringLiteral("LastName"));
        name = first.toString() + QLatin1Char(' ') + last.toString();
        key = rsContacts->field(QStringLiteral("ContactID"));
        if (key.isNull())
            key = QVariant();
    }
    const bool nameChanged = name != FullName->text();
    if (nameChanged) {
        FullName->setText(name);
        FullName1->setText(FullName->text());
    }
    // The call log follows the contact, not only its name: two contacts of the same name each show
    // their own calls.
    if (nameChanged || key != m_callsKey)
        SetCalls(false);
}

void Form1::Form_Activate()
{
    loadLabels();
}

void Form1::loadLabels()
{
    LoadLabels(Label1);
    assignMnemonics();
}

// Form_Activate follows the first showing and every return from another window of the program, not
// from another application. Returning from a modal window is known for certain by the end of the block
// it put on this window; activation itself depends on the window manager (one that withholds the focus
// from a new window, or none at all, never activates the window), so it only stands in for windows of
// the program that block nothing.
bool Form1::event(QEvent* event)
{
    switch (event->type()) {
        case QEvent::Show:
            if (!m_activatedOnce) {
                m_activatedOnce = true;
                m_otherWindowWasActive = false;
                Form_Activate();
            }
            break;
        case QEvent::WindowUnblocked:
            if (!isVisible())
                break;  // a box shown while loading, or after a failed load
            m_otherWindowWasActive = false;
            Form_Activate();
            break;
        case QEvent::WindowActivate:
            if (!m_activatedOnce || m_otherWindowWasActive) {
                m_activatedOnce = true;
                m_otherWindowWasActive = false;
                Form_Activate();
            }
            break;
        case QEvent::WindowDeactivate: {
            QWidget* active = QApplication::activeWindow();
            if (active && active != this)
                m_otherWindowWasActive = true;
            else if (QApplication::activeModalWidget())
                m_otherWindowWasActive = true;
            break;
        }
        default:
            break;
    }
    return QWidget::event(event);
}
