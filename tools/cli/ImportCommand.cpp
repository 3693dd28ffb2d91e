/*
 * The import subcommand reads a vCard, CSV or text file, or an Access table, into the chosen
 * database through an ImportJob. It checks --duplicates and that FILE is a file. It then builds
 * either a vCard job or a table job whose columns are mapped by guessing from their headers.
 * Finally it chooses the database, runs the job, and reports the counts, notes and warnings.
 * Problems with the file end with a message and exit code 1; wrong option values throw UsageError.
 */
#include "Commands.h"

#include "formats/FieldMapping.h"
#include "formats/ImportJob.h"
#include "formats/jet/JetReader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

class ImportCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override
    {
        return QCoreApplication::translate("telvarin-cli",
                                           "Imports the contacts of a vCard, CSV or Access file, all of them or none.");
    }
    void describe(QCommandLineParser& parser) const override
    {
        parser.addOption(
            {QStringLiteral("duplicates"),
             QCoreApplication::translate("telvarin-cli",
                                         "Contacts already in the database (same name, and the same e-mail address "
                                         "or a phone number): skip (the default) or add."),
             QStringLiteral("skip|add"), QStringLiteral("skip")});
        parser.addOption(
            {QStringLiteral("table"),
             QCoreApplication::translate("telvarin-cli",
                                         "The table of an Access database to import (needed when it has several)."),
             QStringLiteral("NAME")});
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QCoreApplication::translate("telvarin-cli",
                                        ".vcf/.vcard, .csv/.tsv/.txt (columns matched by their headers), "
                                        ".mdb/.accdb"));
    }
    int run(const QCommandLineParser& parser, CliContext& context) const override
    {
        const QString path = positional(parser, {QStringLiteral("FILE")}).at(0);
        // The option's default is 'skip', so the value is not empty when --duplicates is left out.
        const QString duplicates = parser.value(QStringLiteral("duplicates"));
        if (duplicates != QLatin1String("skip") && duplicates != QLatin1String("add"))
            throw UsageError(QCoreApplication::translate("telvarin-cli", "--duplicates takes skip or add, not '%1'.")
                                 .arg(duplicates));
        // isFile() is false both for a missing path and for a folder, and both are reported before
        // the file's kind is looked at.
        if (!QFileInfo(path).isFile()) {
            CliContext::say(
                QCoreApplication::translate("telvarin-cli", "telvarin-cli: there is no file '%1'.").arg(path));
            return 1;
        }

        std::unique_ptr<ImportJob> job;
        // An Unknown kind ends with a message listing the supported kinds and exit code 1.
        switch (ImportJob::kindOf(path)) {
            case ImportJob::VCard:
                job = std::make_unique<ImportJob>(ImportJob::vCards(path));
                break;
            case ImportJob::Database:
            // Both tabular kinds share this branch; tableOf gives a name only for an Access
            // database and an empty one for any other kind.
            case ImportJob::Table: {
                std::shared_ptr<TableSource> source = ImportJob::openTable(path, tableOf(path, parser));
                // The columns go where their headers say, as the mapping window proposes them.
                const FieldMapping mapping = FieldMapping::guess(source->columnNames());
                job = std::make_unique<ImportJob>(ImportJob::table(source, mapping));
                break;
            }
            case ImportJob::Unknown:
                CliContext::say(QCoreApplication::translate(
                                    "telvarin-cli",
                                    "telvarin-cli: cannot import '%1': it imports vCard files (.vcf), CSV or "
                                    "tab-separated files (.csv, .tsv, .txt) and tables of Access databases "
                                    "(.mdb, .accdb).")
                                    .arg(path));
                return 1;
        }
        // Only 'add' turns on the import of duplicates; 'skip' passes false.
        job->setImportDuplicates(duplicates == QLatin1String("add"));

        // The database is chosen only after the job is built, so a wrong file or table is reported
        // before a missing database is.
        context.choose();
        JobProgress progress;
        const ImportSummary summary = job->run(progress);
        // One count to a part, each with the plural its number needs.
        CliContext::say(
            QCoreApplication::translate("telvarin-cli", "Imported %n contact(s) into %1;", nullptr, summary.imported)
                .arg(context.describe()) +
            u' ' +
            QCoreApplication::translate("telvarin-cli", "%n duplicate(s) skipped,", nullptr,
                                        summary.skippedDuplicates) +
            u' ' +
            QCoreApplication::translate("telvarin-cli", "%n warning(s).", nullptr, int(summary.warnings.size())));
        // Notes come before warnings, each on a line of its own after the summary line.
        for (const QString& note : summary.notes)
            CliContext::say(note);
        for (const ImportWarning& warning : summary.warnings)
            CliContext::say(warning.describe());
        return 0;
    }

private:
    // The table of an Access database: the one named, or the only one there is.
    static QString tableOf(const QString& path, const QCommandLineParser& parser)
    {
        // Every kind except Database gets an empty table name.
        if (ImportJob::kindOf(path) != ImportJob::Database)
            return QString();
        if (parser.isSet(QStringLiteral("table")))
            return parser.value(QStringLiteral("table"));
        const QStringList tables = JetReader(path).tableNames();
        // Without --table the database's tables are listed, and a database with exactly one table
        // uses that table.
        if (tables.size() == 1)
            return tables.first();
        // Several tables, and also no tables, end here; for example, tables Contacts and Calls
        // give 'holds the tables Contacts, Calls', and with none the list is empty.
        throw UsageError(
            QCoreApplication::translate("telvarin-cli", "'%1' holds the tables %2: choose one with --table.")
                .arg(path, tables.join(QStringLiteral(", "))));
    }
};

}  // namespace

std::unique_ptr<CliCommand> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}
