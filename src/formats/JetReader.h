#pragma once

#include "JetTable.h"
#include "TableDatabase.h"

#include <QString>
#include <QStringList>
#include <memory>

// A Jet (.mdb, Access 97 to 2003) or ACE (.accdb) file read through mdbtools' library: its user
// tables, their columns and rows. The file is opened for reading only and never written; each table
// being read opens it once more (see JetHandle), so the reader and its tables may live in any order.
class JetReader : public TableDatabase {
public:
    // Throws DataError with a message a user can act on: no such file, not an Access database, a
    // version the library cannot read, a damaged or encrypted file.
    explicit JetReader(const QString& path);

    // The file starts like a Jet or ACE database (cheap: reads its first bytes only).
    static bool IsJetFile(const QString& path);

    const QString& path() const { return m_path; }
    // "Jet 4 (Access 2000-2003)", "ACE 12 (Access 2007)" …
    const QString& formatName() const { return m_formatName; }

    QStringList tableNames() const override;
    std::unique_ptr<TableCursor> openTable(const QString& name) const override;
    // The same table with its column descriptions. Throws DataError.
    std::unique_ptr<JetTable> table(const QString& name) const;

private:
    QString m_path;
    QString m_formatName;
    QStringList m_tables;
};
