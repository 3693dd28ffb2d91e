/*
 * Shows one group of contacts field by field, lets the user pick the contact to keep and a value
 * for each differing field, then backs up and applies the merge. prepare(keep) asks ContactMerge
 * for a plan and rebuilds the grid and the choices map from it; it runs again each time KeepList
 * changes. Grid row r shows contact column r+1, so the first column of Schema::ContactColumns() is
 * never shown. Merge_Click copies each choice into m_plan.merged, takes a backup, and applies the
 * merge only if the backup succeeded.
 */
#include "MergeDialog.h"

#include "BackgroundWork.h"
#include "ui/ErrorTrap.h"
#include "ui/Services.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "safety/Backups.h"
#include "safety/SafetySettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Flattens line breaks so a value fits one cell. "\r\n" is replaced first, so it becomes one space
// rather than leaving a stray "\r". For example, "12 High St\r\nFlat 2" shows as "12 High St Flat
// 2".
QString shown(const QVariant& value)
{
    return value.toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

}  // namespace

MergeDialog::MergeDialog(Services& services, ConnectionPtr connection, const QList<qint64>& ids, QWidget* parent)
    : QDialog(parent), m_services(services), m_connection(std::move(connection)), m_ids(ids)
{
    setObjectName(QStringLiteral("MergeDialog"));
    setWindowTitle(QStringLiteral("Merge Contacts"));
    auto* layout = new QVBoxLayout(this);
    auto* keepRow = new QHBoxLayout;
    auto* keepCaption = new QLabel(QStringLiteral("&Keep the contact:"), this);
    KeepList = new QComboBox(this);
    KeepList->setObjectName(QStringLiteral("KeepList"));
    keepCaption->setBuddy(KeepList);
    keepRow->addWidget(keepCaption);
    keepRow->addWidget(KeepList, 1);
    layout->addLayout(keepRow);
    FieldGrid = new QTableWidget(this);
    FieldGrid->setObjectName(QStringLiteral("FieldGrid"));
    FieldGrid->setAccessibleName(QStringLiteral("Fields side by side"));
    FieldGrid->setAccessibleDescription(QStringLiteral("FieldGrid"));
    FieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(FieldGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    MergeButton = new QPushButton(QStringLiteral("&Merge"), this);
    MergeButton->setObjectName(QStringLiteral("MergeButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(MergeButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    MergeButton->setDefault(true);
    connect(MergeButton, &QPushButton::clicked, this, &MergeDialog::Merge_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 600);

    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.MergeDialog.Form_Load "));
    // The first preparation keeps the first id (0 for an empty list). If it fails, Merge is
    // disabled and KeepList stays empty.
    if (!trap(100, [&] { prepare(ids.value(0)); })) {
        MergeButton->setEnabled(false);
        return;
    }
    // KeepList follows the plan's id order, and each entry carries its id as data. simplified()
    // collapses the gap left by an empty name part, e.g. " Smith (42)" becomes "Smith (42)".
    for (int i = 0; i < m_plan.ids.size(); ++i) {
        const QVariantList& row = m_plan.rows[size_t(i)];
        KeepList->addItem(QStringLiteral("%1 %2 (%3)").arg(row[1].toString(), row[2].toString()).arg(m_plan.ids[i]).simplified(),
                          m_plan.ids[i]);
    }
    // Connected only after the items are added: adding the first item changes the current index,
    // which would otherwise run prepare() a second time.
    connect(KeepList, &QComboBox::currentIndexChanged, this, [this](int index) {
        ErrorTrap keepTrap(m_services, this, QStringLiteral("in Telvarin11/7/2013.MergeDialog.KeepList_Click "));
        keepTrap(100, [&] { prepare(KeepList->itemData(index).toLongLong()); });
    });
    setTabOrder(KeepList, FieldGrid);
}

void MergeDialog::prepare(qint64 keep)
{
    // The plan's id order fixes the grid's contact columns. A header is marked kept by comparing
    // each id with keep.
    m_plan = ContactMerge::Prepare(*m_connection, m_ids, keep);
    const QStringList& columns = Schema::ContactColumns();
    const int contacts = m_plan.ids.size();
    FieldGrid->clear();
    // Emptied with the grid so the map holds only the lists this build creates.
    choices.clear();
    // Column c of the contact lands in grid row c-1; for example, column 3 is row 2. The extra
    // grid column holds the merged value.
    FieldGrid->setRowCount(int(columns.size()) - 1);
    FieldGrid->setColumnCount(contacts + 1);
    QStringList headers;
    for (const qint64 id : m_plan.ids)
        headers.append(id == keep ? QStringLiteral("Contact %1 (kept)").arg(id) : QStringLiteral("Contact %1").arg(id));
    headers.append(QStringLiteral("Merged"));
    FieldGrid->setHorizontalHeaderLabels(headers);
    FieldGrid->setVerticalHeaderLabels(columns.mid(1));
    for (int c = 1; c < columns.size(); ++c) {
        for (int i = 0; i < contacts; ++i)
            FieldGrid->setItem(c - 1, i, new QTableWidgetItem(shown(m_plan.rows[size_t(i)][c])));
        // A column whose values do not differ needs no choice, so the plan's merged value is shown
        // as plain text.
        if (!m_plan.differing.contains(c)) {
            FieldGrid->setItem(c - 1, contacts, new QTableWidgetItem(shown(m_plan.merged[c])));
            continue;
        }
        auto* choice = new QComboBox(FieldGrid);
        choice->setObjectName(QStringLiteral("Choice_") + columns[c]);
        choice->setAccessibleName(columns[c]);
        choice->setAccessibleDescription(QStringLiteral("Which value to keep"));
        const int suggested = ContactMerge::Suggestion(m_plan, c);
        for (int i = 0; i < contacts; ++i) {
            const QVariant& value = m_plan.rows[size_t(i)][c];
            // Null or blank values are not offered. Each offered item's data is the contact's
            // position in the plan, not its id.
            if (value.isNull() || value.toString().trimmed().isEmpty())
                continue;
            choice->addItem(QStringLiteral("%1 (contact %2)").arg(shown(value)).arg(m_plan.ids[i]), i);
            // The suggested contact's value becomes current. If it was blank, the combo keeps its
            // first item.
            if (i == suggested)
                choice->setCurrentIndex(choice->count() - 1);
        }
        FieldGrid->setCellWidget(c - 1, contacts, choice);
        choices.insert(c, choice);
    }
    FieldGrid->resizeColumnsToContents();
}

void MergeDialog::Merge_Click()
{
    // Each choice's item data indexes the plan's rows, copying that contact's value for the column
    // into merged.
    for (auto it = choices.constBegin(); it != choices.constEnd(); ++it)
        m_plan.merged[it.key()] = m_plan.rows[size_t(it.value()->currentData().toInt())][it.key()];
    ErrorTrap trap(m_services, this, QStringLiteral("in Telvarin11/7/2013.MergeDialog.Merge_Click "));
    const QString text = Access1::BuildConnectionString();
    // The backup goes to the same folder BackupsDialog uses for this database.
    const QString folder = SafetySettings::BackupFolder(m_connection->databasePath());
    const QDateTime now = m_services.now();
    // A failed backup returns with the dialog still open, and nothing is merged.
    if (!trap(100, [&] {
            RunInBackground(this, QStringLiteral("Backing up the contacts…"),
                            [&] { Backups::Take(text, folder, QStringLiteral("before merge"), now); });
        }))
        return;
    // The undo action is stored and the dialog accepted only when Apply succeeds.
    if (trap(102, [&] { m_undo = ContactMerge::Apply(*m_connection, m_plan); }))
        accept();
}
