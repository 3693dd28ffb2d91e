/*
 * A dialog that lists the unknown-number calls from UnknownCalls::latest and lets the user file or
 * delete them. m_entries holds the rows in the same order as CallList, so selected() turns the
 * current table row into its Entry. Every action runs on that entry, writes its result or the
 * DataError text to StatusLabel, and then calls Refresh to reload the list from the database. The
 * two callbacks are asked for the main window's contact, or for a new contact, only when they are
 * needed.
 */
#include "RecentCalls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The accessible name drops the mnemonic marker; the object name becomes the accessible
// description.
QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAccessibleDescription(name);
    return b;
}

}  // namespace

RecentCalls::RecentCalls(ConnectionPtr connection, std::function<std::pair<qint64, QString>()> currentContact,
                         std::function<qint64(const QString&)> newContact, QWidget* parent)
    : QDialog(parent),
      m_connection(std::move(connection)),
      m_currentContact(std::move(currentContact)),
      m_newContact(std::move(newContact))
{
    setObjectName(QStringLiteral("RecentCalls"));
    setWindowTitle(tr("Recent calls"));
    setAccessibleDescription(QStringLiteral("RecentCalls"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Calls of numbers that belong to none of your contacts. File one with a contact to move it "
                       "into that contact's call log."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    CallList = new QTableWidget(0, 5, this);
    CallList->setObjectName(QStringLiteral("CallList"));
    CallList->setAccessibleName(tr("Recent calls"));
    CallList->setAccessibleDescription(QStringLiteral("CallList"));
    CallList->setHorizontalHeaderLabels({tr("Date"), tr("Time"), tr("Call"), tr("Number"), tr("Name")});
    CallList->setSelectionBehavior(QAbstractItemView::SelectRows);
    CallList->setSelectionMode(QAbstractItemView::SingleSelection);
    CallList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CallList->verticalHeader()->hide();
    CallList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(CallList, 1);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setAccessibleDescription(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    layout->addWidget(StatusLabel);

    auto* buttons = new QHBoxLayout;
    cmdAttach = button(this, tr("&File with Current Contact"), QStringLiteral("cmdAttach"));
    cmdNewContact = button(this, tr("&New Contact"), QStringLiteral("cmdNewContact"));
    cmdDelete = button(this, tr("&Delete"), QStringLiteral("cmdDelete"));
    cmdClose = button(this, tr("Close"), QStringLiteral("cmdClose"));
    buttons->addWidget(cmdAttach);
    buttons->addWidget(cmdNewContact);
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    // Enter closes the dialog rather than filing a call by mistake.
    cmdClose->setDefault(true);

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The main window's contact is read at the moment of the click; a key of 0 makes attachTo do
    // nothing.
    connect(cmdAttach, &QPushButton::clicked, this, [this] { attachTo(m_currentContact().first); });
    connect(cmdNewContact, &QPushButton::clicked, this, [this] {
        if (const UnknownCalls::Entry* entry = selected())
            attachTo(m_newContact(entry->number));
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        const UnknownCalls::Entry* entry = selected();
        if (!entry)
            return;
        try {
            // After a failed delete as well as a successful one the list is reloaded, and the
            // status line keeps the message.
            UnknownCalls::remove(*m_connection, entry->callId);
            StatusLabel->setText(tr("The call was deleted."));
        } catch (const DataError& error) {
            StatusLabel->setText(error.description());
        }
        Refresh();
    });
    connect(CallList, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool any = selected() != nullptr;
        // The current contact is asked again on every selection change, so both the enabled state
        // and the tooltip follow the main window. Filing needs both a selected call and a contact
        // key above 0.
        const auto [key, name] = m_currentContact();
        cmdAttach->setEnabled(any && key > 0);
        cmdAttach->setToolTip(key > 0 ? tr("Moves the call into the call log of %1").arg(name) : QString());
        cmdNewContact->setEnabled(any);
        cmdDelete->setEnabled(any);
    });
    setTabOrder(CallList, cmdAttach);
    setTabOrder(cmdAttach, cmdNewContact);
    setTabOrder(cmdNewContact, cmdDelete);
    setTabOrder(cmdDelete, cmdClose);
    resize(720, 420);
    // Runs last, after the buttons are connected, so the selection signal it emits sets their
    // first state.
    Refresh();
}

void RecentCalls::Refresh()
{
    try {
        // When the query fails the list is emptied and the error stays in the status line.
        m_entries = UnknownCalls::latest(*m_connection);
    } catch (const DataError& error) {
        m_entries.clear();
        StatusLabel->setText(error.description());
    }
    CallList->setRowCount(int(m_entries.size()));
    for (int row = 0; row < int(m_entries.size()); ++row) {
        const UnknownCalls::Entry& entry = m_entries[row];
        // Dates are shown in the locale's short format and times in 12-hour form, so "14:05:09"
        // becomes "2:05 PM". A value that does not parse is shown as stored.
        const QDate date = QDate::fromString(entry.date, Qt::ISODate);
        const QTime time = QTime::fromString(entry.time, QStringLiteral("HH:mm:ss"));
        const QStringList cells{date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : entry.date,
                                time.isValid() ? time.toString(QStringLiteral("h:mm AP")) : entry.time, entry.subject,
                                entry.number, entry.name};
        for (int column = 0; column < cells.size(); ++column)
            CallList->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // When the list is empty, any message already shown, such as the result of the last delete, is
    // kept; only a blank status line gets "No calls are waiting to be filed.".
    if (!m_entries.empty())
        CallList->selectRow(0);
    else
        StatusLabel->setText(StatusLabel->text().isEmpty() ? tr("No calls are waiting to be filed.")
                                                           : StatusLabel->text());
    // Emitted by hand so the buttons are updated even when the selection did not change, for
    // example when an empty list stays empty.
    emit CallList->itemSelectionChanged();
}

const UnknownCalls::Entry* RecentCalls::selected() const
{
    // Null when there is no current row, when the row is outside m_entries, or when nothing is
    // selected even though a current row remains.
    const int row = CallList->currentRow();
    if (row < 0 || row >= int(m_entries.size()) || CallList->selectedItems().isEmpty())
        return nullptr;
    return &m_entries[row];
}

void RecentCalls::attachTo(qint64 contactId)
{
    const UnknownCalls::Entry* entry = selected();
    if (!entry || contactId <= 0)
        return;
    try {
        UnknownCalls::attach(*m_connection, entry->callId, contactId);
        StatusLabel->setText(tr("The call was moved into the contact's call log."));
        // filed is emitted only after the move has committed; the list is reloaded either way.
        emit filed(contactId);
    } catch (const DataError& error) {
        StatusLabel->setText(error.description());
    }
    Refresh();
}
