#pragma once

#include "data/Connection.h"
#include "data/RowCursor.h"

#include <QString>

// Small helpers the telephony classes share.
namespace TelephonyText {

// A cell as text; a null as an empty text.
inline QString cellText(const RowCursor& rows, int column)
{
    RowCursor::CellType type{};
    const QByteArrayView bytes = rows.cell(column, &type);
    return type == RowCursor::CellType::Null ? QString() : QString::fromUtf8(bytes);
}

// A duration as the call log writes it: minutes (as many as there are) and two-digit seconds.
inline QString duration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Adds a row to the call log of `contactId`; its CallID.
inline qint64 insertCall(Connection& connection, qint64 contactId, const QString& date, const QString& time,
                         const QString& subject, const QString& notes)
{
    return connection.backend().insertRow(
        QStringLiteral("\"Calls\""),
        {QStringLiteral("\"ContactID\""), QStringLiteral("\"CallDate\""), QStringLiteral("\"CallTime\""),
         QStringLiteral("\"Subject\""), QStringLiteral("\"Notes\"")},
        {contactId, date, time, subject, notes});
}

// Runs `f` in one transaction of `connection`: all of its changes or, when it throws, none.
template <typename F>
void inTransaction(Connection& connection, F&& f)
{
    connection.executeNative(QStringLiteral("BEGIN"));
    try {
        f();
        connection.executeNative(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            connection.executeNative(QStringLiteral("ROLLBACK"));
        } catch (const DataError&) {
        }
        throw;
    }
}

}  // namespace TelephonyText
