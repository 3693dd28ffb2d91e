#pragma once

#include "data/Connection.h"

#include <QString>
#include <vector>

// Calls of numbers no contact had when they were logged, kept until someone files them with a
// contact. Filing moves the call into that contact's log: one transaction, so it is never in both
// places nor in none.
namespace UnknownCalls {

struct Entry {
    qint64 callId = 0;
    QString date;  // yyyy-MM-dd
    QString time;  // HH:mm:ss
    QString subject;
    QString notes;
    QString number;
    QString name;
};

// The latest calls first.
std::vector<Entry> latest(Connection& connection, int limit = 500);
// Moves the call into the log of `contactId`; the new row's CallID. Throws DataError.
qint64 attach(Connection& connection, qint64 callId, qint64 contactId);
void remove(Connection& connection, qint64 callId);

}  // namespace UnknownCalls
