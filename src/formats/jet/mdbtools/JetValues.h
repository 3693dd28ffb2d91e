#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

// Values as a Jet or ACE file stores them, decoded without the library: what the library gets
// wrong or does not know.
namespace JetValues {

// "Short Time", "Medium Time", "Long Time", or a format of hours and minutes without day or year.
bool IsTimeFormat(const QString& format);

// A stored date (days since 1899-12-30, the fraction the time of day) as QDate when it has no
// time, QTime when it has no day and the column shows times (or any time on 1899-12-30 for a
// column of no particular format), QDateTime otherwise; null out of Jet's range. `format` is the
// column's display format.
QVariant DateValue(double stored, const QString& format);

// A Date/Time Extended value (Access 2019 and later): 42 bytes of ASCII, the days since 0001-01-01,
// a colon, the seconds of the day, a point and the ten-millionths of a second, padded with NULs.
// QDate when it has no time of day, QDateTime otherwise; null when the bytes are no such value.
QVariant ExtendedDateTime(QByteArrayView bytes);

// A text of a Jet 4 or ACE file: UTF-16LE, or compressed Unicode (FF FE first).
QString Jet4Text(QByteArrayView bytes);

// A replication ID (16 bytes) as Access shows it: {8E39276A-BCA8-4AC4-891E-49911D8438DD}.
QString GuidText(QByteArrayView bytes);

// The value inside a calculated column's stored bytes (Access 2010 and later): a header of 16
// bytes, the value's length in 4, then the value. Empty when the bytes hold no such value.
QByteArrayView Calculated(QByteArrayView stored);

// A calculated Decimal value: its length in 2 bytes, the scale, a sign byte and the digits as a
// whole number of up to 16 bytes in an order of their own. Null when it does not fit.
QVariant CalculatedDecimal(QByteArrayView bytes);

}  // namespace JetValues
