/*
 * Prepares the local database at start-up. Server locations are left alone; for every other
 * location the path becomes Access1's database. When the user-folder database is missing, prepare
 * makes its folder and then either copies the earlier database beside the program, if there is one
 * and the user answers Yes, or creates a new one with the default contact types, telling the user
 * which was done. Copies go through copyEarlier, which brings the write-ahead log along, and
 * copyFile, which writes under a temporary name and renames it only when complete.
 */
#include "DatabaseStartup.h"

#include "data/DataError.h"
#include "database/Access1.h"
#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// `from` copied to `to` under a temporary name first: a copy that fails half-way never takes the name.
void copyFile(const QString& from, const QString& to)
{
    // The temporary file sits beside the target, so the final rename stays within one folder.
    // Until auto-remove is switched off, any throw deletes it.
    QTemporaryFile part(to + QStringLiteral(".part-XXXXXX"));
    QFile source(from);
    if (!part.open() || !source.open(QIODevice::ReadOnly))
        throw DataError(DataErrors::ReadOnly,
                        DatabaseStartup::tr("'%1' could not be copied to '%2': %3")
                            .arg(shown(from), shown(to), part.isOpen() ? source.errorString() : part.errorString()));
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        // An empty read with an error ends the loop; the check after the loop reports it.
        if (block.isEmpty() && source.error() != QFile::NoError)
            break;
        if (part.write(block) != block.size())
            throw DataError(DataErrors::ReadOnly,
                            DatabaseStartup::tr("'%1' could not be written: %2").arg(shown(to), part.errorString()));
    }
    if (source.error() != QFile::NoError || !part.flush())
        throw DataError(DataErrors::ReadOnly,
                        DatabaseStartup::tr("'%1' could not be copied: %2").arg(shown(from), source.errorString()));
    part.close();
    // QFile::rename does not overwrite an existing file, so a target already there is never
    // replaced.
    if (!QFile::rename(part.fileName(), to))
        throw DataError(DataErrors::ReadOnly, DatabaseStartup::tr("'%1' could not be written.").arg(shown(to)));
    // The data now lives under `to`, so auto-remove is switched off for the old temporary name.
    part.setAutoRemove(false);
}

}  // namespace

QString DatabaseStartup::CopyQuestion(const QString& target, const QString& earlier)
{
    return tr("Telvarin keeps your contacts in your own folder:\r\n%1\r\n\r\nThere is a database "
              "beside the program:\r\n%2\r\n\r\nCopy it to your folder? (No starts with a new "
              "database; the one beside the program is never changed.)")
        .arg(shown(target), shown(earlier));
}

void DatabaseStartup::prepare(const DatabaseLocation& location)
{
    if (location.source == DatabaseLocation::Server)
        return;
    Access1::setDatabasePath(location.path);
    // Only a user-folder database that is missing goes further; an existing file is used as it is.
    if (location.source != DatabaseLocation::UserFolder || !location.missing)
        return;

    const QString folder = QFileInfo(location.path).absolutePath();
    if (!QDir().mkpath(folder))
        throw DataError(DataErrors::ReadOnly,
                        tr("The folder '%1' for your contacts could not be made.").arg(shown(folder)));
    // The question is asked only when an earlier database exists. Any answer but Yes falls through
    // to a new database.
    if (!location.earlierDatabase.isEmpty() &&
        m_services.message(nullptr, MessageRequest::Question(CopyQuestion(location.path, location.earlierDatabase),
                                                             QMessageBox::Yes)) == QMessageBox::Yes) {
        copyEarlier(location.earlierDatabase, location.path);
        m_services.message(
            nullptr, MessageRequest::Information(tr("Your contacts are now kept in\r\n%1\r\n\r\ncopied from %2, "
                                                    "which stays as it was.")
                                                     .arg(shown(location.path), shown(location.earlierDatabase))));
        return;
    }
    Schema::CreateDatabase(location.path, Schema::Contents::DefaultTypes);
    m_services.message(nullptr,
                       MessageRequest::Information(
                           tr("Telvarin made a new database for your contacts:\r\n%1\r\n\r\nIt "
                              "holds the contact types %2; change them with Edit Contact Types.")
                               .arg(shown(location.path), Schema::DefaultContactTypes().join(QStringLiteral(", ")))));
}

// The log is copied first, so that if copying the main file then fails, the copied log can be
// removed and no lone log is left at the target. An empty or absent log is not copied.
void DatabaseStartup::copyEarlier(const QString& earlier, const QString& target)
{
    // A database whose last changes still wait in its write-ahead log needs the log beside it.
    const QString log = earlier + QStringLiteral("-wal");
    const bool withLog = QFileInfo(log).isFile() && QFileInfo(log).size() > 0;
    if (withLog)
        copyFile(log, target + QStringLiteral("-wal"));
    try {
        copyFile(earlier, target);
    } catch (const DataError&) {
        if (withLog)
            QFile::remove(target + QStringLiteral("-wal"));
        throw;
    }
}
