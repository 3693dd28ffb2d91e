#include "JetValues.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

bool isDateFormat(const QString& format)
{
    const QString lower = format.toLower();
    return lower.endsWith(QLatin1String(" date")) && lower != QLatin1String("general date");
}

// Jet keeps no time zone. The hour skipped when clocks go forward does not exist in local time and
// would move; such a value keeps its digits as UTC instead.
QDateTime dateTime(QDate date, QTime time)
{
    const QDateTime local(date, time);
    if (local.date() == date && local.time() == time)
        return local;
    return QDateTime(date, time, Qt::UTC);
}

constexpr int kCalculatedLengthAt = 16;
constexpr int kCalculatedValueAt = 20;

}  // namespace

namespace JetValues {

bool IsTimeFormat(const QString& format)
{
    const QString lower = format.toLower();
    return lower.endsWith(QLatin1String(" time")) ||
           (!lower.isEmpty() && !lower.contains(u'd') && !lower.contains(u'y') && lower.contains(u'h'));
}

QVariant DateValue(double stored, const QString& format)
{
    // Days since 1899-12-30; the fraction is the time of day, also for days before then. Outside
    // the years 100 to 9999 it is no date at all.
    if (!std::isfinite(stored) || stored < -657434.0 || stored >= 2958466.0)
        return QVariant();
    const double whole = std::trunc(stored);
    qint64 days = qint64(whole);
    qint64 seconds = std::llround(std::fabs(stored - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (IsTimeFormat(format)) {
        if (days == 0)
            return time;
    } else if (isDateFormat(format)) {
        if (seconds == 0)
            return date;
    } else {
        if (seconds == 0)
            return date;
        if (days == 0)
            return time;
    }
    return dateTime(date, time);
}

QVariant ExtendedDateTime(QByteArrayView bytes)
{
    // "0000000000000737790:0000000034200.0000000", padded with NULs: the widths are read as they
    // come, not assumed.
    const qsizetype end = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(bytes.first(end < 0 ? bytes.size() : end));
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,19}):(\\d{1,13})(?:\\.(\\d{1,7}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QVariant();
    const qint64 days = match.captured(1).toLongLong();
    const qint64 seconds = match.captured(2).toLongLong();
    const qint64 fraction = match.captured(3).leftJustified(7, u'0').toLongLong();
    // 0001-01-01 to 9999-12-31
    if (days > 3652058 || seconds >= 86400)
        return QVariant();
    const QDate date = QDate(1, 1, 1).addDays(days);
    // Qt keeps milliseconds: the ten-millionths are rounded down to them.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(seconds * 1000 + fraction / 10000));
    if (time == QTime(0, 0))
        return date;
    return dateTime(date, time);
}

QString Jet4Text(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    QString result;
    // Compressed Unicode: FF FE, then runs of one byte per character (Latin-1) and of two bytes per
    // character (UTF-16LE), each 00 byte switching between the two; the first run is one byte each.
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        result.reserve(size);
        bool compressed = true;
        for (qsizetype i = 2; i < size;) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                result.append(QChar(data[i]));
                ++i;
            } else if (i + 1 < size) {
                result.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
        return result;
    }
    result.resize(size / 2);
    for (qsizetype i = 0; i + 1 < size; i += 2)
        result[i / 2] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return result;
}

QString GuidText(QByteArrayView bytes)
{
    if (bytes.size() != 16)
        return QString();
    // The first three groups are little-endian numbers, the last two bytes as they lie.
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const QUuid uuid(qFromLittleEndian<quint32>(data), qFromLittleEndian<quint16>(data + 4),
                     qFromLittleEndian<quint16>(data + 6), data[8], data[9], data[10], data[11], data[12], data[13],
                     data[14], data[15]);
    return uuid.toString(QUuid::WithBraces).toUpper();
}

QByteArrayView Calculated(QByteArrayView stored)
{
    if (stored.size() < kCalculatedValueAt)
        return {};
    const quint32 length = qFromLittleEndian<quint32>(stored.data() + kCalculatedLengthAt);
    return stored.sliced(kCalculatedValueAt, qMin<qsizetype>(length, stored.size() - kCalculatedValueAt));
}

QVariant CalculatedDecimal(QByteArrayView bytes)
{
    if (bytes.size() < 8)
        return QVariant();
    const qint16 total = qFromLittleEndian<qint16>(bytes.data());
    const int scale = quint8(bytes[2]);
    const bool negative = bytes[3] != 0;
    const qsizetype available = bytes.size() - 4;
    qsizetype size = (total > 0 ? total : bytes.size() - 2) - 2;
    size = qMin<qsizetype>(qMin<qsizetype>(size / 4 * 4, 16), available / 4 * 4);
    if (size <= 0 || scale > 28)
        return QVariant();
    // The whole number, big-endian once its parts are put back: a leading group of four bytes is
    // reversed, then each group of eight.
    QByteArray digitsBytes = bytes.sliced(4, size).toByteArray();
    qsizetype at = 0;
    if (size % 8 != 0) {
        std::reverse(digitsBytes.begin(), digitsBytes.begin() + 4);
        at = 4;
    }
    for (; at < size; at += 8)
        std::reverse(digitsBytes.begin() + at, digitsBytes.begin() + at + 8);
    // Its decimal digits, by long division by ten of the big-endian bytes.
    QString text;
    for (bool zero = false; !zero;) {
        int remainder = 0;
        zero = true;
        for (char& byte : digitsBytes) {
            const int current = remainder * 256 + quint8(byte);
            byte = char(current / 10);
            remainder = current % 10;
            zero = zero && byte == 0;
        }
        text.prepend(QChar(u'0' + remainder));
    }
    if (scale > 0) {
        if (text.size() <= scale)
            text.prepend(QString(scale - text.size() + 1, u'0'));
        text.insert(text.size() - scale, u'.');
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(negative ? -value : value) : QVariant();
}

}  // namespace JetValues
