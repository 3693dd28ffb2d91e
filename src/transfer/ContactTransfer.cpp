/*
 * Drives contact import and export from the main window. importContacts asks for a file and picks
 * a preparer by the file's kind. An Access database first has a table chosen, then goes through
 * the same column mapping as a CSV or tab-separated file. The resulting ImportJob goes to
 * runImport. For vCards, runImport first does a dry pass to count duplicates and ask about them,
 * then backs up if asked to, runs the real pass and reports counts, notes and warnings. Every pass
 * and the export run through runWithProgress, which does the work on a worker thread and rethrows
 * its exception on the calling thread. A JobProgress is shared with the worker: Cancel sets its
 * cancelled flag, and a timer reads its done and total.
 */
#include "ContactTransfer.h"

#include "ColumnMappingDialog.h"
#include "ExportDialog.h"
#include "JetTableDialog.h"
#include "formats/ImportJob.h"

#include "database/Access1.h"
#include "formats/ContactExporter.h"
#include "formats/ContactFields.h"
#include "formats/FormatError.h"
#include "formats/jet/JetReader.h"
#include "ui/Handbook.h"
#include "ui/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <limits>

namespace {

// Number of data rows read ahead for the mapping window's preview; the source is rewound
// afterwards, so these rows are imported too.
const int PreviewRows = 10;
// Above this many notes the summary box only gives their count, and the notes themselves move to
// the details.
const int MaxNotesShown = 6;

QString displayName(const QString& path)
{
    // Paths in messages use the platform's separators, e.g. backslashes on Windows.
    return QDir::toNativeSeparators(path);
}

// A caption as a field's name in a list: without the colon that ends it on the form.
QString plainCaption(const QString& caption)
{
    QString text = caption.trimmed();
    // Removes a run of colons at the very end, e.g. " Name:: " trims to "Name::", loses both
    // colons and gives "Name"; a colon followed by a space and then more text is kept.
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

}  // namespace

// m_services and m_parent are read from m_window after it has been moved in, which works because
// m_window is declared before them; window.services must not be null, since it is dereferenced
// here.
ContactTransfer::ContactTransfer(Window window)
    : m_window(std::move(window)), m_services(*m_window.services), m_parent(m_window.parent)
{}

void ContactTransfer::importContacts(const QStringList& captions, const std::function<void()>& imported)
{
    // Kept for prepareTableImport, which names the fields in the mapping window by these captions;
    // each import replaces them.
    m_captions = captions;
    const QString path = m_services.chooseFile(
        m_parent, {FileRequest::Open, QCoreApplication::translate("ContactTransfer", "Import Contacts"),
                   ImportJob::fileFilters(), QString()});
    // An empty path ends the import without any message.
    if (path.isEmpty())
        return;

    std::unique_ptr<ImportJob> job;
    switch (ImportJob::kindOf(path)) {
        case ImportJob::VCard:
            job = prepareVCardImport(path);
            break;
        case ImportJob::Table:
            job = prepareTableImport(path);
            break;
        case ImportJob::Database:
            job = prepareDatabaseImport(path);
            break;
        // Unknown kinds get a refusal that lists the accepted formats, and no job is made.
        case ImportJob::Unknown:
            m_services.message(
                m_parent,
                MessageRequest::Refusal(QCoreApplication::translate(
                                            "ContactTransfer",
                                            "Telvarin cannot import %1.\r\n\r\nIt imports vCard files (.vcf), CSV or "
                                            "tab-separated files (.csv, .tsv, .txt) and tables of Access databases "
                                            "(.mdb, .accdb).")
                                            .arg(displayName(path))));
            return;
    }
    // A null job means a preparer has already told the user why, or the user cancelled one of its
    // windows; either way nothing runs.
    if (job)
        runImport(*job, QFileInfo(path).fileName(), imported);
}

// A vCard file needs no mapping; whether duplicates go in too is asked once the file has been read.
std::unique_ptr<ImportJob> ContactTransfer::prepareVCardImport(const QString& path)
{
    // The job starts with its default duplicate setting; runImport sets it after a dry pass.
    return std::make_unique<ImportJob>(ImportJob::vCards(path));
}

// An Access database holds several tables: the user picks one, whose rows then go through the mapping
// window as a CSV file's would.
std::unique_ptr<ImportJob> ContactTransfer::prepareDatabaseImport(const QString& path)
{
    QList<JetTableDialog::Table> tables;
    try {
        // Builds the picker's list of each table's name and row count; a DataError while opening
        // or listing is reported and ends the import before any window shows.
        const JetReader reader(path);
        for (const QString& name : reader.tableNames())
            tables.append({name, reader.rowCount(name)});
    } catch (const DataError& error) {
        m_services.message(m_parent, MessageRequest::Refusal(
                                         QCoreApplication::translate("ContactTransfer", "%1 cannot be imported:\r\n%2")
                                             .arg(displayName(path), error.description())));
        return {};
    }
    // An empty database gets its own message instead of an empty picker.
    if (tables.isEmpty()) {
        m_services.message(
            m_parent,
            MessageRequest::Refusal(
                QCoreApplication::translate("ContactTransfer", "%1 has no tables to import.").arg(displayName(path))));
        return {};
    }
    JetTableDialog dialog(QFileInfo(path).fileName(), tables, m_parent);
    Handbook::BindHelpKey(&dialog, m_services, QStringLiteral("import"));
    dialog.setWindowModality(Qt::ApplicationModal);
    m_window.showModal(dialog);
    // A rejected picker, or an accepted one with no table chosen, ends the import quietly.
    if (dialog.result() != QDialog::Accepted || dialog.chosenTable().isEmpty())
        return {};
    // The chosen table is handed on to openTable and is also shown in the mapping window's title.
    return prepareTableImport(path, dialog.chosenTable());
}

std::unique_ptr<ImportJob> ContactTransfer::prepareTableImport(const QString& path, const QString& table)
{
    // Shared, because the same source is read for the preview here and then handed to the job.
    std::shared_ptr<TableSource> source;
    QStringList headers;
    QList<QStringList> preview;
    try {
        // table is empty for CSV and tab-separated files; only a database import passes a name.
        source = ImportJob::openTable(path, table);
        headers = source->columnNames();
        QVariantList row;
        int line = 0;
        try {
            // Reads at most PreviewRows rows, turning every value into text with
            // QVariant::toString, so short files give fewer preview rows and an empty file gives
            // none.
            while (preview.size() < PreviewRows && source->next(row, line)) {
                QStringList texts;
                for (const QVariant& value : row)
                    texts.append(value.toString());
                preview.append(texts);
            }
        } catch (const FormatError&) {
            // The preview shows the rows before the fault; the import itself names it.
        }
        // Rewinds so the job starts from the first data row. A FormatError from opening, reading
        // the headers or rewinding is caught below and reported, and no job is made.
        source->rewind();
    } catch (const FormatError& error) {
        m_services.message(m_parent, MessageRequest::Refusal(
                                         QCoreApplication::translate("ContactTransfer", "%1 cannot be imported:\r\n%2")
                                             .arg(displayName(path), error.text())));
        return {};
    }

    // The fields by the captions the user sees on the form, with the column names behind them.
    const QStringList& captions = m_captions;
    QList<ColumnMappingDialog::Field> fields;
    // Each field is offered under the caption of the first slot that maps to it. For example, a
    // field "Email" whose slot caption is "E-mail:" appears as "E-mail (Email)". A field with no
    // slot, or whose caption equals its name, appears by its name alone.
    for (const QString& field : ContactFields::all()) {
        QString caption;
        for (int slot = 0; slot < captions.size() && caption.isEmpty(); ++slot)
            if (ContactFields::captionField(slot) == field)
                caption = plainCaption(captions.at(slot));
        fields.append({field, caption.isEmpty() || caption == field
                                  ? field
                                  : QCoreApplication::translate("ContactTransfer", "%1 (%2)").arg(caption, field)});
    }
    // A pseudo-field beyond ContactFields::all(), always listed last.
    fields.append({ContactFields::PhoneByType,
                   QCoreApplication::translate("ContactTransfer", "A phone, by the type its row gives")});
    // Guessed from the headers and captions; its fields() preselect each column's drop-down.
    const FieldMapping guessed = FieldMapping::guess(headers, captions);

    const QString shownName =
        table.isEmpty()
            ? QFileInfo(path).fileName()
            : QCoreApplication::translate("ContactTransfer", "%1, table %2").arg(QFileInfo(path).fileName(), table);
    ColumnMappingDialog dialog(shownName, headers, preview, fields, guessed.fields(), m_parent);
    Handbook::BindHelpKey(&dialog, m_services, QStringLiteral("import"));
    dialog.setWindowModality(Qt::ApplicationModal);
    m_window.showModal(dialog);
    // Cancel in the mapping window makes no job.
    if (dialog.result() != QDialog::Accepted)
        return {};
    // The guess keeps which column gives each phone's type; the choices are the user's.
    FieldMapping mapping = guessed;
    mapping.setColumnNames(headers);  // the warnings name a column by its header
    const QStringList chosen = dialog.chosenFields();
    // Column i of chosenFields sets column i of the mapping, and an empty entry means the column
    // is not imported. Only columns up to chosen.size() are overwritten.
    for (int column = 0; column < chosen.size(); ++column)
        mapping.setField(column, chosen.at(column));
    // The job shares the source that was rewound above.
    auto job = std::make_unique<ImportJob>(ImportJob::table(source, mapping));
    // For tables, the duplicate choice is made in the mapping window before the run, unlike
    // vCards, which are asked after a dry pass.
    job->setImportDuplicates(dialog.importDuplicates());
    return job;
}

// Runs the job with its progress window: false when nothing came of it (a fault, a refusal, a
// failure, Cancel), each said in its message.
bool ContactTransfer::runImportPass(ImportJob& job, const QString& fileName, ImportSummary& summary)
{
    for (;;) {
        // A fresh JobProgress on each try, so a second run starts with zero counts and no cancel
        // flag.
        JobProgress progress;
        try {
            runWithProgress(QCoreApplication::translate("ContactTransfer", "Importing %1…").arg(fileName), progress,
                            [&] { summary = job.run(progress); });
            break;
        } catch (const FormatError& error) {
            // A fault of the whole file leaves nothing to import; a broken card or row leaves the others.
            if (error.wholeFile() || job.goodRecordsOnly()) {
                m_services.message(
                    m_parent, MessageRequest::Refusal(
                                  QCoreApplication::translate("ContactTransfer",
                                                              "%1 cannot be imported:\r\n%2\r\n\r\nNothing of it has "
                                                              "been stored.")
                                      .arg(fileName, error.text())));
                return false;
            }
            // Otherwise the user may retry. Yes switches the job to good records only and loops;
            // any other answer ends the import.
            const QMessageBox::StandardButton answer = m_services.message(
                m_parent, MessageRequest::Question(
                              QCoreApplication::translate(
                                  "ContactTransfer",
                                  "%1 is not what its type says:\r\n%2\r\n\r\nNothing of it has been stored. "
                                  "Import the contacts that can be read, leaving out the faulty ones?")
                                  .arg(fileName, error.text())));
            if (answer != QMessageBox::Yes)
                return false;
            job.setGoodRecordsOnly(true);
        } catch (const DataError& error) {
            m_services.message(
                m_parent, MessageRequest::Refusal(QCoreApplication::translate("ContactTransfer",
                                                                              "The import of %1 failed:\r\n%2\r\n\r\n"
                                                                              "Nothing of it has been stored.")
                                                      .arg(fileName, error.description())));
            return false;
        }
    }
    // Cancel does not throw: the job returns a summary with cancelled set, which is reported here
    // as information, not as a fault.
    if (summary.cancelled) {
        m_services.message(m_parent,
                           MessageRequest::Information(
                               QCoreApplication::translate("ContactTransfer",
                                                           "The import was cancelled. Nothing of %1 has been stored.")
                                   .arg(fileName)));
        return false;
    }
    return true;
}

void ContactTransfer::runImport(ImportJob& job, const QString& fileName, const std::function<void()>& imported)
{
    // A vCard file is read through once before anything is stored: its faults are told, and how many
    // of its contacts Telvarin has already, before the user is asked whether those go in too.
    if (job.kind() == ImportJob::VCard) {
        ImportSummary trial;
        // The dry pass does not store anything, and with duplicates off it counts in
        // skippedDuplicates the contacts already present. A switch to good records only made
        // during this pass stays on for the real pass.
        job.setDryRun(true);
        job.setImportDuplicates(false);
        const bool read = runImportPass(job, fileName, trial);
        // Cleared whatever the outcome, before the result is checked.
        job.setDryRun(false);
        if (!read)
            return;
        // With no duplicates found there is no question, and duplicates stay off.
        if (trial.skippedDuplicates > 0) {
            // %n is every contact read, skipped plus imported; e.g. 3 skipped and 37 imported in
            // the trial read "3 of the 40 contact(s)".
            MessageRequest question = MessageRequest::Question(
                QCoreApplication::translate(
                    "ContactTransfer",
                    "%1 of the %n contact(s) of %2 are already in Telvarin (the same first and last name and the "
                    "same e-mail address or a phone number, or every field the same); they are skipped.\r\n\r\n"
                    "Import duplicates too?",
                    nullptr, int(trial.skippedDuplicates + trial.imported))
                    .arg(QString::number(trial.skippedDuplicates), fileName));
            question.title = QCoreApplication::translate("ContactTransfer", "Import");
            job.setImportDuplicates(m_services.message(m_parent, question) == QMessageBox::Yes);
        }
    }
    // The backup hook is optional. When it is set and returns false, the import stops before
    // anything is stored.
    if (m_window.backUpBefore && !m_window.backUpBefore(QStringLiteral("before import")))
        return;
    ImportSummary summary;
    if (!runImportPass(job, fileName, summary))
        return;

    // Called only after a real pass that stored its contacts and was not cancelled, before the
    // summary is shown.
    imported();
    // The new contacts' keys are handed on only when the hook is set and at least one contact id
    // came back.
    if (m_window.importedKeys && !summary.cancelled && !summary.contactIds.isEmpty())
        m_window.importedKeys(summary.contactIds, summary.contactTypeIds);

    // One pass over the placeholders: a "%1" in the file's name is text, not a place for a figure.
    QString text =
        QCoreApplication::translate(
            "ContactTransfer",
            "Imported from %1: %n contact(s).\r\nSkipped as already in Telvarin: %2.\r\nWarnings: %3.", nullptr,
            int(summary.imported))
            .arg(fileName, QString::number(summary.skippedDuplicates), QString::number(summary.warnings.size()));
    QStringList details;
    // A few notes fit the box; a file with many categories lists its new types under the details.
    if (summary.notes.size() <= MaxNotesShown) {
        for (const QString& note : summary.notes)
            text += QStringLiteral("\r\n") + note;
    } else {
        text +=
            QStringLiteral("\r\n") +
            QCoreApplication::translate("ContactTransfer", "Notes: %1 (see the details).").arg(summary.notes.size());
        details = summary.notes;
    }
    // Every warning goes to the details, after the notes when these were moved there.
    for (const ImportWarning& warning : summary.warnings)
        details.append(warning.describe());
    MessageRequest request = MessageRequest::Information(text);
    request.title = QCoreApplication::translate("ContactTransfer", "Import");
    request.details = details.join(QLatin1Char('\n'));
    m_services.message(m_parent, request);
}

void ContactTransfer::exportContacts(std::optional<qint64> contactId, const QString& currentName)
{
    // The dialog offers the current contact only when currentName is not blank.
    ExportDialog dialog(currentName, m_parent);
    Handbook::BindHelpKey(&dialog, m_services, QStringLiteral("export"));
    dialog.setWindowModality(Qt::ApplicationModal);
    m_window.showModal(dialog);
    if (dialog.result() != QDialog::Accepted)
        return;
    const bool vCard = dialog.format() == ExportDialog::VCard;
    // Choosing all clears contactId, so the exporter gets no single contact to limit itself to.
    if (dialog.allContacts())
        contactId.reset();
    QString baseName = QCoreApplication::translate("ContactTransfer", "Contacts");
    if (contactId) {
        // A name as a file name: without the characters file systems refuse.
        baseName = currentName.trimmed();
        baseName.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        if (baseName.isEmpty())
            baseName = QCoreApplication::translate("ContactTransfer", "Contact");
    }
    // The save dialog offers only the chosen format's filter and suggests the base name with its
    // extension.
    const QString path =
        m_services.chooseFile(m_parent, {FileRequest::Save,
                                         QCoreApplication::translate("ContactTransfer", "Export Contacts"),
                                         {vCard ? QCoreApplication::translate("ContactTransfer", "vCard files (*.vcf)")
                                                : QCoreApplication::translate("ContactTransfer", "CSV files (*.csv)")},
                                         baseName + (vCard ? QStringLiteral(".vcf") : QStringLiteral(".csv"))});
    if (path.isEmpty())
        return;

    JobProgress progress;
    std::optional<int> written;
    try {
        runWithProgress(
            QCoreApplication::translate("ContactTransfer", "Exporting to %1…").arg(QFileInfo(path).fileName()),
            progress, [&] {
                // The connection is opened inside the worker, so the database is read on the
                // thread that does the work.
                ConnectionPtr connection = Access1::OpenConnection();
                ContactExporter exporter(*connection);
                // An empty result means the export was cancelled, which is checked below.
                written = exporter.exportTo(path, vCard ? ContactExporter::Format::VCard : ContactExporter::Format::Csv,
                                            contactId, progress.callback());
            });
    } catch (const FormatError& error) {
        m_services.message(
            m_parent, MessageRequest::Refusal(QCoreApplication::translate("ContactTransfer",
                                                                          "The contacts could not be written to %1:"
                                                                          "\r\n%2\r\n\r\nNo file has been changed.")
                                                  .arg(displayName(path), error.text())));
        return;
    } catch (const DataError& error) {
        m_services.message(
            m_parent, MessageRequest::Refusal(QCoreApplication::translate("ContactTransfer",
                                                                          "The contacts could not be read for %1:"
                                                                          "\r\n%2\r\n\r\nNo file has been changed.")
                                                  .arg(displayName(path), error.description())));
        return;
    }
    // Cancellation is told separately from success, without a count.
    if (!written) {
        m_services.message(m_parent, MessageRequest::Information(QCoreApplication::translate(
                                         "ContactTransfer", "The export was cancelled. No file has been changed.")));
        return;
    }
    m_services.message(m_parent, MessageRequest::Information(
                                     QCoreApplication::translate("ContactTransfer", "%n contact(s) exported to\r\n%1",
                                                                 nullptr, *written)
                                         .arg(displayName(path))));
}

void ContactTransfer::runWithProgress(const QString& text, JobProgress& progress, const std::function<void()>& work)
{
    // The bar runs from 0 to 1000, so progress is shown in thousandths of done over total.
    QProgressDialog dialog(text, QCoreApplication::translate("ContactTransfer", "Cancel"), 0, 1000, m_parent);
    dialog.setObjectName(QStringLiteral("ProgressDialog"));
    dialog.setWindowTitle(QStringLiteral("Telvarin"));
    dialog.setAccessibleName(text);
    dialog.setAccessibleDescription(QStringLiteral("ProgressDialog"));
    dialog.setWindowModality(Qt::WindowModal);
    // With both off, reaching 1000 neither hides nor resets the window; it closes when it is
    // destroyed at the end of this function.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Shown by this function alone, once the work has lasted a moment.
    dialog.setMinimumDuration(std::numeric_limits<int>::max());
    dialog.setValue(0);
    // Cancel only raises the shared flag and changes the label; the work runs until it returns,
    // and the wait below blocks until it does.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.cancelled = true;
        dialog.setLabelText(QCoreApplication::translate("ContactTransfer", "Cancelling…"));
    });
    // The hook gets the window before the worker starts, while it is still hidden.
    if (m_window.progressShown)
        m_window.progressShown(dialog);

    // Set on the worker thread and read only after the worker has finished, so the exception
    // crosses to this thread.
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued, so quit is delivered in this thread's loop. If the worker finishes between the
    // isFinished check and exec, the posted quit still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    // Work of a moment needs no window; meanwhile nothing the user does can start a second command.
    if (!worker->wait(QDeadlineTimer(m_window.progressDelay))) {
        QTimer ticker;
        // Every 100 ms, Cancel is copied into the flag and the bar is updated. For example, 37
        // done of 150 gives 37000 / 150 = 246; a done above total is capped at 1000, and a zero
        // total leaves the bar at 0.
        QObject::connect(&ticker, &QTimer::timeout, &dialog, [&] {
            if (dialog.wasCanceled())
                progress.cancelled = true;
            const qint64 total = progress.total;
            const qint64 done = progress.done;
            if (total > 0)
                dialog.setValue(int(std::min<qint64>(1000, done * 1000 / total)));
        });
        ticker.start(100);
        dialog.show();
        // The loop is skipped when the worker has already finished; otherwise the queued quit ends
        // it.
        if (!worker->isFinished())
            loop.exec();
        // A second wait makes sure the thread has fully ended before failure is read and the
        // QThread is destroyed.
        worker->wait();
    }
    // Rethrown here so callers handle the worker's FormatError or DataError as if the work had run
    // on their own thread.
    if (failure)
        std::rethrow_exception(failure);
}
