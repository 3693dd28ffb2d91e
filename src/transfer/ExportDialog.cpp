/*
 * Builds the export choices as two group boxes of radio buttons, one for which contacts and one
 * for the format, plus Export and Cancel buttons. Each box's buttons share a parent, so they
 * exclude each other. The defaults are all contacts and vCard. allContacts and format read the
 * checked buttons once the dialog has closed.
 */
#include "ExportDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox* group(QWidget* parent, const QString& title, const QString& name)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    // The accessible name is the title without its shortcut marks, e.g. "&Format" gives "Format".
    // The object name doubles as the accessible description.
    box->setAccessibleName(QString(title).remove(QLatin1Char('&')));
    box->setAccessibleDescription(name);
    return box;
}

QRadioButton* option(QGroupBox* box, const QString& text, const QString& name)
{
    auto* button = new QRadioButton(text, box);
    button->setObjectName(name);
    button->setAccessibleDescription(name);
    // The box must already have a layout, which is why each QVBoxLayout is made before the box's
    // options.
    box->layout()->addWidget(button);
    return button;
}

}  // namespace

ExportDialog::ExportDialog(const QString& currentName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Export Contacts"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(objectName());

    QGroupBox* which = group(this, tr("Contacts"), QStringLiteral("fraWhich"));
    new QVBoxLayout(which);
    optAll = option(which, tr("&All contacts"), QStringLiteral("optAll"));
    // An '&' in the contact's name is doubled so it shows as itself rather than marking a
    // shortcut, e.g. "Smith & Sons" becomes "Smith && Sons".
    const QString current = currentName.trimmed().isEmpty()
                                ? tr("Only the &current contact")
                                : tr("Only the &current contact (%1)")
                                      .arg(currentName.trimmed().replace(QLatin1Char('&'), QStringLiteral("&&")));
    optCurrent = option(which, current, QStringLiteral("optCurrent"));
    optAll->setChecked(true);
    // A blank name disables this option, leaving "all" checked.
    optCurrent->setEnabled(!currentName.trimmed().isEmpty());

    QGroupBox* format = group(this, tr("Format"), QStringLiteral("fraFormat"));
    new QVBoxLayout(format);
    optVCard = option(format, tr("&vCard 3.0 (.vcf): address books and phones"), QStringLiteral("optVCard"));
    optCsv = option(format, tr("C&SV (.csv): spreadsheets"), QStringLiteral("optCsv"));
    optVCard->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Export…"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdExport"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(which);
    layout->addWidget(format);
    layout->addWidget(buttons);
}

bool ExportDialog::allContacts() const
{
    // Anything other than the current contact counts as all.
    return !optCurrent->isChecked();
}

ExportDialog::Format ExportDialog::format() const
{
    // Csv only when its button is checked; otherwise VCard.
    return optCsv->isChecked() ? Csv : VCard;
}
