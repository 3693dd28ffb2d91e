#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// What a column holds, from its declared type: dates and times are ISO text in the store and
// QDate/QTime for the program.
enum class ColumnKind : quint8 { Other, Text, Integer, Real, Date, Time, Blob };

ColumnKind KindOfDeclaredType(const QString& declaredType);

// Text typed by a user or handed in by a window: ISO, the system locale's and the C locale's short
// and long formats, "dd/MM/yyyy", "MM/dd/yyyy" (in that order of preference). Two-digit years
// fall in 1930..2029.
std::optional<QDate> ParseDate(const QString& text);
// ISO ("HH:mm:ss", "HH:mm"), the locales' formats, "h:mm AP", "h:mm:ss AP".
std::optional<QTime> ParseTime(const QString& text);

// A value given for a column of that kind, made ready for the store: null for null or empty text,
// "yyyy-MM-dd" for dates, "HH:mm:ss" for times, qlonglong for integers, double for reals, QString
// for text. Throws DataError TypeMismatch ("'31/02/2020' is not a date") when it does not fit.
QVariant ToColumnValue(ColumnKind kind, const QVariant& value);

// A number as a person writes it: the shortest digits that read back as the same number, never in
// exponent form ("1000000", "1234.5", "0.0000001"), so that a postal code or a phone number an old
// file keeps as a number comes through whole.
QString NumberText(double number);

// The value as the store keeps it: dates as "yyyy-MM-dd", times as "HH:mm:ss", date-times as
// "yyyy-MM-dd HH:mm:ss", booleans as 0/1; null stays null.
QVariant ToStoreValue(const QVariant& value);

// A value as the store holds it (text, qlonglong, double, QByteArray or null), given to the program:
// QDate for a date column holding an ISO date, QTime for a time column, the value itself otherwise.
QVariant FromStoreText(ColumnKind kind, const QString& text);
