/*
 * Turns bytes from other programs' text files into QString, preferring UTF-8 and falling back to
 * Windows-1252 when the bytes are not valid UTF-8. decode picks a path from a character-set name.
 * utf8OrWindows1252 runs a quick all-ASCII scan before the full UTF-8 decoder. windows1252 maps
 * each byte to one UTF-16 unit, using a 32-entry table for bytes 0x80..0x9F. No function keeps
 * state between calls.
 */
#include "TextCodec.h"

#include <QStringDecoder>
#include <array>
#include <cstring>

namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined keep their Latin-1 code points,
// as Windows itself maps them.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// True when no byte has its high bit set, so an empty view gives true.
bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: nearly every value of a file is plain ASCII.
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    // Each 8-byte word is masked with the top bit of every byte, and memcpy avoids an unaligned
    // load. For example, 17 bytes make two words here and one byte in the tail loop.
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

}  // namespace

namespace TextCodec {

QString windows1252(QByteArrayView bytes)
{
    // Every byte becomes exactly one UTF-16 unit, so the length is fixed before the loop.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // Bytes below 0x80 and from 0xA0 upward keep their own code point, so 0xE9 stays U+00E9, while
    // 0x85 is looked up at kHigh[5].
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QString utf8OrWindows1252(QByteArrayView bytes, bool* wasUtf8)
{
    // Set true first so that both the ASCII return and the valid-UTF-8 return report true; only
    // the fall-back clears it.
    if (wasUtf8)
        *wasUtf8 = true;
    // ASCII is valid UTF-8 and identical in Latin-1, so fromLatin1 gives the same text without
    // running the decoder.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // Stateless makes an incomplete multi-byte sequence at the end count as an error instead of
    // being held for more input, so hasError sees it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    if (wasUtf8)
        *wasUtf8 = false;
    return windows1252(bytes);
}

QString decode(QByteArrayView bytes, const QString& charset)
{
    if (charset.isEmpty())
        return utf8OrWindows1252(bytes);
    // Names are compared trimmed and lower-cased, so " UTF-8 " matches.
    const QString name = charset.trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return utf8OrWindows1252(bytes);
    if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252"))
        return windows1252(bytes);
    // Latin-1 accepts every byte, so high bytes under us-ascii become U+0080..U+00FF rather than
    // failing.
    if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1") || name == QLatin1String("us-ascii"))
        return QString::fromLatin1(bytes);
    // Any other name goes to Qt's own lookup, and an invalid decoder sends the bytes to the UTF-8
    // guess instead.
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        return utf8OrWindows1252(bytes);
    return decoder.decode(bytes);
}

}  // namespace TextCodec
