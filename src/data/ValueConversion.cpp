/*
 * Converts values between the program's forms and the text and numbers a store keeps.
 * KindOfDeclaredType classes a column from its declared type. ToColumnValue fits a value to that
 * kind before it is written, parsing free-form dates and times through ParseDate and ParseTime and
 * throwing TypeMismatch when that fails. FromStoreText turns stored text back into QDate or QTime
 * for date and time columns. ToStoreValue gives dates, times and booleans their stored form, and
 * ToColumnValue also uses it for columns of no particular kind.
 */
#include "ValueConversion.h"

#include "DataError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace {

// "yyyy" contains "yy", so the second test keeps four-digit formats out.
bool hasTwoDigitYear(const QString& format)
{
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

QDate windowed(QDate date, const QString& format)
{
    // Qt reads "yy" as 19yy; people typing 3/9/26 mean 2026.
    if (date.isValid() && hasTwoDigitYear(format) && date.year() < 1930)
        return date.addYears(100);
    return date;
}

QStringList dateFormats(const QLocale& locale)
{
    QStringList formats;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString format = locale.dateFormat(type);
        formats.append(format);
        // A short format such as M/d/yy is also tried as M/d/yyyy, so a typed four-digit year
        // matches too.
        if (hasTwoDigitYear(format)) {
            QString fourDigits = format;
            fourDigits.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            formats.append(fourDigits);
        }
    }
    return formats;
}

}  // namespace

ColumnKind KindOfDeclaredType(const QString& declaredType)
{
    const QString type = declaredType.trimmed().toUpper();
    if (type.isEmpty())
        return ColumnKind::Other;
    // Exact DATE and TIME come first, and any other type is classed by substring in this order. So
    // VARCHAR(50) is Text and BIGINT is Integer, while DATETIME holds none of the substrings and
    // is Other.
    if (type == QLatin1String("DATE"))
        return ColumnKind::Date;
    if (type == QLatin1String("TIME"))
        return ColumnKind::Time;
    // SQLite's own affinity rules, in its order.
    if (type.contains(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return ColumnKind::Text;
    if (type.contains(QLatin1String("BLOB")))
        return ColumnKind::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return ColumnKind::Real;
    return ColumnKind::Other;
}

std::optional<QDate> ParseDate(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Tried in this order: ISO, then date-and-time text, then the locale's formats (system before
    // C), then fixed slash formats.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date;
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid())
            return dateTime.date();
    }
    for (const QLocale& locale : {QLocale::system(), QLocale::c()}) {
        for (const QString& format : dateFormats(locale)) {
            date = windowed(locale.toDate(text, format), format);
            if (date.isValid())
                return date;
        }
    }
    // Of the fixed formats, day-first comes before month-first. So 03/09/2026 reads as 3
    // September, while 09/13/2026 fails both day-first formats and reads as 13 September.
    for (const QString& format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"),
                                  QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy")}) {
        date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> ParseTime(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QStringList fixedFormats = {
        QStringLiteral("HH:mm:ss"),   QStringLiteral("H:mm:ss"),      QStringLiteral("HH:mm"),
        QStringLiteral("H:mm"),       QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("h:mm AP"),
        QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mmAP"),       QStringLiteral("h:mm:ssAP"),
        QStringLiteral("h AP"),       QStringLiteral("hh:mm:ss")};
    // Fixed 24-hour and AM/PM formats are tried first, then the locales, then the time part of a
    // date-and-time text.
    for (const QString& format : fixedFormats) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    for (const QLocale& locale : {QLocale::system(), QLocale::c()}) {
        for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
            const QTime time = locale.toTime(text, type);
            if (time.isValid())
                return time;
        }
    }
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss")}) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid())
            return dateTime.time();
    }
    return std::nullopt;
}

QVariant ToColumnValue(ColumnKind kind, const QVariant& value)
{
    // Null, invalid and empty text all store NULL, whatever the kind.
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.typeId();
    if (type == QMetaType::QString && value.toString().isEmpty())
        return QVariant();

    switch (kind) {
        case ColumnKind::Date: {
            // Dates are stored as ISO text. A date-time keeps only its date, and any other value
            // is parsed as text.
            if (type == QMetaType::QDate)
                return value.toDate().toString(Qt::ISODate);
            if (type == QMetaType::QDateTime)
                return value.toDateTime().date().toString(Qt::ISODate);
            const QString text = value.toString();
            if (const auto date = ParseDate(text))
                return date->toString(Qt::ISODate);
            throw DataError(DataErrors::TypeMismatch,
                            QCoreApplication::translate("ValueConversion", "'%1' is not a date.").arg(text));
        }
        case ColumnKind::Time: {
            // A time keeps whole seconds only, as HH:mm:ss.
            if (type == QMetaType::QTime)
                return value.toTime().toString(QStringLiteral("HH:mm:ss"));
            if (type == QMetaType::QDateTime)
                return value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
            const QString text = value.toString();
            if (const auto time = ParseTime(text))
                return time->toString(QStringLiteral("HH:mm:ss"));
            throw DataError(DataErrors::TypeMismatch,
                            QCoreApplication::translate("ValueConversion", "'%1' is not a time of day.").arg(text));
        }
        case ColumnKind::Integer: {
            if (type == QMetaType::Bool)
                return qlonglong(value.toBool() ? 1 : 0);
            // A double goes in only when it is whole: 3.0 gives 3, and 2.5 throws. Other types go
            // through their text, so " 42 " gives 42.
            if (type == QMetaType::Double || type == QMetaType::Float) {
                const double number = value.toDouble();
                if (number == double(qlonglong(number)))
                    return qlonglong(number);
            } else {
                bool ok = false;
                const qlonglong number = value.toString().trimmed().toLongLong(&ok);
                if (ok)
                    return number;
            }
            throw DataError(
                DataErrors::TypeMismatch,
                QCoreApplication::translate("ValueConversion", "'%1' is not a whole number.").arg(value.toString()));
        }
        case ColumnKind::Real: {
            if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int ||
                type == QMetaType::LongLong)
                return value.toDouble();
            bool ok = false;
            const double number = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return number;
            throw DataError(
                DataErrors::TypeMismatch,
                QCoreApplication::translate("ValueConversion", "'%1' is not a number.").arg(value.toString()));
        }
        case ColumnKind::Blob:
            return value.toByteArray();
        case ColumnKind::Text:
            if (type == QMetaType::QDate)
                return value.toDate().toString(Qt::ISODate);
            if (type == QMetaType::QTime)
                return value.toTime().toString(QStringLiteral("HH:mm:ss"));
            // Doubles go through NumberText, so a text column gets plain digits without an
            // exponent.
            if (type == QMetaType::Double || type == QMetaType::Float)
                return NumberText(value.toDouble());
            return value.toString();
        case ColumnKind::Other:
            break;
    }
    // Columns of no particular kind get ToStoreValue's conversion.
    return ToStoreValue(value);
}

QString NumberText(double number)
{
    // Infinity and NaN keep QString::number's spelling.
    if (!std::isfinite(number))
        return QString::number(number);
    if (number == 0)
        return QStringLiteral("0");  // and not "-0"
    // The shortest digits that read back as the number ("1.2345e+03"), then the point moved into place.
    char scientific[32];
    // std::to_chars without a precision writes the shortest digits that read back as the number.
    // For 1234.5 it writes 1.2345e+03, so digits becomes 12345 and point is 1 + 3 = 4; inserting
    // the point at 4 gives 1234.5.
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, number, std::chars_format::scientific);
    const QLatin1String text(scientific, written.ptr - scientific);
    const qsizetype e = text.indexOf(u'e');
    const bool negative = text.startsWith(u'-');
    QString digits = QString(text.mid(negative ? 1 : 0, e - (negative ? 1 : 0))).remove(u'.');
    const int point = 1 + text.mid(e + 1).toInt();
    // 0.001 gives 1e-03 and point 1 - 3 = -2, so zeros are put before the digit and the result is
    // 0.001 again. 1500 gives 1.5e+03 and point 4, past the two digits, so it is padded to 1500.
    if (point <= 0)
        digits = QStringLiteral("0.") + QString(-point, u'0') + digits;
    else if (point >= digits.size())
        digits += QString(point - digits.size(), u'0');
    else
        digits.insert(point, u'.');
    return negative ? u'-' + digits : digits;
}

QVariant FromStoreText(ColumnKind kind, const QString& text)
{
    if (kind == ColumnKind::Date) {
        // Only the first ten characters must be an ISO date, followed by nothing, a space or T. So
        // 2026-03-09 14:00:00 gives the date, while 2026-03-09x stays text.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid() && (text.size() == 10 || text[10] == u' ' || text[10] == u'T'))
            return date;
    } else if (kind == ColumnKind::Time) {
        // Text that no format reads, and text of any other kind, comes back unchanged as a
        // QString.
        for (const char* format : {"HH:mm:ss", "HH:mm", "HH:mm:ss.zzz"}) {
            const QTime time = QTime::fromString(text, QLatin1String(format));
            if (time.isValid())
                return time;
        }
    }
    return text;
}

QVariant ToStoreValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(Qt::ISODate);
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime:
            // Date-times are stored to the second, with a space between the date and the time.
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::Bool:
            return qlonglong(value.toBool() ? 1 : 0);
        default:
            return value;
    }
}
