/*
 * Links the main window to telephony. startSoftphone creates a softphone from settings and mirrors
 * its state on TelephonyStatus. Call_Click gathers the current contact's numbers and lets the user
 * pick one. dial may first store a call log row, then dials through the linked softphone or else a
 * tel: URI. Incoming calls open CallerWindows, kept in m_callerWindows, whose actions open, create
 * or extend contacts. callLogged closes off those windows and refreshes the call log shown for the
 * contact.
 */
#include "Form1.h"

#include "controls/RecordSource.h"
#include "database/Access1.h"
#include "telephony/PhoneNumbers.h"
#include "telephony/Softphone.h"
#include "telephony_windows/CallerWindow.h"
#include "telephony_windows/RecentCalls.h"
#include "ui/Services.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

// The region is read from settings on each call, so a changed setting applies to the next dial.
QString callRegion()
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    return PhoneNumbers::regionFromSetting(settings.value(QStringLiteral("Telephony/Region")).toString());
}

}  // namespace

// The softphone runs beside the windows when the settings name one; its state shows on the bottom line.
void Form1::startSoftphone()
{
    QSettings settings(QStringLiteral("Quillmere"), QStringLiteral("Telvarin"));
    // With no link setting or no connection, m_softphone stays empty and dial falls back to the
    // tel: URI.
    if (settings.value(QStringLiteral("Telephony/Link")).toString().trimmed().isEmpty() || !cnContacts)
        return;
    m_softphone = std::make_unique<Softphone>(Softphone::fromSettings(settings, cnContacts->connectionText()));
    connect(m_softphone.get(), &Softphone::stateChanged, this, [this](BaresipLink::State state, const QString& text) {
        TelephonyStatus->setText(state == BaresipLink::State::Linked ? tr("Softphone: linked")
                                                                     : tr("Softphone: %1").arg(text));
        TelephonyStatus->setToolTip(text);
        // Only the Off state hides the label; every other state shows its text, with the same text
        // as tooltip.
        TelephonyStatus->setVisible(state != BaresipLink::State::Off);
    });
    connect(m_softphone.get(), &Softphone::problem, this, [this](const QString& text) {
        TelephonyStatus->setText(tr("Softphone: %1").arg(text));
        TelephonyStatus->show();
    });
    // Incoming calls open a caller window; logged calls update those windows and the call log.
    connect(m_softphone.get(), &Softphone::incoming, this, &Form1::showCaller);
    connect(m_softphone.get(), &Softphone::logged, this, &Form1::callLogged);
}

// The numbers of the current contact that can be called, by their captions on the form.
QList<Form1::Dialable> Form1::dialableNumbers() const
{
    QList<Dialable> numbers;
    const struct {
        int label;
        const char* field;
        const char* extension;
    } fields[] = {{5, "WorkPhone", "WorkExtension"}, {7, "HomePhone", nullptr}, {8, "MobilePhone", nullptr}};
    for (const auto& f : fields) {
        const QString number = rsContacts->field(QString::fromLatin1(f.field)).toString().trimmed();
        // Blank numbers are skipped, so a contact without any gives an empty list and Call_Click
        // refuses.
        if (number.isEmpty())
            continue;
        const QString extension =
            f.extension ? rsContacts->field(QString::fromLatin1(f.extension)).toString().trimmed() : QString();
        // The accelerator & and any trailing colon are stripped; for example, "&Home Phone:"
        // becomes "Home Phone".
        QString caption = Label1[f.label]->text();
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1Char(':')))
            caption.chop(1);
        numbers.append({caption.trimmed(), number, extension});
    }
    return numbers;
}

// "Call": one number is dialled at once; several are offered by their captions.
void Form1::Call_Click()
{
    // commitTypedText runs first so the numbers read are those typed; nothing is called while a
    // contact is being added.
    if (!hasCurrentContact() || addingContact || !commitTypedText())
        return;
    const QList<Dialable> numbers = dialableNumbers();
    if (numbers.isEmpty()) {
        m_services.message(this, MessageRequest::Refusal(tr("This contact has no telephone number to call.")));
        return;
    }
    if (numbers.size() == 1) {
        dial(numbers.first());
        return;
    }
    QMenu chooser(this);
    chooser.setObjectName(QStringLiteral("NumberChooser"));
    chooser.setAccessibleName(tr("Number to call"));
    chooser.setAccessibleDescription(QStringLiteral("NumberChooser"));
    // Each entry starts with &, so its caption's first letter is its accelerator, as in "&Work
    // Phone  12345 ext. 12". Its data holds the index into numbers that maps the chosen action
    // back.
    for (int i = 0; i < numbers.size(); ++i) {
        const Dialable& n = numbers[i];
        QAction* action = chooser.addAction(
            QStringLiteral("&%1  %2%3")
                .arg(n.caption, n.number, n.extension.isEmpty() ? QString() : tr(" ext. %1").arg(n.extension)));
        action->setData(i);
        action->setObjectName(QStringLiteral("NumberChooser_%1").arg(i));
    }
    chooser.setActiveAction(chooser.actions().first());
    // When the chooseNumber hook is set it picks instead of the popup; otherwise the menu opens
    // just below the Call button.
    QAction* chosen =
        chooseNumber ? chooseNumber(chooser) : chooser.exec(cmdCall->mapToGlobal(QPoint(0, cmdCall->height())));
    // A dismissed menu returns null and nothing is dialled.
    if (chosen)
        dial(numbers.at(chosen->data().toInt()));
}

// Starts the contact's log entry as "Add New Call" does, with what is known of the call, then hands the
// number to the softphone or, without one, to the desktop's telephony program.
void Form1::dial(const Dialable& number)
{
    const QString region = callRegion();
    const QString display = PhoneNumbers::display(number.number, region) +
                            (number.extension.isEmpty() ? QString() : QStringLiteral(" ext. ") + number.extension);
    // The contact key is read before any log entry is started.
    const qint64 contactId = rsContacts->field(QStringLiteral("ContactID")).toLongLong();
    qint64 rowId = 0;
    if (storePendingCall()) {
        PushButton1_Click(1);
        RecordsetPtr calls = dc1->recordset();
        try {
            // The new call row is filled in only when it is not in edit, exists and has an empty
            // Subject. Otherwise it is left as is and rowId stays 0.
            if (calls && calls->editMode() == Recordset::adEditNone && !calls->eof() &&
                calls->field(QStringLiteral("Subject")).toString().isEmpty()) {
                calls->setField(QStringLiteral("Subject"), QStringLiteral("Outgoing call"));
                calls->setField(QStringLiteral("Notes"),
                                QStringLiteral("Number: %1 (%2)").arg(display, number.caption));
                calls->update();
                dc1->SyncCurrent();
                // The stored row's key is taken as the contact's highest CallID; no result leaves
                // rowId at 0.
                auto rows = cnContacts->backend().query(
                    QStringLiteral("SELECT max(\"CallID\") FROM \"Calls\" WHERE \"ContactID\" = ?"), {contactId});
                if (rows->next())
                    rowId = rows->integer(0);
            }
        } catch (const DataError& error) {
            // The error is shown, but dialling goes on without a log row.
            showDataError(error.description());
        }
    }
    const PhoneNumbers::Number parsed = PhoneNumbers::normalise(number.number, region);
    if (m_softphone && m_softphone->isLinked()) {
        // The softphone gets the E.164 form when the number parses, else the raw text. The contact
        // key goes along only when a log row was stored, so the softphone otherwise gets 0 for
        // both.
        m_softphone->dial(parsed.valid() ? parsed.e164 : number.number, rowId > 0 ? contactId : 0, rowId);
        return;
    }
    const QString uri = PhoneNumbers::telUri(number.number, number.extension, region);
    // An empty URI means the number holds no digits.
    if (uri.isEmpty()) {
        m_services.message(
            this, MessageRequest::Refusal(QStringLiteral("\"%1\" holds no digits to call.").arg(number.number)));
        return;
    }
    m_services.openWebPage(uri);
}

void Form1::showCaller(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller)
{
    auto* window = new CallerWindow(call, caller, this);
    // The window is kept in m_callerWindows so callLogged can tell it when its call ends.
    m_callerWindows.append(window);
    connect(window, &CallerWindow::openContact, this, [this](qint64 contactId) {
        // While another window is modal or a contact is being added, opening is ignored.
        if (QApplication::activeModalWidget() || addingContact)
            return;  // the user is busy elsewhere; the caller window stays informative only
        activateWindow();
        raise();
        findContact(QString::number(contactId));
        SetFullName();
    });
    connect(window, &CallerWindow::newContact, this, [this](const QString& number) { newContactWithNumber(number); });
    connect(window, &CallerWindow::addToContact, this, [this](const QString& number) {
        if (QApplication::activeModalWidget() || addingContact)
            return;
        // RunCommand(7) may change the current contact. Only when the key differs afterwards does
        // the number go into that contact; otherwise nothing changes.
        const QVariant before = hasCurrentContact() ? rsContacts->field(QStringLiteral("ContactID")) : QVariant();
        RunCommand(7);
        if (!hasCurrentContact() || rsContacts->field(QStringLiteral("ContactID")) == before)
            return;
        // The first of mobile, home and work that is empty takes the number; the user saves it.
        for (const char* field : {"MobilePhone", "HomePhone", "WorkPhone"}) {
            // Only one field is filled; when all three already hold numbers, the number is not
            // placed.
            if (rsContacts->field(QString::fromLatin1(field)).toString().trimmed().isEmpty()) {
                rsContacts->setField(QString::fromLatin1(field), number);
                dc->SyncCurrent();
                break;
            }
        }
    });
    window->showQuietly();
}

// A contact made from a number: "Create New Contact" with the number as its work phone, stored, so a
// call can be filed with it at once. Its key, 0 when none was made.
qint64 Form1::newContactWithNumber(const QString& number)
{
    // While a modal window is up, only RecentCalls may create a contact, through the callback
    // given in mnuRecentCalls_Click.
    if (QApplication::activeModalWidget() && !qobject_cast<RecentCalls*>(QApplication::activeModalWidget()))
        return 0;
    if (addingContact || !commitTypedText())
        return 0;
    PushButton1_Click(3);
    // PushButton1_Click(3) may not start a new contact, so both conditions are checked before
    // writing to it.
    if (!addingContact || !hasCurrentContact())
        return 0;
    try {
        rsContacts->setField(QStringLiteral("WorkPhone"), number);
        // The row is stored at once so it has a key to return. A DataError is shown and gives 0.
        rsContacts->update();
        dc->SyncCurrent();
        return rsContacts->field(QStringLiteral("ContactID")).toLongLong();
    } catch (const DataError& error) {
        showDataError(error.description());
        return 0;
    }
}

void Form1::callLogged(const CallLogger::Call& call, const CallLogger::Logged& where)
{
    // Each window whose call id matches gets the call's subject. Windows already closed have
    // become null QPointers and are removed next.
    for (const QPointer<CallerWindow>& window : std::as_const(m_callerWindows))
        if (window && window->callId() == call.id)
            window->callEnded(call.subject());
    m_callerWindows.removeAll(nullptr);
    // A contact id of 0 means the call was not filed under a contact, so the status line says
    // where it went.
    if (where.contactId == 0) {
        TelephonyStatus->setText(tr("Softphone: a call of %1 is kept in Tools > Recent Calls.")
                                     .arg(call.number.isEmpty() ? call.peerUri : call.number));
        TelephonyStatus->show();
        return;
    }
    // The log is refreshed only when it shows the contact the call was filed under.
    if (m_callsKey.isValid() && m_callsKey.toLongLong() == where.contactId)
        refreshCallLog();
}

// The call log of the contact shown reads its calls again, keeping the selected call; a call being
// edited is never disturbed: the log waits until the edit is stored.
void Form1::refreshCallLog()
{
    if (!rsCalls || rsCalls->state() != Recordset::adStateOpen)
        return;
    // While a call is mid-edit or a modal window is up, the refresh retries every second until
    // both are clear.
    if (rsCalls->editMode() != Recordset::adEditNone || QApplication::activeModalWidget()) {
        QTimer::singleShot(1000, this, &Form1::refreshCallLog);
        return;
    }
    const int position = rsCalls->absolutePosition();
    rsCalls->requery();
    // The old position is restored only if it is still in range. For example, position 5 after a
    // requery that leaves 4 rows keeps wherever requery put the cursor.
    if (position > 0 && position <= rsCalls->recordCount())
        rsCalls->setAbsolutePosition(position);
    dc1->SyncCurrent();
}

void Form1::mnuRecentCalls_Click()
{
    if (!cnContacts || !commitTypedText())
        return;
    // The first callback gives the current contact's key and name, or 0 and an empty name when
    // there is none or one is being added. The second creates a contact from a number.
    RecentCalls window(
        cnContacts,
        [this]() -> std::pair<qint64, QString> {
            if (!hasCurrentContact() || addingContact)
                return {0, QString()};
            return {rsContacts->field(QStringLiteral("ContactID")).toLongLong(), FullName->text()};
        },
        [this](const QString& number) { return newContactWithNumber(number); }, this);
    connect(&window, &RecentCalls::filed, this, [this](qint64 contactId) {
        if (m_callsKey.isValid() && m_callsKey.toLongLong() == contactId)
            QTimer::singleShot(0, this, &Form1::refreshCallLog);
    });
    showModal(window);
}
