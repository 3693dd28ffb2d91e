#include "VCardLineReader.h"

#include "formats/FormatError.h"
#include "formats/csv/TextCodec.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QVarLengthArray>
#include <array>
#include <cctype>
#include <cstring>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: "=XX" is a byte, "=" before a line break (left in by the joining of soft line
// breaks) is nothing, anything else stands for itself.
QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '=' && i + 1 == text.size()) {
            break;  // a soft break at the very end
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

// Where the property's name and parameters end: the first colon outside double quotes; -1 if none.
qsizetype valueColon(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    // Quotes only matter when one comes before the first colon: TYPE="a:b".
    if (colon < 0 || !line.first(colon).contains('"'))
        return colon;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// Whether `text` holds `word` (upper-case ASCII) in any letter case. Each line's head is searched for
// the encodings, so positions are passed over by their first letter before anything is compared.
bool containsWord(QByteArrayView text, QByteArrayView word)
{
    const char first = word.front();
    const char* p = text.data();
    const char* last = p + text.size() - word.size();
    for (; p <= last; ++p) {
        if ((*p & ~0x20) != first)
            continue;
        qsizetype i = 1;
        while (i < word.size() && (p[i] == word[i] || ((p[i] & ~0x20) == word[i] && word[i] >= 'A')))
            ++i;
        if (i == word.size())
            return true;
    }
    return false;
}

// Only parameters name an encoding: a head without a semicolon has none.
bool containsQuotedPrintable(QByteArrayView head)
{
    const qsizetype semicolon = head.indexOf(';');
    return semicolon >= 0 && containsWord(head.sliced(semicolon), "QUOTED-PRINTABLE");
}

// Splits at `separator` outside double quotes.
using Pieces = QVarLengthArray<QByteArrayView, 8>;

Pieces splitOutsideQuotes(QByteArrayView text, char separator)
{
    Pieces parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.append(text.sliced(start));
    return parts;
}

// The names and type values nearly every card repeats, made once: a file of many cards would
// otherwise make each of them anew on every line.
struct Word {
    QByteArrayView bytes;
    QString text;
};

const QList<Word>& commonNames()
{
    static const QList<Word> words = [] {
        QList<Word> list;
        for (const char* name : {"BEGIN", "END",   "VERSION", "N",    "FN",         "ORG",     "TITLE", "EMAIL",
                                 "TEL",   "ADR",   "BDAY",    "NOTE", "CATEGORIES", "PRODID",  "UID",   "REV",
                                 "URL",   "PHOTO", "LABEL",   "TYPE", "ENCODING",   "CHARSET", "VALUE", "PREF"})
            list.append({QByteArrayView(name), QString::fromLatin1(name)});
        return list;
    }();
    return words;
}

const QList<Word>& commonValues()
{
    static const QList<Word> words = [] {
        QList<Word> list;
        for (const char* value : {"WORK", "HOME", "VOICE", "CELL", "FAX", "INTERNET", "PREF", "work", "home", "voice",
                                  "cell", "fax", "internet", "pref", "Work", "Home", "Voice", "Cell", "Fax"})
            list.append({QByteArrayView(value), QString::fromLatin1(value)});
        return list;
    }();
    return words;
}

// The values of BEGIN, END and VERSION, which every card repeats.
QString commonLineValue(QByteArrayView raw)
{
    if (raw.size() > 5)
        return QString();
    static const std::array<Word, 5> words = {
        Word{"VCARD", QStringLiteral("VCARD")}, Word{"vcard", QStringLiteral("vcard")},
        Word{"2.1", QStringLiteral("2.1")}, Word{"3.0", QStringLiteral("3.0")}, Word{"4.0", QStringLiteral("4.0")}};
    for (const Word& word : words)
        if (word.bytes == raw)
            return word.text;
    return QString();
}

// A property or parameter name, upper-case.
QString nameOf(QByteArrayView text)
{
    if (text.isEmpty())
        return QString();
    const char first = char(text.front() & ~0x20);  // upper case, for letters
    for (const Word& word : commonNames()) {
        if (word.bytes.size() != text.size() || word.bytes.front() != first)
            continue;
        qsizetype i = 1;
        while (i < text.size() && (text[i] & ~0x20) == word.bytes[i])
            ++i;
        if (i == text.size())
            return word.text;
    }
    return QString::fromLatin1(text).toUpper();
}

QString valueOf(QByteArrayView text)
{
    for (const Word& word : commonValues())
        if (word.bytes == text)
            return word.text;
    return TextCodec::utf8OrWindows1252(text);
}

QString unquote(QByteArrayView value)
{
    QByteArrayView trimmed = value.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
        trimmed = trimmed.sliced(1, trimmed.size() - 2);
    return valueOf(trimmed);
}

bool sameWord(QByteArrayView text, QByteArrayView word)
{
    return text.size() == word.size() && qstrnicmp(text.data(), text.size(), word.data(), word.size()) == 0;
}

// Into `parameter`, whose room is kept from line to line.
void parseParameter(QByteArrayView text, VCardParameter& parameter)
{
    parameter.values.clear();
    const qsizetype equals = text.indexOf('=');
    QByteArrayView values;
    if (equals < 0) {
        // The 2.1 short form: a bare type (WORK, VOICE), or a bare encoding value.
        const QByteArrayView bare = text.trimmed();
        if (sameWord(bare, "QUOTED-PRINTABLE") || sameWord(bare, "BASE64") || sameWord(bare, "8BIT") ||
            sameWord(bare, "7BIT"))
            parameter.name = QStringLiteral("ENCODING");
        else
            parameter.name = QStringLiteral("TYPE");
        values = text;
    } else {
        parameter.name = nameOf(text.first(equals).trimmed());
        values = text.sliced(equals + 1);
    }
    // TYPE="work,voice" is a list as much as TYPE=work,voice.
    for (QByteArrayView value : splitOutsideQuotes(values, ',')) {
        const QString unquoted = unquote(value);
        if (unquoted.contains(u','))
            parameter.values += unquoted.split(u',', Qt::SkipEmptyParts);
        else if (!unquoted.isEmpty())
            parameter.values.append(unquoted);
    }
}

bool isBase64(QByteArrayView line)
{
    for (char c : line)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=' || c == ' ' || c == '\t'))
            return false;
    return true;
}

// A picture's, sound's or key's base64 value: nothing of it is kept as text.
bool isBinaryHead(QByteArrayView head)
{
    const qsizetype semicolon = head.indexOf(';');
    if (semicolon < 0)
        return false;
    head = head.sliced(semicolon);
    return containsWord(head, "BASE64") || containsWord(head, "ENCODING=B;") ||
           (head.size() >= 10 && qstrnicmp(head.data() + head.size() - 10, 10, "ENCODING=B", 10) == 0);
}

constexpr qsizetype kChunk = 1 << 20;
// After a line break at least this much of the file is read, so that whether the next line
// continues this one can be seen without reading further (END:VCARD is the longest look).
constexpr qsizetype kLookahead = 16;

}  // namespace

VCardLineReader::VCardLineReader(const QByteArray& data) : m_buffer(data)
{
    startEncoding(m_buffer);
    m_binary = looksBinary(m_buffer);
    if (m_utf16) {
        const QString text = m_utf16->decode(QByteArrayView(m_buffer).sliced(m_position));
        m_buffer = text.toUtf8();
        m_position = 0;
    }
    m_size = m_buffer.size();
}

VCardLineReader::VCardLineReader(QIODevice* device) : m_device(device), m_atEnd(false)
{
    m_size = qMax<qint64>(0, device->size() - device->pos());
    readMore();
}

// UTF-16 is told by its mark, or without one by the NULs of its ASCII ("B\0E\0G\0…").
void VCardLineReader::startEncoding(QByteArrayView start)
{
    if (start.startsWith("\xEF\xBB\xBF")) {
        m_position = 3;
    } else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        m_utf16.emplace(start.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        m_position = 2;
    } else if (start.size() >= 4 && start[0] != 0 && start[1] == 0 && start[2] != 0 && start[3] == 0) {
        m_utf16.emplace(QStringDecoder::Utf16LE);
    } else if (start.size() >= 4 && start[0] == 0 && start[1] != 0 && start[2] == 0 && start[3] != 0) {
        m_utf16.emplace(QStringDecoder::Utf16BE);
    }
}

// A NUL in the first kilobytes of a file that neither is UTF-16 nor begins as a vCard: a picture,
// an archive, no text at all. (A card further on with a NUL is a fault of that card alone.)
bool VCardLineReader::looksBinary(QByteArrayView start) const
{
    if (m_utf16)
        return false;
    const QByteArrayView head = start.first(qMin<qsizetype>(start.size(), 4096));
    const QByteArrayView text = head.sliced(qMin<qsizetype>(m_position, head.size())).trimmed();
    return head.contains('\0') && !(text.size() >= 11 && qstrnicmp(text.data(), 11, "BEGIN:VCARD", 11) == 0);
}

qint64 VCardLineReader::position() const
{
    // UTF-16 is read as UTF-8 of other lengths: the file's own bytes read so far tell how far it is.
    if (m_utf16 && m_device)
        return m_read;
    return m_dropped + m_position;
}

void VCardLineReader::readMore()
{
    if (!m_device || m_atEnd)
        return;
    if (m_position > 0) {
        m_dropped += m_position;
        m_buffer.remove(0, m_position);
        m_position = 0;
    }
    QByteArray chunk = m_device->read(kChunk);
    if (chunk.isEmpty()) {
        m_atEnd = true;
        return;
    }
    const bool first = m_read == 0;
    m_read += chunk.size();
    if (first) {
        startEncoding(chunk);
        m_binary = looksBinary(chunk);
        if (!m_utf16) {
            m_buffer = std::move(chunk);
            return;
        }
        chunk.remove(0, m_position);
        m_position = 0;
    }
    if (m_utf16)
        m_buffer.append(QString(m_utf16->decode(chunk)).toUtf8());
    else
        m_buffer.append(chunk);
}

bool VCardLineReader::physicalLine(QByteArrayView& text)
{
    if (m_binary) {
        // Nothing more of it is read: the whole file is refused at its first line.
        m_binary = false;
        m_atEnd = true;
        m_buffer.clear();
        m_position = 0;
        throw FormatError(
            1, QCoreApplication::translate("VCardLineReader", "the file holds binary data; it is not a vCard file."),
            FormatError::Scope::File);
    }
    qsizetype searched = 0;  // of the rest of the buffer: no line break there
    for (;;) {
        const char* base = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_position >= size && m_atEnd)
            return false;
        const char* begin = base + m_position + searched;
        const char* end = base + size;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)));
        const char* stop = newline ? newline : end;
        // A CR ends the line too: before an LF (CRLF, and CR CR LF as some phones write) or alone.
        if (const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', size_t(stop - begin))))
            stop = cr;
        const char* next = stop;
        bool whole = stop < end || m_atEnd;
        if (stop < end && *stop == '\r') {
            const char* after = stop;
            while (after < end && *after == '\r')
                ++after;
            if (after < end && *after == '\n')
                next = after + 1;
            else if (after == end && !m_atEnd)
                whole = false;  // more CRs or an LF may follow
            else
                next = stop + 1;
        } else if (stop < end) {
            next = stop + 1;
        }
        if (whole && (end - next >= kLookahead || m_atEnd)) {
            const char* lineStart = base + m_position;
            if (stop - lineStart >= 3 && std::memcmp(lineStart, "\xEF\xBB\xBF", 3) == 0)
                lineStart += 3;  // a byte-order mark where files were joined
            text = QByteArrayView(lineStart, stop - lineStart);
            m_position = next - base;
            ++m_lineNumber;
            reportProgress();
            return true;
        }
        searched = stop - (base + m_position);
        if (searched > kMaxLineBytes && !m_atEnd)
            passOverLongLine();
        readMore();
    }
}

// A line no vCard has (a file of zeros, a stray dump): its rest is read past without being kept,
// and the line is a fault of its own.
void VCardLineReader::passOverLongLine()
{
    const int line = m_lineNumber + 1;
    for (;;) {
        m_dropped += m_buffer.size();
        m_buffer.clear();
        m_position = 0;
        readMore();
        const qsizetype lf = m_buffer.indexOf('\n');
        const qsizetype cr = m_buffer.indexOf('\r');
        const qsizetype end = lf < 0 ? cr : cr < 0 ? lf : qMin(lf, cr);
        if (end >= 0) {
            m_position = end;  // the line break then ends an empty rest, counted as this line
            break;
        }
        if (m_atEnd)
            break;
    }
    throw FormatError(line, QCoreApplication::translate("VCardLineReader",
                                                        "this line is longer than %1 MB; no vCard holds such a line.")
                                .arg(kMaxLineBytes >> 20));
}

void VCardLineReader::reportProgress()
{
    if (!m_progress || ++m_linesSinceReport < 4096)
        return;
    m_linesSinceReport = 0;
    if (!m_progress(position(), size()))
        throw ReadCancelled{};
}

// A soft line break right before END:VCARD continues nothing: the card's end is not the value's.
bool VCardLineReader::nextIsEndOfCard() const
{
    static constexpr QByteArrayView end("END:VCARD");
    return m_buffer.size() - m_position >= end.size() &&
           qstrnicmp(m_buffer.constData() + m_position, end.size(), end.data(), end.size()) == 0;
}

bool VCardLineReader::startsWithBlank() const
{
    return m_position < m_buffer.size() && (m_buffer[m_position] == ' ' || m_buffer[m_position] == '\t');
}

bool VCardLineReader::next(VCardLine& line)
{
    QByteArrayView first;
    for (;;) {
        if (!physicalLine(first))
            return false;
        if (first.trimmed().isEmpty()) {
            m_afterBinary = false;  // a 2.1 picture ends at a blank line
            continue;
        }
        // Some writers continue a 2.1 picture's base64 lines without the leading blank of a fold.
        if (m_afterBinary && isBase64(first))
            continue;
        break;
    }
    m_afterBinary = false;
    const int lineNumber = m_lineNumber;

    bool binaryData = first.contains('\0');
    const qsizetype firstColon = valueColon(first);
    const QByteArrayView firstHead = firstColon > 0 ? first.first(firstColon) : QByteArrayView();
    const bool quotedPrintable = firstColon > 0 && containsQuotedPrintable(firstHead);
    const bool skipFolds = firstColon > 0 && isBinaryHead(firstHead);  // nothing of a picture is kept
    bool tooLong = false;

    // Only a line that goes on needs a copy, made before the next physical line is read.
    QByteArrayView text = first;
    bool copied = false;
    auto own = [&] {
        if (!copied) {
            m_logical = text.toByteArray();
            copied = true;
        }
    };
    for (;;) {
        QByteArrayView more;
        if (quotedPrintable && text.endsWith('=') && (m_position < m_buffer.size()) && !nextIsEndOfCard()) {
            // A soft line break: drop the "=" and go on with the next line as it stands.
            own();
            m_logical.chop(1);
            physicalLine(more);
        } else if (startsWithBlank()) {
            own();
            physicalLine(more);
            more = more.sliced(1);
            if (skipFolds)
                continue;
        } else {
            break;
        }
        binaryData = binaryData || more.contains('\0');
        if (m_logical.size() + more.size() > kMaxLineBytes)
            tooLong = true;
        else
            m_logical.append(more);
        text = m_logical;
    }

    if (binaryData)
        throw FormatError(lineNumber, QCoreApplication::translate(
                                          "VCardLineReader", "the file holds binary data; it is not a vCard file."));
    if (tooLong)
        throw FormatError(lineNumber,
                          QCoreApplication::translate("VCardLineReader",
                                                      "this property is longer than %1 MB; no contact holds that much.")
                              .arg(kMaxLineBytes >> 20));

    const qsizetype colon = valueColon(text);
    if (colon <= 0) {
        const QString shown = TextCodec::utf8OrWindows1252(text.first(qMin<qsizetype>(text.size(), 40)));
        if (colon == 0)
            throw FormatError(lineNumber, QCoreApplication::translate("VCardLineReader", "a property without a name."));
        throw FormatError(lineNumber, QCoreApplication::translate("VCardLineReader",
                                                                  "\"%1\" is not a vCard property (no colon); the "
                                                                  "file is not a vCard file or is damaged.")
                                          .arg(shown));
    }

    line.line = lineNumber;
    line.group.clear();
    const QByteArrayView headText = text.first(colon);
    const Pieces head = splitOutsideQuotes(headText, ';');
    QByteArrayView name = head.first().trimmed();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        line.group = QString::fromLatin1(name.first(dot));
        name = name.sliced(dot + 1);
    }
    if (name.isEmpty())
        throw FormatError(lineNumber, QCoreApplication::translate("VCardLineReader", "a property without a name."));
    line.name = nameOf(name);

    QString charset;
    bool qp = false;
    bool binary = false;
    qsizetype used = 0;
    for (qsizetype i = 1; i < head.size(); ++i) {
        if (head[i].trimmed().isEmpty())
            continue;
        if (used == line.parameters.size())
            line.parameters.emplaceBack();
        VCardParameter& parameter = line.parameters[used++];
        parseParameter(head[i], parameter);
        if (parameter.name == QLatin1String("CHARSET") && !parameter.values.isEmpty())
            charset = parameter.values.first();
        if (parameter.name == QLatin1String("ENCODING") && !parameter.values.isEmpty()) {
            const QString encoding = parameter.values.first().toUpper();
            qp = encoding == QLatin1String("QUOTED-PRINTABLE");
            binary = encoding == QLatin1String("BASE64") || encoding == QLatin1String("B");
        }
    }
    line.parameters.resize(used);

    const QByteArrayView raw = text.sliced(colon + 1);
    m_afterBinary = binary;
    if (binary)
        line.value = QString::fromLatin1(raw);  // pictures and sounds: nothing of them is decoded as text
    else if (qp)
        line.value = TextCodec::decode(decodeQuotedPrintable(raw), charset);
    else if (QString common = charset.isEmpty() ? commonLineValue(raw) : QString(); !common.isNull())
        line.value = std::move(common);  // a card's BEGIN, END or VERSION: nothing to decode
    else
        line.value = TextCodec::decode(raw, charset);
    // "=00" or a character set of two bytes a character can still bring a NUL in: no text holds one.
    if (line.value.contains(QChar(0)))
        throw FormatError(
            lineNumber, QCoreApplication::translate("VCardLineReader",
                                                    "the value holds a NUL character (binary data); it is not text."));
    return true;
}
