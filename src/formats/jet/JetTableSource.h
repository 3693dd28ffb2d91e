#pragma once

#include "JetTable.h"
#include "formats/TableSource.h"

#include <memory>

// One table of a Jet or ACE file as a table source for the import: the mapping window shows its
// columns, the import reads its rows. Lines are row numbers, from 1.
class JetTableSource : public TableSource {
public:
    // Throws DataError when the file or the table cannot be read.
    JetTableSource(const QString& path, const QString& table, const JetReaderLimits& limits = {});

    QStringList columnNames() const override;
    // Throws FormatError naming the row for a row that cannot be read.
    bool next(QVariantList& row, int& line) override;
    void rewind() override;
    QStringList notes() const override;
    // The columns left out because they cannot be read, one line each naming the column.
    QStringList warnings() const override;
    qint64 progressDone() const override { return m_row; }
    qint64 progressTotal() const override;

private:
    std::unique_ptr<JetTable> m_table;
    QString m_formatName;
    int m_row = 0;
};
