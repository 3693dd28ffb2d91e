/*
 * Decodes a CSV file's bytes to text once, in the constructor, which also picks the separator and
 * reads the header row, then remembers where the body begins. readRecord is the one tokenizer: it
 * walks m_text from m_position and advances m_position and m_line, and both the header and every
 * later row go through it, so the header is always read before any row. next() trims trailing
 * empty fields, pads short rows with nulls and takes the formula protection off each field.
 * Progress is counted in characters of the decoded text, not in bytes.
 */
#include "CsvSource.h"

#include "FormatError.h"
#include "TextCodec.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Where the text after its leading single quotes would start a formula: the number of quotes, or
// -1 when it would not.
qsizetype formulaQuotes(const QString& text)
{
    // Counts the leading single quotes; the character after them decides.
    qsizetype quotes = 0;
    while (quotes < text.size() && text[quotes] == u'\'')
        ++quotes;
    // Empty text or quotes only: nothing follows that could run.
    if (quotes == text.size())
        return -1;
    const QChar first = text[quotes];
    if (first == u'=' || first == u'@')
        return quotes;
    // A sign before a digit, blank, parenthesis or point reads as a number, and a lone sign at the
    // end is no formula either. Example: "-A1" gives 0 and "'-A1" gives 1, while "'hello" gives
    // -1.
    if ((first == u'+' || first == u'-') && quotes + 1 < text.size()) {
        const QChar next = text[quotes + 1];
        // "+49 221 …", "-2", "+(0)…" are numbers; "+cmd|…" and "-A1" are not.
        if (!next.isDigit() && next != u' ' && next != u'(' && next != u'.')
            return quotes;
    }
    return -1;
}

int lineOfOffset(const QByteArray& data, qsizetype offset)
{
    return int(QByteArrayView(data).first(offset).count('\n')) + 1;
}

// The separator the header line holds most of outside quotes; comma when it holds none.
QChar findSeparator(QStringView text)
{
    // Quotes toggle `quoted`, so separators inside a quoted header name do not vote, and a line
    // break inside quotes does not end the count. Example: "Name;Phone,Ext;City" has 2 semicolons
    // and 1 comma, giving ';'.
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++comma;
        else if (c == u';')
            ++semicolon;
        else if (c == u'\t')
            ++tab;
    }
    // Tabs seldom stand in a header by chance; commas and semicolons may.
    if (tab > 0 && tab >= comma && tab >= semicolon)
        return u'\t';
    // A tie between comma and semicolon goes to comma.
    if (semicolon > comma)
        return u';';
    return u',';
}

}  // namespace

CsvSource::CsvSource(const QByteArray& data)
{
    QByteArrayView bytes(data);
    // UTF-16 text holds zero bytes for every ASCII character, so the NUL check below is made only
    // on the 8-bit path.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Spreadsheets' "Unicode text": UTF-16 with its byte-order mark.
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        m_text = decoder.decode(bytes.sliced(2));
    } else {
        // A UTF-8 byte-order mark is dropped before decoding.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
            throw FormatError(lineOfOffset(data, nul),
                              QStringLiteral("the file holds binary data; it is not a text table (CSV)."));
        // The flag comes back false when the bytes were not valid UTF-8, and the note then tells
        // the user.
        bool utf8 = true;
        m_text = TextCodec::utf8OrWindows1252(bytes, &utf8);
        if (!utf8)
            m_notes.append(QStringLiteral("The file is not valid UTF-8 text; it was read as Windows-1252."));
    }
    // Whitespace alone counts as empty.
    if (m_text.trimmed().isEmpty())
        throw FormatError(0, QStringLiteral("The file is empty: it has no header line."));

    // A spreadsheet's hint line "sep=;" names the separator and is no part of the table.
    if (m_text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && m_text.size() > 4 &&
        (m_text.size() == 5 || m_text[5] == u'\r' || m_text[5] == u'\n')) {
        // The hint is exactly "sep=" plus one character, then a line end or the end of the text;
        // that character becomes the separator. The position then skips CR, LF or CRLF, and m_line
        // becomes 2 so the header's line numbers stay right.
        m_separator = m_text[4];
        m_position = 5;
        if (m_position < m_text.size() && m_text[m_position] == u'\r')
            ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == u'\n')
            ++m_position;
        m_line = 2;
    } else {
        // With no hint line, the header line itself decides.
        m_separator = findSeparator(m_text);
    }

    QStringList header;
    int headerLine = 0;
    // readRecord skips blank lines, so the header is the first line that is not blank.
    if (!readRecord(header, headerLine))
        throw FormatError(0, QStringLiteral("The file is empty: it has no header line."));
    // A single-column header reading BEGIN:VCARD means the user picked the wrong import.
    if (header.size() == 1 && header.first().trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0)
        throw FormatError(headerLine, QStringLiteral("this is a vCard file, not a table; import it as a vCard (.vcf) "
                                                     "file."));
    // Blank header cells are named by their 1-based position, so every column has a name;
    // duplicate names are kept as they are.
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed();
        m_columns.append(name.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : name);
    }
    // Saved after the header so that rewind() re-reads the rows without decoding or re-reading the
    // header.
    m_bodyStart = m_position;
    m_bodyLine = m_line;
}

CsvSource CsvSource::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(0, QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString()));
    // The constructor may throw FormatError too, for empty or binary content.
    return CsvSource(file.readAll());
}

bool CsvSource::next(QVariantList& row, int& line)
{
    QStringList fields;
    if (!readRecord(fields, line))
        return false;
    // Some programs end every row with a separator: empty fields past the header are no data.
    while (fields.size() > m_columns.size() && fields.last().isEmpty())
        fields.removeLast();
    // Only non-empty surplus fields reach this error.
    if (fields.size() > m_columns.size())
        throw FormatError(line, QStringLiteral("this row has %1 fields but the header has %2 columns.")
                                    .arg(fields.size())
                                    .arg(m_columns.size()));
    row.clear();
    row.reserve(m_columns.size());
    // An empty field becomes a null QVariant, so empty cells and missing trailing fields look the
    // same to FieldMapping.
    for (const QString& field : fields)
        row.append(field.isEmpty() ? QVariant() : QVariant(unprotectFormula(field)));
    while (row.size() < m_columns.size())
        row.append(QVariant());
    return true;
}

// Example: "=SUM(A1)" becomes "'=SUM(A1)", and "'=x" becomes "''=x", so the reader's single quote
// removal gives back the exact text.
QString CsvSource::protectFormula(const QString& text)
{
    return formulaQuotes(text) >= 0 ? u'\'' + text : text;
}

// Removes one quote only when a formula would follow: "''=x" gives "'=x", while "'hello" is kept
// whole because formulaQuotes returns -1 for it.
QString CsvSource::unprotectFormula(const QString& text)
{
    return formulaQuotes(text) > 0 ? text.mid(1) : text;
}

// The header is not read again; the next call of next() returns the first body row with its
// original line number.
void CsvSource::rewind()
{
    m_position = m_bodyStart;
    m_line = m_bodyLine;
}

bool CsvSource::readRecord(QStringList& fields, int& line)
{
    const qsizetype size = m_text.size();
    const QChar* text = m_text.constData();
    // Blank lines between rows hold no row.
    while (m_position < size && (text[m_position] == u'\n' || text[m_position] == u'\r')) {
        // CRLF is consumed as one line end, so it counts one line.
        if (text[m_position] == u'\r' && m_position + 1 < size && text[m_position + 1] == u'\n')
            ++m_position;
        ++m_position;
        ++m_line;
    }
    if (m_position >= size)
        return false;

    fields.clear();
    // Taken after the blank lines are skipped, so the reported line is where the record starts.
    line = m_line;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field began with a quote
    int quoteLine = 0;
    while (m_position < size) {
        const QChar c = text[m_position];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one quote and does not close the field.
                if (m_position + 1 < size && text[m_position + 1] == u'"') {
                    field.append(u'"');
                    m_position += 2;
                    continue;
                }
                // After the closing quote, characters up to the next separator are appended as
                // they stand: "ab"c gives abc.
                quoted = false;
            } else {
                // Line breaks inside quotes stay in the field and advance m_line; a CRLF counts
                // once, on its LF.
                if (c == u'\n' || (c == u'\r' && !(m_position + 1 < size && text[m_position + 1] == u'\n')))
                    ++m_line;
                field.append(c);
            }
            ++m_position;
            continue;
        }
        // A quote opens quoting only at the very start of a field and only once in each field.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = m_line;
            ++m_position;
        } else if (c == m_separator) {
            fields.append(field);
            field.clear();
            wasQuoted = false;
            ++m_position;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && m_position + 1 < size && text[m_position + 1] == u'\n')
                ++m_position;
            ++m_position;
            ++m_line;
            // The line end is consumed and ends the record.
            break;
        } else {
            field.append(c);  // a quote inside an unquoted field stands for itself
            ++m_position;
        }
    }
    // The error names the line where the open quote began, not the end of the text.
    if (quoted)
        throw FormatError(quoteLine, QStringLiteral("the quoted field that begins on this line has no closing quote; "
                                                    "the file is cut short or damaged."));
    // The last field is always appended, so "a,b," yields three fields with an empty last one,
    // which next() trims.
    fields.append(field);
    return true;
}
