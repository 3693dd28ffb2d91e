#pragma once

#include "JetProcess.h"
#include "JetTable.h"
#include "formats/TableDatabase.h"

#include <QString>
#include <QStringList>
#include <memory>

// A Jet (.mdb, Access 97 to 2003) or ACE (.accdb) file: its user tables, their columns and rows.
// It is read by telvarin-jet-reader, a process of its own held to limits of memory and time (see
// JetProcess), never in the program: whatever a damaged file does to mdbtools' library ends that
// process, and the program reports the file as damaged. The file is only ever read.
class JetReader : public TableDatabase {
public:
    // Throws DataError with a message a user can act on: no such file, not an Access database, a
    // version that cannot be read, a damaged or encrypted file.
    explicit JetReader(const QString& path, const JetReaderLimits& limits = {});

    // The file starts like a Jet or ACE database (cheap: reads its first bytes only).
    static bool IsJetFile(const QString& path);
    // The first kHeaderSize bytes of a file are those of a Jet or ACE database.
    static bool HasJetHeader(const QByteArray& header);
    static constexpr int kHeaderSize = 0x15;

    const QString& path() const { return m_path; }
    // "Jet 4 (Access 2000-2003)", "ACE 12 (Access 2007)" …
    const QString& formatName() const { return m_formatName; }

    QStringList tableNames() const override;
    // How many rows the table holds, as its definition says; -1 for a name that is no table.
    qint64 rowCount(const QString& table) const;
    std::unique_ptr<TableCursor> openTable(const QString& name) const override;
    // The same table with its column descriptions. Throws DataError.
    std::unique_ptr<JetTable> table(const QString& name) const;

private:
    QString m_path;
    JetReaderLimits m_limits;
    QString m_formatName;
    QList<JetStream::TableEntry> m_tables;
};
