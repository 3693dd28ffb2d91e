#pragma once

#include "JetColumn.h"
#include "data/DataError.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

// How the reader process (telvarin-jet-reader) hands a Jet file's tables to the program: frames of
// a kind byte, a little-endian 32-bit length and that many bytes. Values are tagged; texts travel
// as UTF-16 in the machine's order (both ends run on one machine), so that neither side transcodes
// them.
namespace JetStream {

enum Kind : char {
    Tables = 'T',     // the format's name, then each user table's name and row count
    Table = 'C',      // a table's name, row count, columns and the warnings about its columns
    Rows = 'R',       // rows, one value per column each, as many as fit
    RowFailed = 'F',  // the message of a row that could not be read; the rows after it follow
    Failed = 'E',     // an error number and its description; nothing follows
    End = 'Z',        // everything was sent
};

struct TableEntry {
    QString name;
    qint64 rows = 0;
};

struct TableHeader {
    QString name;
    qint64 rows = 0;
    QList<JetColumn> columns;
    QStringList warnings;
};

// Frames into a file descriptor (the reader process's standard output), rows gathered into frames
// of some tens of kilobytes.
class Writer {
public:
    explicit Writer(int descriptor) : m_descriptor(descriptor) {}
    ~Writer() { flush(); }

    void tables(const QString& formatName, const QList<TableEntry>& tables);
    void table(const TableHeader& header);
    void row(const QVariantList& values);
    void rowFailed(const QString& message);
    void failed(int number, const QString& description);
    void end();

private:
    void frame(Kind kind, const QByteArray& payload);
    void flush();

    int m_descriptor;
    QByteArray m_rows;
};

// The contents of one frame, read in the order they were written. Throws DataError (NotADatabase)
// on anything that does not fit: a frame from a reader that went wrong is never half-believed.
class Payload {
public:
    Payload() = default;
    // A frame's bytes from the reader of `file` (named in the errors).
    Payload(const QString& file, QByteArray bytes) : m_file(file), m_bytes(std::move(bytes)) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    qint64 integer();
    QString text();
    QVariant value();

    QList<TableEntry> tables(QString& formatName);
    TableHeader table();
    // The next row of a Rows frame into `row` (resized to `columns`).
    void row(QVariantList& row, qsizetype columns);

private:
    const char* take(qsizetype size);
    template <typename T>
    T read();

    QString m_file;
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// The error for `file` when its reader failed `how` ("its reader crashed (Segmentation fault)").
DataError Damaged(const QString& file, const QString& how);
// The error for `file` when its reader sent something that does not fit.
DataError Nonsense(const QString& file);
// The error a frame of `kind` stands for where another was expected: a Failed frame's own, or the
// file damaged.
DataError Unexpected(const QString& file, char kind, Payload& payload);

// The length of a frame's payload is sane: a reader gone wrong cannot make the program reserve
// gigabytes.
constexpr quint32 kMaxFrame = 256u << 20;

}  // namespace JetStream
