#pragma once

#include "TableSource.h"

#include <QString>

// A CSV (or tab-separated) file as RFC 4180 writes it: fields in double quotes may hold the
// separator, doubled quotes and line breaks; lines end in CRLF, LF or CR. The first row is the
// header. The separator is the one of comma, semicolon and tab that the header line holds most of
// outside quotes (a tie goes to tab; comma when it holds none), or the one a spreadsheet's hint line
// "sep=;" names. Text is UTF-8 with or without a byte-order mark (UTF-16 with its mark too); a file
// that is not valid UTF-8 is read as Windows-1252 and notes() says so. A row with more fields than
// the header is a FormatError naming its line; a shorter row gets nulls for the missing fields;
// blank lines are skipped.
class CsvSource : public TableSource {
public:
    // Throws FormatError: an empty file, a file with no header, text that is no table (NUL bytes).
    explicit CsvSource(const QByteArray& data);
    // Throws FormatError (line 0) when the file cannot be read.
    static CsvSource fromFile(const QString& path);

    QStringList columnNames() const override { return m_columns; }
    bool next(QVariantList& row, int& line) override;
    void rewind() override;
    QStringList notes() const override { return m_notes; }
    qint64 progressDone() const override { return m_position; }
    qint64 progressTotal() const override { return m_text.size(); }

    QChar separator() const { return m_separator; }

    // Spreadsheets run a cell that begins with "=", "@", or "+" or "-" before a letter, as a formula
    // (which may start programs). A writer puts a single quote before such a text, and before one
    // that already begins with quotes and then such a character; a reader takes one off again, so
    // every text comes back as it was. next() applies unprotectFormula to every field.
    static QString protectFormula(const QString& text);
    static QString unprotectFormula(const QString& text);

private:
    // One record from m_position: its fields and whether there was one. Throws FormatError.
    bool readRecord(QStringList& fields, int& line);

    QString m_text;
    QStringList m_columns;
    QStringList m_notes;
    QChar m_separator = u',';
    qsizetype m_position = 0;
    qsizetype m_bodyStart = 0;
    int m_line = 1;
    int m_bodyLine = 1;
};
