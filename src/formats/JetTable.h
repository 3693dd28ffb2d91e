#pragma once

#include "TableCursor.h"
#include "data/ValueConversion.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <memory>

class JetHandle;
struct S_MdbTableDef;

// A column of a Jet table as the file describes it.
struct JetColumn {
    QString name;
    ColumnKind kind = ColumnKind::Other;  // what the data layer would make of it
    int jetType = 0;                      // the file's own type number
    QString format;                       // the column's display format ("Short Date"), often empty
    bool longText = false;                // Memo / Long Text
    bool yesNo = false;                   // Yes/No: values are bool
};

// One user table of a Jet or ACE file, read row by row through a handle of its own. Texts come as
// QString (Jet 4's compressed Unicode expanded, Jet 3's code page decoded), whole numbers as
// qlonglong, other numbers and currency as double, Yes/No as bool, dates as QDate, times of day as
// QTime and the two together as QDateTime, OLE and binary columns as QByteArray; a missing value and
// an empty text are null.
class JetTable : public TableCursor {
public:
    // Throws DataError: the file cannot be read, or has no user table of that name (letter case is
    // ignored when no table has exactly that name).
    JetTable(const QString& path, const QString& table);
    ~JetTable() override;

    const QString& name() const { return m_name; }
    const QList<JetColumn>& columns() const { return m_columns; }

    // A stored date (days since 1899-12-30, the fraction the time of day) as QDate when it has no
    // time, QTime when it has no day and the column shows times (or any time on 1899-12-30 for a
    // column of no particular format), QDateTime otherwise; null out of Jet's range. `format` is the
    // column's display format.
    static QVariant DateValue(double stored, const QString& format);

    // A replication ID (16 bytes) as Access shows it: {8E39276A-BCA8-4AC4-891E-49911D8438DD}.
    static QString GuidText(QByteArrayView bytes);

    // A text of a Jet 4 or ACE file: UTF-16LE, or compressed Unicode (FF FE first).
    static QString Jet4Text(QByteArrayView bytes);

    QStringList columnNames() const override;
    bool next(QVariantList& row) override;
    void rewind() override;
    qint64 rowCount() const override;

private:
    QVariant value(int column);
    QByteArray longValue(int start, int size) const;
    QString text(const char* bytes, int size);

    std::unique_ptr<JetHandle> m_handle;
    S_MdbTableDef* m_table = nullptr;
    QString m_name;
    QList<JetColumn> m_columns;
    QStringDecoder m_jet3Text;
    bool m_jet3 = false;
};
