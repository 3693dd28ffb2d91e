/*
 * Shows stored sync conflicts one contact at a time, one row per differing field with a radio
 * button for the value here and one for the server's, and steps through the list by index. The
 * constructor builds the fixed frame and calls showConflict(0), which rebuilds the field rows and
 * closes the dialog with accept() once the index passes the end. keep() gathers the checked value
 * of each field, hands them to SyncStore::resolve over a new connection, counts the contact and
 * emits resolved() before moving on; later() only moves on. m_index and the HereOptions and
 * ServerOptions lists are the state that showing and keeping share.
 */
#include "SyncConflictDialog.h"

#include "ui/Handbook.h"
#include "ui/Services.h"
#include "database/Access1.h"
#include "data/Connection.h"
#include "data/DataError.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// An empty value prints as "(empty)", so a cleared field still shows a visible choice in both the
// button text and its accessible name.
QString shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("(empty)") : value;
}

// "ContactType" → "Contact type", "StateOrProvince" → "State or province".
QString fieldName(const QString& field)
{
    // Each uppercase letter after the first becomes a space plus its lowercase form, and the first
    // letter is kept as it is; a run of capitals splits letter by letter, so "URL" gives "U r l".
    QString words;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (i > 0 && c.isUpper())
            words += u' ' + c.toLower();
        else
            words += c;
    }
    return words;
}

}  // namespace

SyncConflictDialog::SyncConflictDialog(Services& services, QList<SyncConflict> conflicts, QWidget* parent)
    : QDialog(parent), m_services(services), m_conflicts(std::move(conflicts))
{
    setObjectName(QStringLiteral("SyncConflictDialog"));
    setWindowTitle(QStringLiteral("Changed on Both Sides"));
    setAccessibleName(QStringLiteral("Changed on both sides"));
    setAccessibleDescription(QStringLiteral("SyncConflictDialog"));

    auto* intro = new QLabel(QStringLiteral("These fields were changed differently here and on the server since the "
                                            "last sync. Choose the value to keep; the other one is then replaced on "
                                            "both sides."),
                             this);
    intro->setWordWrap(true);
    ContactName = new QLabel(this);
    ContactName->setObjectName(QStringLiteral("ContactName"));
    ContactName->setAccessibleDescription(QStringLiteral("ContactName"));
    QFont bold = ContactName->font();
    bold.setBold(true);
    ContactName->setFont(bold);
    // The rows live on their own widget so showConflict can delete its direct children without
    // touching the intro, the name or the buttons.
    m_fields = new QWidget(this);
    m_grid = new QGridLayout(m_fields);

    KeepButton = new QPushButton(QStringLiteral("&Keep Chosen"), this);
    KeepButton->setObjectName(QStringLiteral("KeepButton"));
    KeepButton->setDefault(true);
    LaterButton = new QPushButton(QStringLiteral("&Later"), this);
    LaterButton->setObjectName(QStringLiteral("LaterButton"));
    connect(KeepButton, &QPushButton::clicked, this, &SyncConflictDialog::keep);
    connect(LaterButton, &QPushButton::clicked, this, &SyncConflictDialog::later);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(KeepButton);
    buttons->addWidget(LaterButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(ContactName);
    layout->addWidget(m_fields);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(560, 320);
    Handbook::BindHelpKey(this, m_services, QStringLiteral("sync"));
    // With an empty conflict list this goes straight to accept().
    showConflict(0);
}

void SyncConflictDialog::showConflict(int index)
{
    m_index = index;
    // An index past the end means every contact was kept or left for later; m_index keeps that
    // past-the-end value.
    if (index >= m_conflicts.size()) {
        accept();
        return;
    }
    const SyncConflict& conflict = m_conflicts.at(index);
    ContactName->setText(QStringLiteral("%1 (%2 of %3)").arg(shown(conflict.name)).arg(index + 1).arg(m_conflicts.size()));
    // Deletes the previous contact's labels and radio buttons; each button group is a child of its
    // "Here" button, so it goes with it.
    qDeleteAll(m_fields->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    HereOptions.clear();
    ServerOptions.clear();
    int row = 0;
    // Rows follow the iteration order of conflict.fields, and keep() walks the same map in the
    // same order, so row n of ServerOptions belongs to the n-th field.
    for (auto it = conflict.fields.cbegin(); it != conflict.fields.cend(); ++it, ++row) {
        auto* label = new QLabel(fieldName(it.key()) + u':', m_fields);
        // In each field's pair, first is the value here and second is the value on the server.
        auto* here = new QRadioButton(QStringLiteral("Here: ") + shown(it.value().first), m_fields);
        here->setObjectName(QStringLiteral("Here_%1").arg(row));
        here->setAccessibleName(QStringLiteral("%1 here: %2").arg(fieldName(it.key()), shown(it.value().first)));
        auto* server = new QRadioButton(QStringLiteral("On the server: ") + shown(it.value().second), m_fields);
        server->setObjectName(QStringLiteral("Server_%1").arg(row));
        server->setAccessibleName(
            QStringLiteral("%1 on the server: %2").arg(fieldName(it.key()), shown(it.value().second)));
        auto* group = new QButtonGroup(here);
        group->addButton(here);
        group->addButton(server);
        // The value here starts out checked, so pressing Keep Chosen without changing anything
        // keeps every local value.
        here->setChecked(true);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(here, row, 1);
        m_grid->addWidget(server, row, 2);
        HereOptions.append(here);
        ServerOptions.append(server);
    }
    // A contact with no fields leaves nothing to focus.
    if (!HereOptions.isEmpty())
        HereOptions.first()->setFocus();
}

void SyncConflictDialog::keep()
{
    // m_index is in range here, because showConflict accepts, and so closes, as soon as it runs
    // past the end.
    const SyncConflict& conflict = m_conflicts.at(m_index);
    SyncFields chosen;
    int row = 0;
    for (auto it = conflict.fields.cbegin(); it != conflict.fields.cend(); ++it, ++row)
        chosen.insert(it.key(), ServerOptions.at(row)->isChecked() ? it.value().second : it.value().first);
    try {
        ConnectionPtr connection = Access1::OpenConnection();
        SyncStore(*connection).resolve(conflict.contactId, chosen);
        // The contact is counted and announced only after resolve returns without throwing.
        ++m_chosen;
        emit resolved();
    } catch (const DataError& error) {
        // On a data error the same contact stays shown with its choices, so the person can try
        // again or press Later.
        m_services.message(this, MessageRequest::Refusal(error.description()));
        return;
    }
    showConflict(m_index + 1);
}

void SyncConflictDialog::later()
{
    showConflict(m_index + 1);
}
