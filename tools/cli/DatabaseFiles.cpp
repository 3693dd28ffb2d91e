/*
 * Makes database files for create and convert. Each function reports success on `report`, turns a
 * DataError into a message and exit code 1 through failed(), and returns 0 when the file was made.
 * convert also draws a progress line on stderr while rows are copied, and ends that line with a
 * newline before anything else is printed.
 */
#include "DatabaseFiles.h"

#include "CliCommand.h"
#include "data/DataError.h"
#include "database/Schema.h"
#include "formats/LegacyConversion.h"
#include "formats/jet/JetReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

// Prints 'application: description (error number)' on say's default stream and returns the exit
// code 1, so callers can return its result directly.
int failed(const DataError& error)
{
    CliContext::say(QCoreApplication::translate("telvarin-cli", "%1: %2 (error %3)")
                        .arg(QCoreApplication::applicationName(), error.description())
                        .arg(error.number()));
    return 1;
}

}  // namespace

namespace DatabaseFiles {

int create(const QString& path, bool demo, std::FILE* report)
{
    try {
        Schema::CreateDatabase(path, demo ? Schema::Contents::DemoData : Schema::Contents::DefaultTypes);
    } catch (const DataError& error) {
        return failed(error);
    }
    if (demo)
        CliContext::say(QCoreApplication::translate("telvarin-cli", "Created %1 with demo data").arg(path), report);
    else
        CliContext::say(QCoreApplication::translate(
                            "telvarin-cli", "Created %1 with the contact types %2 (change them in Edit Contact Types)")
                            .arg(path, Schema::DefaultContactTypes().join(QStringLiteral(", "))),
                        report);
    return 0;
}

int convert(const QString& from, const QString& path, std::FILE* report)
{
    bool progressShown = false;
    try {
        // exists() follows links, so isSymLink() also catches a link whose target is gone; in
        // either case the path is refused before the old file is read.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            throw DataError(
                DataErrors::AlreadyExists,
                QCoreApplication::translate("telvarin-cli",
                                            "'%1' exists already; an existing database is never overwritten. Move it "
                                            "away or choose another name.")
                    .arg(path));
        const JetReader reader(from);
        const LegacyConversionSummary summary =
            LegacyConversion::Convert(reader, path, [&](const LegacyConversionProgress& progress) {
                // One line, rewritten in place.
                std::fprintf(
                    stderr, "\r%s   ",
                    qPrintable(QCoreApplication::translate("telvarin-cli", "Converting %1: %2 of %3 rows (%4 %5 of %6)")
                                   .arg(from, QString::number(progress.done), QString::number(progress.total),
                                        progress.table, QString::number(progress.tableDone),
                                        QString::number(progress.tableTotal))));
                // The line has no newline, so it is flushed to make each rewrite visible at once.
                std::fflush(stderr);
                // Remembered so that the rewritten line ends with a newline before the report or
                // the error message follows it.
                progressShown = true;
                return true;
            });
        if (progressShown)
            std::fprintf(stderr, "\n");
        CliContext::say(
            QCoreApplication::translate("telvarin-cli", "Created %1 from %2 (%3)").arg(path, from, reader.formatName()),
            report);
        // Each line of the conversion summary goes to report after the 'Created' line.
        for (const QString& line : summary.text())
            CliContext::say(line, report);
    } catch (const DataError& error) {
        if (progressShown)
            std::fprintf(stderr, "\n");
        return failed(error);
    }
    return 0;
}

}  // namespace DatabaseFiles
