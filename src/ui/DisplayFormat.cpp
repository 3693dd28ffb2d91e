/*
 * Turns stored values into display text under format strings, and reads typed dates back. Apply
 * takes the first matching path: an empty format goes to PlainText, the PhoneNumber marker to
 * formatPhone, and a named regional format to formatNamed. Any other pattern is split into Piece
 * runs by parse, cached per thread by parsed. It then goes to formatDateTime when any date or time
 * token is present, to formatNumber when only digit placeholders are, and to PlainText otherwise.
 * formatNumber rounds on digit strings through integerDigits, and formatDateTime and formatNamed
 * share readDateTime. IsDateFormat and ReadDate call parse to learn a pattern's kind and its
 * day/month order.
 */
#include "DisplayFormat.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace {

// One piece of a parsed pattern: a literal text or a placeholder token.
struct Piece {
    // The kind decides how the piece is rendered. The text keeps the original spelling, so "0" can
    // be told from "#" and "AM/PM" from "am/pm" later.
    enum Kind { Literal, Digit, Day, Month, Minute, Year, Hour, Second, AmPm } kind;
    QString text;    // the literal text, or the token as written ("dd", "AM/PM", "0")
    // The run length picks the rendering, for example 1 for a bare number, 2 for a zero-padded
    // one, and 3 or 4 for short or long names.
    int length = 0;  // run length of the token letter
};

bool isNamedFormat(const QString& lowered)
{
    return lowered == "short date" || lowered == "long date" || lowered == "short time" || lowered == "long time" ||
           lowered == "general date" || lowered == "medium date";
}

QList<Piece> parse(const QString& format)
{
    QList<Piece> pieces;
    // Adjacent literal characters merge into one Literal piece, so "\(" followed by a space yields
    // a single piece "( ".
    auto literal = [&pieces](const QString& text) {
        if (!pieces.isEmpty() && pieces.last().kind == Piece::Literal)
            pieces.last().text += text;
        else
            pieces.append({Piece::Literal, text, 0});
    };
    // Only a date/time letter run changes this flag. Literals, digits and AM/PM leave it as it
    // was, so in "h:mm" the colon keeps it set for the mm.
    bool lastWasHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == '\\') {
            if (i + 1 < format.size())
                literal(format.at(i + 1));
            // A trailing backslash with nothing after it adds nothing. i then passes the end and
            // the loop stops.
            i += 2;
            continue;
        }
        if (c == '"') {
            // An unclosed quote takes the rest of the format as literal text, because mid with -1
            // reads to the end.
            const int end = format.indexOf('"', i + 1);
            literal(format.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // This is matched case-insensitively before the letter runs, so the M inside AM/PM never
        // becomes a Month token.
        if (format.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0) {
            pieces.append({Piece::AmPm, format.mid(i, 5), 5});
            i += 5;
            continue;
        }
        if (c == '0' || c == '#') {
            pieces.append({Piece::Digit, QString(c), 1});
            ++i;
            continue;
        }
        const QChar lower = c.toLower();
        if (lower == 'd' || lower == 'm' || lower == 'n' || lower == 'y' || lower == 'h' || lower == 's') {
            int run = 1;
            // The run is counted case-insensitively, so "mM" is one run of length 2. c keeps the
            // case of the run's first letter.
            while (i + run < format.size() && format.at(i + run).toLower() == lower)
                ++run;
            Piece::Kind kind = Piece::Day;
            switch (lower.unicode()) {
                case 'd':
                    kind = Piece::Day;
                    break;
                case 'm':
                    // minutes right after an hour ("h:mm"), months anywhere else ("mm/dd/yyyy")
                    kind = (run <= 2 && (c == 'm' || c == 'n') && lastWasHour) ? Piece::Minute : Piece::Month;
                    break;
                case 'n':
                    kind = Piece::Minute;
                    break;
                case 'y':
                    kind = Piece::Year;
                    break;
                case 'h':
                    kind = Piece::Hour;
                    break;
                default:
                    kind = Piece::Second;
                    break;
            }
            lastWasHour = kind == Piece::Hour;
            pieces.append({kind, format.mid(i, run), run});
            i += run;
            continue;
        }
        literal(QString(c));
        ++i;
    }
    return pieces;
}

// A report formats every field of every row with one of a handful of patterns: each is parsed once
// per thread. The few patterns a program uses keep the cache small; a flood of distinct ones empties it.
const QList<Piece>& parsed(const QString& format)
{
    thread_local QHash<QString, QList<Piece>> cache;
    const auto found = cache.constFind(format);
    if (found != cache.constEnd())
        return *found;
    // Clearing before the insert keeps the cache at 256 entries at most. The returned reference
    // points into the hash, so a caller uses it before calling parsed again on that thread.
    if (cache.size() >= 256)
        cache.clear();
    return *cache.insert(format, parse(format));
}

bool hasAny(const QList<Piece>& pieces, std::initializer_list<Piece::Kind> kinds)
{
    for (const Piece& piece : pieces)
        for (Piece::Kind kind : kinds)
            if (piece.kind == kind)
                return true;
    return false;
}

// The integer a number text rounds to, as its digits without leading zeros ("" for zero).
// Works on the digits themselves, so that long digit strings keep every digit.
bool integerDigits(const QString& text, bool* negative, QString* digits)
{
    // The groups are sign, integer digits, fraction digits and exponent. Both digit groups may
    // match empty, so the check below refuses a lone "." or sign.
    static const QRegularExpression number(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?\s*$)");
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    // All digits are joined and point marks where the decimal point falls; an exponent only shifts
    // it. For "1.25e2", all is "125" and point is 1+2=3, so whole is "125".
    QString all = m.captured(2) + m.captured(3);
    qint64 point = m.captured(2).size();
    if (!m.captured(4).isEmpty()) {
        bool ok = false;
        const qint64 exponent = m.captured(4).toLongLong(&ok);
        // Exponents beyond ±10000 are refused, which keeps the zero padding below bounded.
        if (!ok || exponent > 10000 || exponent < -10000)
            return false;
        point += exponent;
    }
    QString whole;
    QChar firstDropped('0');
    // With point at or below zero the integer part is zero. Only when point is exactly 0 can the
    // first digit round it up: ".6" gives firstDropped '6' and then "1", while "5e-2" gives point
    // -1 and zero.
    if (point <= 0) {
        firstDropped = point == 0 && !all.isEmpty() ? all.at(0) : QChar('0');
    } else {
        whole = all.left(point);
        // A point past the last digit pads with zeros, so "12e3" gives whole "12000".
        if (whole.size() < point)
            whole += QString(point - whole.size(), '0');
        if (point < all.size())
            firstDropped = all.at(point);
    }
    // Rounding works on the unsigned digits, so "-2.5" gives "3" and is negative, which is half
    // away from zero. The carry runs through nines: "99.7" becomes "00", and a leading "1" gives
    // "100".
    if (firstDropped >= '5') {
        int i = whole.size() - 1;
        while (i >= 0 && whole.at(i) == '9') {
            whole[i] = '0';
            --i;
        }
        if (i < 0)
            whole.prepend('1');
        else
            whole[i] = QChar(whole.at(i).unicode() + 1);
    }
    int lead = 0;
    while (lead < whole.size() && whole.at(lead) == '0')
        ++lead;
    *digits = whole.mid(lead);
    *negative = m.captured(1) == "-" && !digits->isEmpty();
    return true;
}

QString formatNumber(const QString& text, const QList<Piece>& pieces)
{
    bool negative = false;
    QString digits;
    // Text that does not read as a number, such as letters, is shown unchanged.
    if (!integerDigits(text, &negative, &digits))
        return text;
    QList<int> placeholders;
    for (int i = 0; i < pieces.size(); ++i)
        if (pieces.at(i).kind == Piece::Digit)
            placeholders.append(i);
    QStringList filled(pieces.size());
    int remaining = digits.size();
    // Placeholders take one digit each from the right, and the leftmost takes whatever remains.
    // Ten digits into "\(###\) 000\-0000" fill all ten placeholders; eleven digits put two into
    // the first.
    for (int s = placeholders.size() - 1; s >= 0; --s) {
        const int take = s == 0 ? remaining : qMin(1, remaining);
        filled[placeholders.at(s)] = digits.mid(remaining - take, take);
        remaining -= take;
    }
    QString out = negative ? QStringLiteral("-") : QString();
    for (int i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces.at(i);
        // An unfilled placeholder prints "0" for "0" and nothing for "#". Digits "42" under "000"
        // give "042", and under "###" give "42". The minus sign, when present, precedes even the
        // leading literals.
        if (piece.kind == Piece::Literal)
            out += piece.text;
        else if (!filled.at(i).isEmpty())
            out += filled.at(i);
        else if (piece.text == "0")
            out += '0';
    }
    return out;
}

// A value as a date and a time of day, from the variant types the data layer gives or from ISO text.
bool readDateTime(const QVariant& value, QDate* date, QTime* time)
{
    // A QTime value leaves date untouched, so it stays invalid as the callers pass it in. That is
    // how the callers tell a bare time from a date.
    switch (value.typeId()) {
        case QMetaType::QDate:
            *date = value.toDate();
            *time = QTime(0, 0);
            return date->isValid();
        case QMetaType::QTime:
            *time = value.toTime();
            return time->isValid();
        case QMetaType::QDateTime:
            *date = value.toDateTime().date();
            *time = value.toDateTime().time();
            return date->isValid();
        default:
            break;
    }
    // Text is tried as an ISO date (at midnight), then as an ISO date-time, then as a bare time in
    // four clock forms.
    const QString text = value.toString().trimmed();
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) {
        *date = d;
        *time = QTime(0, 0);
        return true;
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid()) {
        *date = dt.date();
        *time = dt.time();
        return true;
    }
    for (const char* pattern : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(text, pattern);
        if (t.isValid()) {
            *time = t;
            return true;
        }
    }
    return false;
}

QString formatDateTime(const QVariant& value, const QList<Piece>& pieces)
{
    QDate date;
    QTime time;
    if (!readDateTime(value, &date, &time))
        return value.toString();
    // A pattern with day, month or year cannot render a bare time, so such a value falls back to
    // its own text.
    const bool needsDate = hasAny(pieces, {Piece::Day, Piece::Month, Piece::Year});
    if (needsDate && !date.isValid())
        return value.toString();
    // A date without a usable time renders as midnight.
    if (!time.isValid())
        time = QTime(0, 0);
    const bool twelveHour = hasAny(pieces, {Piece::AmPm});
    const QLocale locale;
    auto two = [](int n) { return QString::number(n).rightJustified(2, '0'); };
    QString out;
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
            case Piece::Literal:
            // Digit placeholders mean nothing in a date pattern and are shown as written.
            case Piece::Digit:
                out += piece.text;
                break;
            // One or two d give the day number, unpadded or padded. Three give the locale's short
            // weekday name, and four or more the long one. Months follow the same scheme with
            // month names.
            case Piece::Day:
                if (piece.length == 1)
                    out += QString::number(date.day());
                else if (piece.length == 2)
                    out += two(date.day());
                else
                    out += locale.dayName(date.dayOfWeek(),
                                          piece.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            case Piece::Month:
                if (piece.length == 1)
                    out += QString::number(date.month());
                else if (piece.length == 2)
                    out += two(date.month());
                else
                    out +=
                        locale.monthName(date.month(), piece.length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            case Piece::Minute:
                out += piece.length == 1 ? QString::number(time.minute()) : two(time.minute());
                break;
            case Piece::Year:
                // One or two y show the last two digits padded, so 2005 gives "05". Three or more
                // show the full year.
                out += piece.length <= 2 ? two(date.year() % 100) : QString::number(date.year());
                break;
            case Piece::Hour: {
                int hour = time.hour();
                // Twelve-hour clock applies when an AM/PM token is anywhere in the pattern: hour 0
                // shows as 12 and hour 13 as 1.
                if (twelveHour) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += piece.length == 1 ? QString::number(hour) : two(hour);
                break;
            }
            case Piece::Second:
                out += piece.length == 1 ? QString::number(time.second()) : two(time.second());
                break;
            case Piece::AmPm: {
                const bool pm = time.hour() >= 12;
                // The mark's case follows the first letter as written, so "am/pm" gives "pm" and
                // "AM/pm" gives "PM".
                const bool lowerCase = piece.text.at(0).isLower();
                QString mark = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lowerCase ? mark.toLower() : mark;
                break;
            }
        }
    }
    return out;
}

QString formatNamed(const QVariant& value, const QString& lowered)
{
    QDate date;
    QTime time;
    if (!readDateTime(value, &date, &time))
        return value.toString();
    const QLocale locale;
    // Short time is always 24-hour "HH:mm", not the regional form, and a date-only value shows
    // "00:00".
    if (lowered == "short time")
        return time.toString("HH:mm");
    if (lowered == "long time")
        return locale.toString(time, QLocale::LongFormat);
    // For a bare time, "general date" shows the time and the date formats show the value's text
    // unchanged.
    if (!date.isValid())
        return lowered == "general date" ? locale.toString(time, QLocale::LongFormat) : value.toString();
    if (lowered == "short date")
        return locale.toString(date, QLocale::ShortFormat);
    if (lowered == "long date" || lowered == "medium date")
        return locale.toString(date, QLocale::LongFormat);
    // general date: the date, and the time only when there is one
    QString text = locale.toString(date, QLocale::ShortFormat);
    // Midnight counts as no time, so a date-time at exactly 00:00:00 shows only its date.
    if (time != QTime(0, 0))
        text += ' ' + locale.toString(time, QLocale::LongFormat);
    return text;
}

int yearFromTyped(const QString& text)
{
    // One or two digits pivot at 30: "29" gives 2029, "30" gives 1930 and "5" gives 2005. Longer
    // text is taken as written.
    const int year = text.toInt();
    if (text.size() > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

QString DisplayFormat::PlainText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
        case QMetaType::QDate:
            return QLocale().toString(value.toDate(), QLocale::ShortFormat);
        case QMetaType::QTime:
            return QLocale().toString(value.toTime(), QLocale::LongFormat);
        case QMetaType::QDateTime:
            return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
        case QMetaType::Double:
            // Fifteen significant digits hide binary noise, so 0.1+0.2 shows "0.3". A whole double
            // such as 5551234567 shows without an exponent.
            return QString::number(value.toDouble(), 'g', 15);
        default:
            return value.toString();
    }
}

namespace {
// Ten digits and nothing else, blanks around allowed: the numbers the mask was made for. The digits
// fill the mask as they stand, so a leading zero is never lost as a number's would be.
QString formatPhone(const QVariant& value)
{
    // The value is read through PlainText, so a numeric variant is matched by its text. The match
    // uses the trimmed text, but a mismatch returns the untrimmed text.
    const QString stored = DisplayFormat::PlainText(value);
    const QString digits = stored.trimmed();
    static const QRegularExpression tenDigits(QStringLiteral("^[0-9]{10}$"));
    if (!tenDigits.match(digits).hasMatch())
        return stored;
    return QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
}
}  // namespace

QString DisplayFormat::Apply(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (format.isEmpty())
        return PlainText(value);
    // This is compared before trimming and lowering, so only the exact PhoneNumber text selects
    // the phone path.
    if (format == PhoneNumber)
        return formatPhone(value);
    const QString lowered = format.trimmed().toLower();
    if (isNamedFormat(lowered))
        return formatNamed(value, lowered);
    const QList<Piece>& pieces = parsed(format);
    // Any date or time token takes priority over digit placeholders, so a mixed pattern goes down
    // the date path, where the placeholders print as written.
    if (hasAny(pieces, {Piece::Day, Piece::Month, Piece::Minute, Piece::Year, Piece::Hour, Piece::Second, Piece::AmPm}))
        return formatDateTime(value, pieces);
    if (hasAny(pieces, {Piece::Digit}))
        return formatNumber(PlainText(value), pieces);
    return PlainText(value);
}

bool DisplayFormat::ReadsAsNumber(const QString& text)
{
    bool negative = false;
    QString digits;
    return integerDigits(text, &negative, &digits);
}

// Among named formats only those ending in "date" count, so "general date" is a date format and
// "short time" is not. For patterns only day, month and year pieces count, so "h:mm" returns
// false.
bool DisplayFormat::IsDateFormat(const QString& format)
{
    const QString lowered = format.trimmed().toLower();
    if (lowered.isEmpty())
        return false;
    if (isNamedFormat(lowered))
        return lowered.endsWith("date");
    return hasAny(parse(format), {Piece::Day, Piece::Month, Piece::Year});
}

QDate DisplayFormat::ReadDate(const QString& typed, const QString& format)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QDate();
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    // This matches three numbers separated by "/", "." or "-", with a two- or four-digit year
    // last.
    static const QRegularExpression parts(R"(^(\d{1,2})\s*[/.\-]\s*(\d{1,2})\s*[/.\-]\s*(\d{2}|\d{4})$)");
    const QRegularExpressionMatch m = parts.match(text);
    if (m.hasMatch()) {
        bool dayFirst = true;
        const QList<Piece> pieces = parse(format);
        // Whichever of day or month comes first in the pattern decides the order, and a pattern
        // with neither reads day first. "03/04/2024" under "mm/dd/yyyy" gives 4 March 2024.
        for (const Piece& piece : pieces) {
            if (piece.kind == Piece::Day)
                break;
            if (piece.kind == Piece::Month) {
                dayFirst = false;
                break;
            }
        }
        const int first = m.captured(1).toInt();
        const int second = m.captured(2).toInt();
        // An impossible day or month, such as 31/02, returns an invalid QDate at once without
        // trying the regional forms.
        return QDate(yearFromTyped(m.captured(3)), dayFirst ? second : first, dayFirst ? first : second);
    }
    const QLocale locale;
    // A text that fits neither form above is tried against the locale's short, then long, date
    // format.
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate date = locale.toDate(text, type);
        if (date.isValid())
            return date;
    }
    return QDate();
}
