#pragma once

#include "JetHandle.h"
#include "formats/jet/JetColumn.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>
#include <memory>

// One user table of a Jet or ACE file, read row by row through mdbtools' library on a handle of its
// own. Runs only inside telvarin-jet-reader: a damaged file can take the library down.
// Texts come as QString (Jet 4's compressed Unicode expanded, Jet 3's code page decoded), whole
// numbers as qlonglong, other numbers and currency as double, Yes/No as bool, dates as QDate, times
// of day as QTime and the two together as QDateTime, OLE and binary columns as QByteArray; a
// missing value and an empty text are null. Calculated columns give their stored results. A column
// whose values cannot be read is left out, with a warning naming it.
class JetFileTable {
public:
    // Throws DataError: the file cannot be read, or has no user table of that name (letter case is
    // ignored when no table has exactly that name).
    JetFileTable(const QString& path, const QString& table);
    ~JetFileTable();
    JetFileTable(const JetFileTable&) = delete;
    JetFileTable& operator=(const JetFileTable&) = delete;

    const QString& name() const { return m_name; }
    const QList<JetColumn>& columns() const { return m_columns; }
    const QStringList& warnings() const { return m_warnings; }
    qint64 rowCount() const;

    // The next row into `row`, one value per column; false at the end. Throws DataError for a row
    // that cannot be read; the next call goes on with the row after it.
    bool next(QVariantList& row);

private:
    struct Source {
        int column = 0;  // the library's column
        bool calculated = false;
    };

    QList<bool> calculatedColumns() const;
    QVariant value(const Source& source, const JetColumn& column);
    QVariant decode(int type, const unsigned char* bytes, int size, const JetColumn& column, const Source& source);
    QByteArray longValue(int start, int size) const;
    QString text(const char* bytes, int size);

    std::unique_ptr<JetHandle> m_handle;
    S_MdbTableDef* m_table = nullptr;
    QString m_name;
    QList<JetColumn> m_columns;
    QList<Source> m_sources;  // per column
    QStringList m_warnings;
    QStringDecoder m_jet3Text;
    bool m_jet3 = false;
};
