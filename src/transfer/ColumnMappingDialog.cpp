/*
 * A dialog for importing a file: it shows a preview of the file's first rows and, for each file
 * column, a combo box that picks the field it goes to. Each entry of fields is a key (kept as item
 * data) and a display name (shown), and guessed preselects one per column. checkChoices runs once
 * at construction and again on every combo change, and it enables Import only when the choices are
 * usable. After the dialog is accepted the caller reads chosenFields, which has one key per file
 * column, and importDuplicates.
 */
#include "ColumnMappingDialog.h"

#include "formats/ContactFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A header is shown as written; an ampersand in it is no mnemonic.
QString literal(const QString& text)
{
    // Doubling each ampersand keeps it as text: "Name & Title" becomes "Name && Title", which the
    // label shows as "Name & Title" and does not read as a mnemonic.
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

ColumnMappingDialog::ColumnMappingDialog(const QString& fileName, const QStringList& headers,
                                         const QList<QStringList>& preview, const QList<Field>& fields,
                                         const QStringList& guessed, QWidget* parent)
    : QDialog(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("ColumnMappingDialog"));
    setWindowTitle(tr("Import %1").arg(fileName));
    setAccessibleName(tr("Import columns"));
    setAccessibleDescription(objectName());

    auto* intro = new QLabel(tr("Choose the Telvarin field each column of the file goes to. "
                                "Columns set to (none) are not imported."),
                             this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);

    // The headers set the column count: a short preview row leaves its last cells blank, and
    // values past the last header are dropped.
    m_preview = new QStandardItemModel(int(preview.size()), int(headers.size()), this);
    m_preview->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < preview.size(); ++row)
        for (int column = 0; column < headers.size() && column < preview.at(row).size(); ++column) {
            auto* item = new QStandardItem(preview.at(row).at(column));
            item->setEditable(false);
            m_preview->setItem(row, column, item);
        }
    Preview = new QTableView(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(tr("Preview of the first rows"));
    Preview->setAccessibleDescription(QStringLiteral("Preview"));
    Preview->setModel(m_preview);
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves out of the table instead of from cell to cell.
    Preview->setTabKeyNavigation(false);
    Preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The preview is at least six text lines tall.
    Preview->setMinimumHeight(Preview->fontMetrics().height() * 6);

    // Address books write dozens of columns: the choices scroll, each with a value of the file
    // beside it, so a column is known by what it holds as much as by its header.
    auto* choices = new QWidget;
    choices->setObjectName(QStringLiteral("Choices"));
    auto* form = new QFormLayout(choices);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (int column = 0; column < headers.size(); ++column) {
        auto* combo = new QComboBox(choices);
        combo->setObjectName(QStringLiteral("cboField_%1").arg(column));
        combo->setAccessibleDescription(combo->objectName());
        // "(none)" comes first and carries an empty key, so chosenFields gives an empty text for a
        // column that is not imported.
        combo->addItem(tr("(none)"), QString());
        for (const Field& field : fields)
            combo->addItem(field.second, field.first);
        const QString guess = column < guessed.size() ? guessed.at(column) : QString();
        // findData returns −1 for a guess that is not among the fields, so such a column starts at
        // index 0, "(none)".
        combo->setCurrentIndex(std::max(0, combo->findData(guess)));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
        connect(combo, &QComboBox::currentIndexChanged, this, &ColumnMappingDialog::checkChoices);
        // A header that is empty or only spaces is shown as "(no header)". Columns are numbered
        // from 1 for the user, so index 0 reads "Column 1".
        const QString header = headers.at(column).trimmed().isEmpty() ? tr("(no header)") : headers.at(column);
        auto* caption = new QLabel(tr("Column %1, %2:").arg(column + 1).arg(literal(header)), choices);
        caption->setObjectName(QStringLiteral("lblColumn_%1").arg(column));
        // The caption's mnemonic moves the focus to the column's combo box.
        caption->setBuddy(combo);
        QString sampleText;
        // The sample is the first non-blank value of the column in the preview rows, with its runs
        // of whitespace collapsed.
        for (const QStringList& row : preview)
            if (column < row.size() && !row.at(column).trimmed().isEmpty()) {
                sampleText = row.at(column).simplified();
                break;
            }
        auto* sample = new QLabel(choices);
        sample->setObjectName(QStringLiteral("lblSample_%1").arg(column));
        sample->setAccessibleDescription(tr("Sample value of column %1").arg(column + 1));
        sample->setTextFormat(Qt::PlainText);
        // The shown sample is cut to 260 pixels with an ellipsis; the tooltip holds the whole
        // value.
        sample->setText(sampleText.isEmpty() ? tr("(empty)")
                                             : sample->fontMetrics().elidedText(sampleText, Qt::ElideRight, 260));
        sample->setToolTip(sampleText);
        sample->setMinimumWidth(120);
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(sample, 1);
        form->addRow(caption, row);
        cboField.append(combo);
        lblSample.append(sample);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ChoicesArea"));
    scroll->setAccessibleName(tr("Fields of the columns"));
    scroll->setAccessibleDescription(QStringLiteral("ChoicesArea"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(choices);
    // The scroll area itself is left out of the tab chain; the combo boxes inside it get their
    // order below.
    scroll->setFocusPolicy(Qt::NoFocus);

    chkDuplicates = new QCheckBox(tr("Import &duplicates too"), this);
    chkDuplicates->setObjectName(QStringLiteral("chkDuplicates"));
    chkDuplicates->setAccessibleDescription(QStringLiteral("chkDuplicates"));
    chkDuplicates->setToolTip(
        tr("Without it, a contact whose name and e-mail address or a phone number "
           "are already in Telvarin is skipped."));

    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setAccessibleDescription(QStringLiteral("lblProblem"));
    lblProblem->setTextFormat(Qt::PlainText);
    lblProblem->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // The OK button becomes Import, the button checkChoices enables and disables.
    cmdImport = buttons->button(QDialogButtonBox::Ok);
    cmdImport->setText(tr("&Import"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(Preview, 1);
    layout->addWidget(scroll, 4);
    layout->addWidget(chkDuplicates);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
    resize(860, 680);

    // Tab goes from the preview through the combo boxes in column order to the duplicates box;
    // with no columns it goes straight from the preview to the box.
    setTabOrder(Preview, cboField.isEmpty() ? static_cast<QWidget*>(chkDuplicates) : cboField.first());
    for (int i = 1; i < cboField.size(); ++i)
        setTabOrder(cboField.at(i - 1), cboField.at(i));
    if (!cboField.isEmpty())
        setTabOrder(cboField.last(), chkDuplicates);
    // Run once now, so that duplicates already present in the guessed choices are reported when
    // the dialog opens.
    checkChoices();
}

QStringList ColumnMappingDialog::chosenFields() const
{
    QStringList chosen;
    for (const QComboBox* combo : cboField)
        chosen.append(combo->currentData().toString());
    return chosen;
}

bool ColumnMappingDialog::importDuplicates() const
{
    return chkDuplicates->isChecked();
}

// Two columns into one field would keep one and lose the other without a word (only the lines of
// an address or of notes join, and phones placed by their type); nothing chosen imports empty
// contacts. Both are said here, before anything is stored.
void ColumnMappingDialog::checkChoices()
{
    QString problem;
    const QStringList chosen = chosenFields();
    bool any = false;
    // The loop stops at the first problem, so only one pair is reported at a time. Fields that
    // join several lines, and PhoneByType, may be chosen by more than one column. With chosen =
    // {"", k, "", "", k}, column index 1 finds k again at index 4, and the message reads "Columns
    // 2 and 5".
    for (int column = 0; column < chosen.size() && problem.isEmpty(); ++column) {
        if (chosen.at(column).isEmpty())
            continue;
        any = true;
        if (ContactFields::isMultiLine(chosen.at(column)) || chosen.at(column) == ContactFields::PhoneByType)
            continue;
        const int other = chosen.indexOf(chosen.at(column), column + 1);
        if (other >= 0)
            problem = tr("Columns %1 and %2 both go to %3. Choose (none) for one of them.")
                          .arg(column + 1)
                          .arg(other + 1)
                          .arg(cboField.at(column)->currentText());
    }
    // The "no column" message is given only when there is no duplicate message to show first.
    if (problem.isEmpty() && !any)
        problem = tr("No column goes to a Telvarin field yet.");
    lblProblem->setText(problem);
    lblProblem->setVisible(!problem.isEmpty());
    // Import stays disabled for as long as any problem is shown.
    cmdImport->setEnabled(problem.isEmpty());
}
