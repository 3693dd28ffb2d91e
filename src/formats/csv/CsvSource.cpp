/*
 * Reads a delimited text table from a device a chunk at a time. The constructor first scans the
 * whole file once to pick the encoding and to refuse binary data. start() then seeks back past any
 * byte-order mark and decodes the first chunk. It takes the separator from a "sep=" hint or from
 * the header line and reads the header into column names. next() pulls each record through
 * readRecord, which re-runs parseRecord from the record's start whenever the buffered text ends
 * mid-record, after readMore has dropped the parsed text and appended more; rewind() repeats
 * start().
 */
#include "CsvSource.h"

#include "TextCodec.h"
#include "formats/FormatError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace {

// kChunk is the usual read size (1 MiB); kSniff is the number of bytes peeked at to spot a binary
// file before the full scan.
constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kSniff = 4096;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// "+44 20 7946 0000", "-42", "(0)…": one sign first, then digits, blanks and ( ) . / only.
bool isPlainNumber(QStringView text)
{
    // Index 0 is the sign formulaQuotes already found, so only what follows it is checked: "-42"
    // passes, and "+1+2" fails at its second "+".
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isDigit() && c != u' ' && c != u'(' && c != u')' && c != u'.' && c != u'/')
            return false;
    }
    return true;
}

// Where the text after its leading single quotes would start a formula: the number of quotes, or
// -1 when it would not.
qsizetype formulaQuotes(const QString& text)
{
    // Worked: "''=1" has 2 quotes and then "=", giving 2, while "'abc" gives -1. protectFormula
    // adds a quote whenever the result is 0 or more, and unprotectFormula drops one only when it
    // is above 0. So "=1" and "'=1" round-trip, as do "'=1" and "''=1", and "'abc" is left alone
    // both ways.
    qsizetype quotes = 0;
    while (quotes < text.size() && text[quotes] == u'\'')
        ++quotes;
    qsizetype first = quotes;
    while (first < text.size() && isBlank(text[first]))
        ++first;  // a spreadsheet passes over blanks before "="
    // Text that is only quotes and blanks, or nothing at all, starts no formula.
    if (first == text.size())
        return -1;
    const QChar c = text[first];
    if (c == u'=' || c == u'@')
        return quotes;
    if ((c == u'+' || c == u'-') && !isPlainNumber(QStringView(text).sliced(first)))
        return quotes;
    return -1;
}

int lineOfOffset(const QByteArray& data, qsizetype offset)
{
    // Counts the newlines before `offset` and adds 1: an offset on the third line has two newlines
    // before it and gives 3.
    return int(QByteArrayView(data).first(offset).count('\n')) + 1;
}

// The separator the header line holds most of outside quotes; comma when it holds none.
QChar findSeparator(QStringView text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    // A quote toggles the quoted state, so separators inside quoted names are not counted; the
    // scan stops at the first line break, so only the header line counts.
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
    // Worked: "a;b;c,d" holds two semicolons and one comma, so ';' is chosen; a tie between the
    // two goes to comma.
    if (semicolon > comma)
        return u';';
    return u',';
}

}  // namespace

namespace {

std::unique_ptr<QIODevice> bufferOf(const QByteArray& data)
{
    // The data goes into an in-memory device opened read-only, so a byte array and a file share
    // one reading path.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

}  // namespace

CsvSource::CsvSource(const QByteArray& data) : CsvSource(bufferOf(data)) {}

CsvSource::CsvSource(std::unique_ptr<QIODevice> device) : m_device(std::move(device))
{
    // chooseEncoding must run first, because start() picks its decoder from m_encoding and seeks
    // past m_skip.
    chooseEncoding();
    start();
}

CsvSource CsvSource::fromFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw FormatError(0, QCoreApplication::translate("CsvSource", "The file \"%1\" cannot be read: %2.")
                                 .arg(path, file->errorString()));
    return CsvSource(std::move(file));
}

// Told once, from the whole file: a NUL anywhere makes it no text, one invalid UTF-8 sequence
// makes it Windows-1252.
void CsvSource::chooseEncoding()
{
    m_size = m_device->size();
    m_device->seek(0);
    const QByteArray start = m_device->peek(kSniff);
    // A UTF-8 mark is only skipped; the scan below still runs, so a file with the mark whose bytes
    // are not valid UTF-8 is read as Windows-1252.
    if (start.startsWith("\xEF\xBB\xBF")) {
        m_skip = 3;
    } else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        // UTF-16 returns before the NUL and UTF-8 scans, because its ASCII characters hold zero
        // bytes.
        m_encoding = start.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_skip = 2;
        return;
    } else if (start.size() >= 4 && start[0] != 0 && start[1] == 0 && start[2] != 0 && start[3] == 0) {
        m_encoding = Encoding::Utf16LE;
        return;
    } else if (start.size() >= 4 && start[0] == 0 && start[1] != 0 && start[2] == 0 && start[3] != 0) {
        m_encoding = Encoding::Utf16BE;
        return;
    }
    auto binary = [](int line) {
        return FormatError(
            line, QCoreApplication::translate("CsvSource", "the file holds binary data; it is not a text table (CSV)."),
            FormatError::Scope::File);
    };
    // A picture or an archive shows itself in its first kilobytes: nothing more of it is read.
    if (const qsizetype nul = start.indexOf('\0'); nul >= 0)
        throw binary(lineOfOffset(start, nul));
    // The whole file is read once here. Each chunk is searched for a NUL, and its newlines are
    // counted so an error names the right line. Each chunk also goes to one stateful decoder, so a
    // sequence split between chunks still decodes. After the first error, decoding stops, but the
    // NUL search runs on to the end.
    m_device->seek(m_skip);
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool valid = true;
    int lines = 1;
    for (;;) {
        const QByteArray chunk = m_device->read(kChunk);
        if (chunk.isEmpty())
            break;
        if (const qsizetype nul = chunk.indexOf('\0'); nul >= 0)
            throw binary(lines + lineOfOffset(chunk, nul) - 1);
        lines += int(chunk.count('\n'));
        if (valid) {
            const QString decoded = utf8.decode(chunk);
            valid = !utf8.hasError();
        }
    }
    if (!valid) {
        m_encoding = Encoding::Windows1252;
        m_notes.append(
            QCoreApplication::translate("CsvSource", "The file is not valid UTF-8 text; it was read as Windows-1252."));
    }
}

void CsvSource::start()
{
    // Seeking back past the mark and resetting the buffer, position and line lets rewind() start
    // over; Windows-1252 has no decoder here and is decoded by TextCodec in readMore.
    m_device->seek(m_skip);
    switch (m_encoding) {
        case Encoding::Utf8:
            m_decoder.emplace(QStringDecoder::Utf8);
            break;
        case Encoding::Utf16LE:
            m_decoder.emplace(QStringDecoder::Utf16LE);
            break;
        case Encoding::Utf16BE:
            m_decoder.emplace(QStringDecoder::Utf16BE);
            break;
        case Encoding::Windows1252:
            m_decoder.reset();
            break;
    }
    m_text.clear();
    m_position = 0;
    m_atEnd = false;
    m_line = 1;
    readMore();
    // Only a first chunk of blanks with nothing after it counts as an empty file; a file whose
    // start is blank but that goes on falls through to the header read.
    if (m_text.trimmed().isEmpty() && m_device->atEnd())
        throw FormatError(0, QCoreApplication::translate("CsvSource", "The file is empty: it has no header line."));

    // A spreadsheet's hint line "sep=;" names the separator and is no part of the table.
    if (m_text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) && m_text.size() > 4 &&
        (m_text.size() == 5 || m_text[5] == u'\r' || m_text[5] == u'\n')) {
        m_separator = m_text[4];
        m_position = 5;
        if (m_position < m_text.size() && m_text[m_position] == u'\r')
            ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == u'\n')
            ++m_position;
        m_line = 2;
    } else {
        // The separator is counted on the first chunk only.
        m_separator = findSeparator(m_text);
    }

    QStringList header;
    int headerLine = 0;
    if (!readRecord(header, headerLine))
        throw FormatError(0, QCoreApplication::translate("CsvSource", "The file is empty: it has no header line."));
    // A lone "BEGIN:VCARD" header is told apart, so the user is sent to the vCard import instead
    // of getting a one-column table.
    if (header.size() == 1 && header.first().trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0)
        throw FormatError(headerLine,
                          QCoreApplication::translate(
                              "CsvSource", "this is a vCard file, not a table; import it as a vCard (.vcf) file."),
                          FormatError::Scope::File);
    m_columns.clear();
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed();
        // A blank header cell gets a numbered name counted from 1: an empty third cell becomes
        // "Column 3".
        m_columns.append(name.isEmpty() ? QCoreApplication::translate("CsvSource", "Column %1").arg(i + 1) : name);
    }
}

bool CsvSource::readMore()
{
    if (m_atEnd)
        return false;
    if (m_position > 0) {
        // Text before m_position is already parsed; dropping it keeps m_text down to the current
        // record plus what is read next.
        m_text.remove(0, m_position);
        m_position = 0;
    }
    // A row longer than a chunk is read on in ever larger steps, so it is parsed a few times only.
    const QByteArray bytes = m_device->read(qMax<qint64>(kChunk, qint64(m_text.size()) * 2));
    if (bytes.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    // The decoders keep state across calls, so a character split between reads is completed by the
    // next one. For a NUL's line number, m_text begins at the record readRecord rewound to, which
    // is on line m_line; its newlines plus those before the NUL in the new text are added to that.
    const QString text = m_decoder ? QString(m_decoder->decode(bytes)) : TextCodec::windows1252(bytes);
    // UTF-16 may hold a NUL where UTF-8 could not: no text has one.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        throw FormatError(
            m_line + int(QStringView(m_text).count(u'\n') + QStringView(text).first(nul).count(u'\n')),
            QCoreApplication::translate("CsvSource",
                                        "the file holds a NUL character (binary data); it is not a text table "
                                        "(CSV)."),
            FormatError::Scope::File);
    m_text.append(text);
    return true;
}

qint64 CsvSource::progressDone() const
{
    // The device position counts bytes read ahead into m_text. The characters not yet parsed are
    // turned back into bytes, two each for UTF-16 and one otherwise (only an estimate for
    // multi-byte UTF-8), and the result is clamped to 0..m_size.
    const qint64 unread = qint64(m_text.size() - m_position) *
                          (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE ? 2 : 1);
    return qBound<qint64>(0, m_device->pos() - unread, m_size);
}

bool CsvSource::next(QVariantList& row, int& line)
{
    QStringList fields;
    if (!readRecord(fields, line))
        return false;
    // Some programs end every row with a separator: empty fields past the header are no data.
    while (fields.size() > m_columns.size() && fields.last().isEmpty())
        fields.removeLast();
    // Worked: with a 3-column header, "a,b,c," yields four fields whose last is empty and is
    // dropped; "a,b,c,d" keeps four fields and is refused here.
    if (fields.size() > m_columns.size())
        throw FormatError(
            line, QCoreApplication::translate("CsvSource", "this row has %1 fields but the header has %2 columns.")
                      .arg(fields.size())
                      .arg(m_columns.size()));
    row.clear();
    row.reserve(m_columns.size());
    // An empty field becomes a null QVariant, as does each missing trailing field; every other
    // field is unprotected.
    for (const QString& field : fields)
        row.append(field.isEmpty() ? QVariant() : QVariant(unprotectFormula(field)));
    while (row.size() < m_columns.size())
        row.append(QVariant());
    return true;
}

QString CsvSource::protectFormula(const QString& text)
{
    return formulaQuotes(text) >= 0 ? u'\'' + text : text;
}

QString CsvSource::unprotectFormula(const QString& text)
{
    // Drops exactly one leading quote, and only when formulaQuotes found quotes before a formula.
    return formulaQuotes(text) > 0 ? text.mid(1) : text;
}

void CsvSource::rewind()
{
    start();
}

bool CsvSource::readRecord(QStringList& fields, int& line)
{
    for (;;) {
        // parseRecord advances m_position and m_line as it goes; on NeedMore both are put back, so
        // the record is parsed again from its first character once more text is in.
        const qsizetype start = m_position;
        const int startLine = m_line;
        const Parse parse = parseRecord(fields, line);
        if (parse != Parse::NeedMore)
            return parse == Parse::Row;
        m_position = start;
        m_line = startLine;
        // The unfinished record is everything from m_position on; past kMaxRowChars it is refused
        // rather than buffered further.
        if (m_text.size() - m_position > kMaxRowChars)
            throw FormatError(
                m_line, QCoreApplication::translate("CsvSource",
                                                    "this row is longer than %1 million characters; no contact holds "
                                                    "that much. The file is damaged or no table of contacts.")
                            .arg(kMaxRowChars / 1000000));
        // The return value is not needed: at the end of the file readMore sets m_atEnd, and the
        // next parseRecord then finishes the record or reports End.
        readMore();
    }
}

CsvSource::Parse CsvSource::parseRecord(QStringList& fields, int& line)
{
    const qsizetype size = m_text.size();
    const QChar* text = m_text.constData();
    // The line break at `at` (a CR or LF): its length, or 0 when the text ends before it can be told.
    // CR CR LF, as some programs write, is one line break.
    auto lineBreak = [&](qsizetype at) -> qsizetype {
        // Worked: "\r\r\n" gives 3; "\r" before a letter gives 1; "\r\r" before a letter also
        // gives 1, so the second CR is a line break of its own. CRs at the end of the buffer give
        // 0 (need more) unless the file has ended.
        if (text[at] == u'\n')
            return 1;
        qsizetype end = at;
        while (end < size && text[end] == u'\r')
            ++end;
        if (end == size)
            return m_atEnd ? 1 : 0;
        return text[end] == u'\n' ? end + 1 - at : 1;
    };
    // Blank lines between rows hold no row.
    while (m_position < size && (text[m_position] == u'\n' || text[m_position] == u'\r')) {
        const qsizetype length = lineBreak(m_position);
        if (length == 0)
            return Parse::NeedMore;
        m_position += length;
        ++m_line;
    }
    // End is reported only when the file is exhausted and nothing but line breaks was left.
    if (m_position >= size)
        return m_atEnd ? Parse::End : Parse::NeedMore;

    fields.clear();
    // `line` is the line the record starts on, even when its quoted fields span several lines.
    line = m_line;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field began with a quote
    int quoteLine = 0;
    for (;;) {
        if (m_position >= size) {
            if (!m_atEnd)
                return Parse::NeedMore;
            break;
        }
        const QChar c = text[m_position];
        if (quoted) {
            if (c == u'"') {
                // A quote that is the last character buffered could be the first of a doubled
                // quote, so the record waits for more text.
                if (m_position + 1 >= size && !m_atEnd)
                    return Parse::NeedMore;
                if (m_position + 1 < size && text[m_position + 1] == u'"') {
                    field.append(u'"');
                    m_position += 2;
                    continue;
                }
                quoted = false;
                ++m_position;
            } else if (c == u'\r' || c == u'\n') {
                const qsizetype length = lineBreak(m_position);
                if (length == 0)
                    return Parse::NeedMore;
                // Inside quotes, a CR LF or CR CR LF is kept as "\r\n", and a lone CR or LF is
                // kept as itself.
                field.append(length > 1 ? QStringLiteral("\r\n") : QString(c));
                m_position += length;
                ++m_line;
            } else {
                field.append(c);
                ++m_position;
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character. After the closing
        // quote, any further text, quotes included, is appended as it stands, so "ab"c reads as
        // abc.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = m_line;
            ++m_position;
        } else if (c == m_separator) {
            // The limit is checked at each separator. The error has Scope::File while m_columns is
            // empty, as during the first header read, and Scope::Part otherwise.
            if (fields.size() >= kMaxColumns)
                throw FormatError(
                    line,
                    QCoreApplication::translate("CsvSource",
                                                "this row has more than %1 fields; no table of contacts has that "
                                                "many. The file is damaged or no table of contacts.")
                        .arg(kMaxColumns),
                    m_columns.isEmpty() ? FormatError::Scope::File : FormatError::Scope::Part);
            fields.append(field);
            field.clear();
            wasQuoted = false;
            ++m_position;
        } else if (c == u'\r' || c == u'\n') {
            const qsizetype length = lineBreak(m_position);
            if (length == 0)
                return Parse::NeedMore;
            m_position += length;
            ++m_line;
            break;
        } else {
            field.append(c);  // a quote inside an unquoted field stands for itself
            ++m_position;
        }
    }
    // This is reached with a quote still open only at the end of the file; the error names the
    // line where the quote opened.
    if (quoted)
        throw FormatError(quoteLine,
                          QCoreApplication::translate("CsvSource",
                                                      "the quoted field that begins on this line has no closing quote; "
                                                      "the file is cut short or damaged."));
    // The last field is added after the loop, so "a," yields two fields, "a" and an empty one.
    fields.append(field);
    return Parse::Row;
}
