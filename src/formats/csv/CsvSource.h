#pragma once

#include "formats/TableSource.h"

#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <memory>
#include <optional>

// A CSV (or tab-separated) file as RFC 4180 writes it: fields in double quotes may hold the
// separator, doubled quotes and line breaks; lines end in LF, CRLF, CR or CR CR LF. The first row is
// the header. The separator is the one of comma, semicolon and tab that the header line holds most
// of outside quotes (a tie goes to tab; comma when it holds none), or the one a spreadsheet's hint
// line "sep=;" names. Text is UTF-8 with or without a byte-order mark, or UTF-16 (with its mark, or
// told by the NULs of its ASCII); a file that is not valid UTF-8 is read as Windows-1252 and
// notes() says so. A row with more fields than the header is a FormatError naming its line; a
// shorter row gets nulls for the missing fields; blank lines are skipped.
//
// The file is read as the rows are asked for, a megabyte or so at a time: memory stays bounded
// whatever its size. A file that holds a NUL anywhere is no text (and is refused from its first
// kilobytes when they show it), and so is a header of more than kMaxColumns columns or a row longer
// than kMaxRowChars.
class CsvSource : public TableSource {
public:
    static constexpr int kMaxColumns = 1000;
    static constexpr qsizetype kMaxRowChars = 64 << 20;

    // Throws FormatError: an empty file, a file with no header, text that is no table (NUL bytes).
    explicit CsvSource(const QByteArray& data);
    // Reads `device` (open) from its start.
    explicit CsvSource(std::unique_ptr<QIODevice> device);
    // Throws FormatError (line 0) when the file cannot be opened.
    static CsvSource fromFile(const QString& path);
    CsvSource(CsvSource&&) noexcept = default;

    QStringList columnNames() const override { return m_columns; }
    bool next(QVariantList& row, int& line) override;
    void rewind() override;
    QStringList notes() const override { return m_notes; }
    qint64 progressDone() const override;
    qint64 progressTotal() const override { return m_size; }

    QChar separator() const { return m_separator; }

    // Spreadsheets run a cell as a formula when it begins (after any blanks) with "=" or "@", or
    // with "+" or "-" unless it is a plain number: digits, blanks and "( ) . /" after that one sign
    // ("+44 20 7946 0000", "-42"; "+1+2" and "-1+cmd|…" are formulas). A writer puts a single quote
    // before such a text, and before one that already begins with quotes and then such a text; a
    // reader takes one off again, so every text comes back as it was. next() applies
    // unprotectFormula to every field.
    static QString protectFormula(const QString& text);
    static QString unprotectFormula(const QString& text);

private:
    enum class Parse { Row, End, NeedMore };

    // From the beginning of the file: its encoding, the hint line, the header.
    void start();
    void chooseEncoding();
    // Appends more of the file to m_text (dropping what was read before m_position); false at the end.
    bool readMore();
    // One record from m_position: its fields and whether there was one. Throws FormatError.
    bool readRecord(QStringList& fields, int& line);
    Parse parseRecord(QStringList& fields, int& line);

    std::unique_ptr<QIODevice> m_device;
    enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };
    Encoding m_encoding = Encoding::Utf8;
    qint64 m_skip = 0;  // the byte-order mark
    std::optional<QStringDecoder> m_decoder;
    qint64 m_size = 0;
    bool m_atEnd = false;
    QString m_text;  // the part of the file being read
    QStringList m_columns;
    QStringList m_notes;
    QChar m_separator = u',';
    qsizetype m_position = 0;
    int m_line = 1;
};
