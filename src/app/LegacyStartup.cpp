/*
 * Converts a Jet-format Contacts.mdb in the program folder into the current database format.
 * offerConversion clears stale work, checks that the file is Jet and asks the user. convert checks
 * that the kept name is free, opens the source through m_opener, confirms the earlier version's
 * tables and converts into a reserved temporary name under a cancellable progress dialog. It then
 * swaps the names: the original becomes Contacts.jet.mdb and the converted file becomes
 * Contacts.mdb. Each failure shows a refusal ending "Contacts.mdb is unchanged." and returns
 * Failed.
 */
#include "LegacyStartup.h"

#include "data/DataError.h"
#include "formats/LegacyConversion.h"
#include "formats/jet/JetReader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QTemporaryFile>

namespace {

const QString kDatabase = QStringLiteral("Contacts.mdb");
const QString kKept = QStringLiteral("Contacts.jet.mdb");

// Removes the file and the SQLite side files that can sit beside it; QFile::remove quietly fails
// for those that are absent.
void removeWithCompanions(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Gives translated words for the progress label; any other table name is shown in lower case.
QString tableWords(const QString& table)
{
    if (table == QLatin1String("Contact Types"))
        return LegacyStartup::tr("contact types");
    if (table == QLatin1String("Contacts"))
        return LegacyStartup::tr("contacts");
    if (table == QLatin1String("Calls"))
        return LegacyStartup::tr("calls");
    return table.toLower();
}

}  // namespace

LegacyStartup::LegacyStartup(Services& services, Opener opener) : m_services(services), m_opener(std::move(opener))
{
    // Without an opener, the source is read by JetReader.
    if (!m_opener)
        m_opener = [](const QString& path) { return std::make_unique<JetReader>(path); };
}

QString LegacyStartup::Question()
{
    return tr(
        "Contacts.mdb was made by an earlier version of Telvarin. Convert it now? The original is kept as "
        "Contacts.jet.mdb.");
}

LegacyStartup::Outcome LegacyStartup::offerConversion()
{
    return offerConversion(m_services.programFolder());
}

LegacyStartup::Outcome LegacyStartup::offerConversion(const QString& folder)
{
    const QString original = folder + QLatin1Char('/') + kDatabase;
    // Stale work is cleared on every call, even when no conversion follows.
    LegacyConversion::RemoveStaleWork(folder);
    if (!QFileInfo(original).isFile() || !JetReader::IsJetFile(original))
        return NotNeeded;
    if (m_services.message(nullptr, MessageRequest::Question(Question(), QMessageBox::Yes)) != QMessageBox::Yes)
        return Declined;
    return convert(original, folder + QLatin1Char('/') + kKept);
}

void LegacyStartup::refuse(const QString& text)
{
    m_services.message(nullptr, MessageRequest::Refusal(text));
}

LegacyStartup::Outcome LegacyStartup::convert(const QString& original, const QString& kept)
{
    const QString unchanged = QStringLiteral(" ") + tr("Contacts.mdb is unchanged.");
    // QFileInfo::exists follows links, so a dangling symlink would read as absent; it is checked
    // separately so the kept name is never taken over.
    if (QFileInfo::exists(kept) || QFileInfo(kept).isSymLink()) {
        refuse(tr("Contacts.mdb cannot be converted: Contacts.jet.mdb exists already in its folder (%1) "
                  "and is never overwritten. Move it away and start Telvarin again.")
                   .arg(QDir::toNativeSeparators(QFileInfo(kept).absolutePath())) +
               unchanged);
        return Failed;
    }

    std::unique_ptr<TableDatabase> source;
    try {
        source = m_opener(original);
    } catch (const DataError& error) {
        refuse(tr("Contacts.mdb could not be read: %1").arg(error.description()) + unchanged);
        return Failed;
    }
    if (!LegacyConversion::IsEarlierVersion(*source)) {
        refuse(tr("Contacts.mdb is an Access database, but not one of an earlier version of Telvarin: it "
                  "does not have the tables Contacts, Calls and Contact Types.") +
               unchanged);
        return Failed;
    }

    // The converted database is made under a name of its own beside the original; only a complete
    // one is ever renamed to Contacts.mdb.
    QString converted;
    {
        // Opening the temporary file reserves a unique name beside the original. At the end of
        // this scope the file is auto-removed, leaving only the name for Convert to create.
        QTemporaryFile reserve(QFileInfo(original).absolutePath() + QStringLiteral("/Contacts.converted-XXXXXX.mdb"));
        if (!reserve.open()) {
            refuse(tr("Contacts.mdb cannot be converted: its folder %1 cannot be written (%2).")
                       .arg(QDir::toNativeSeparators(QFileInfo(original).absolutePath()), reserve.errorString()) +
                   unchanged);
            return Failed;
        }
        converted = reserve.fileName();
    }

    QProgressDialog progress(tr("Converting Contacts.mdb…"), tr("Cancel"), 0, 100);
    progress.setObjectName(QStringLiteral("ConversionProgress"));
    progress.setWindowTitle(QStringLiteral("Telvarin"));
    progress.setAccessibleName(tr("Converting Contacts.mdb"));
    progress.setAccessibleDescription(QStringLiteral("ConversionProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    const QLocale locale;

    LegacyConversionSummary summary;
    try {
        summary = LegacyConversion::Convert(*source, converted, [&](const LegacyConversionProgress& status) {
            if (status.total > 0) {
                // QProgressDialog takes int values, so the totals are clamped to INT_MAX, and they
                // are set only once a total is known.
                progress.setMaximum(int(qMin<qint64>(status.total, INT_MAX)));
                progress.setValue(int(qMin<qint64>(status.done, INT_MAX)));
            }
            progress.setLabelText(tr("Converting Contacts.mdb: %1 %2 of %3")
                                      .arg(tableWords(status.table), locale.toString(status.tableDone),
                                           locale.toString(status.tableTotal)));
            // Processing events keeps the Cancel button responsive. Returning false asks Convert
            // to stop, which arrives below as a DataError numbered LegacyConversion::Cancelled.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    } catch (const DataError& error) {
        // The half-made database and its side files go, so the next start finds only the original.
        removeWithCompanions(converted);
        progress.close();
        if (error.number() == LegacyConversion::Cancelled)
            refuse(tr("The conversion was cancelled.") + unchanged);
        else
            refuse(tr("Contacts.mdb could not be converted: %1").arg(error.description()) + unchanged);
        return Failed;
    }
    progress.close();

    // The original is renamed first. If that fails, the converted copy is dropped and nothing has
    // moved.
    if (!QFile::rename(original, kept)) {
        removeWithCompanions(converted);
        refuse(tr("Contacts.mdb could not be renamed to Contacts.jet.mdb; the converted database was not "
                  "put in its place.") +
               unchanged);
        return Failed;
    }
    if (!QFile::rename(converted, original)) {
        // The second rename failed, so the original takes its name back from the kept name.
        QFile::rename(kept, original);
        removeWithCompanions(converted);
        refuse(tr("The converted database could not take the name Contacts.mdb.") + unchanged);
        return Failed;
    }

    // The box states the counts; its details, which scroll, hold the whole summary as
    // telvarin-createdb --from prints it.
    const QStringList lines = summary.text();
    // Lines not indented by two spaces are the counts shown in the box. Details are added only
    // when some indented lines exist: for "Contacts: 120" and "  3 skipped", the box shows the
    // first line and the details hold both.
    QStringList counts;
    for (const QString& line : lines)
        if (!line.startsWith(QLatin1String("  ")))
            counts.append(line);
    MessageRequest box = MessageRequest::Information(
        tr("Contacts.mdb was converted; the original is kept as Contacts.jet.mdb.\n\n") + counts.join(u'\n'));
    if (counts.size() < lines.size())
        box.details = lines.join(u'\n');
    m_services.message(nullptr, box);
    return Converted;
}
