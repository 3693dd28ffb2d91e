#pragma once

#include "JetColumn.h"
#include "JetProcess.h"
#include "formats/TableCursor.h"

#include <QList>
#include <QString>
#include <memory>

// One user table of a Jet or ACE file, read row by row from telvarin-jet-reader (see JetProcess):
// the program itself never runs mdbtools' library on a file the user picked. Values are of the
// kinds TableCursor names: texts as QString, whole numbers as qlonglong, other numbers and currency
// as double, Yes/No as bool, dates as QDate, times of day as QTime and the two together as
// QDateTime, OLE and binary columns as QByteArray; a missing value and an empty text are null.
class JetTable : public TableCursor {
public:
    // Throws DataError: the file cannot be read, or has no user table of that name (letter case is
    // ignored when no table has exactly that name), or the reader died on it.
    JetTable(const QString& path, const QString& table, const JetReaderLimits& limits = {});
    ~JetTable() override;

    const QString& name() const { return m_header.name; }
    const QList<JetColumn>& columns() const { return m_header.columns; }
    // Columns left out because their values cannot be read, one line each naming the column; once
    // the rows are read to the end, also fewer rows than the table says it holds.
    QStringList warnings() const override { return m_header.warnings; }

    QStringList columnNames() const override;
    // Throws DataError for a row that cannot be read (the next call goes on after it), and for a
    // reader that died (broken() then tells, and no row follows).
    bool next(QVariantList& row) override;
    void rewind() override;
    qint64 rowCount() const override { return m_header.rows; }

    // The reader died or sent what cannot be read: the table cannot be read any further.
    bool broken() const { return m_broken; }

private:
    void start();

    QString m_path;
    QString m_requested;
    JetReaderLimits m_limits;
    std::unique_ptr<JetProcess> m_process;
    JetStream::TableHeader m_header;
    JetStream::Payload m_rows;
    qint64 m_delivered = 0;  // rows given (or reported unreadable) since the start
    bool m_ended = false;
    bool m_broken = false;
};
