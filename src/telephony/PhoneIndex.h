#pragma once

#include "data/Connection.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// Who a number belongs to. The store keeps every contact's typed numbers in PhoneIndex by itself
// (its triggers follow every save, import and delete); this class reads the numbers not yet read
// into E.164 and looks numbers up by that form through the table's index.
class PhoneIndex {
public:
    // A contact a number belongs to, with what the caller window shows of it.
    struct Caller {
        qint64 contactId = 0;
        int kind = 0;  // TelephonyTables::Kind of the number that matched
        QString firstName;
        QString lastName;
        QString company;
        QString contactType;
        QDate lastCallDate;
        QString lastCallSubject;
        int others = 0;  // further contacts with the same number
        QString fullName() const;
    };

    // Reads numbers in `region` (an ISO 3166 code); an index read with another region is read again.
    PhoneIndex(Connection& connection, const QString& region);

    const QString& region() const { return m_region; }

    // Reads up to `limit` numbers not yet read, in one transaction: how many it read (0: none left).
    int readUnread(int limit = 2000);
    // Reads every number not yet read.
    void readAll();

    // The contacts that have `number` (as typed or from a SIP address), the first first; numbers
    // saved a moment ago are read first, so a contact saved during the call is found.
    std::optional<Caller> find(const QString& number);
    // The keys alone, in key order.
    std::vector<qint64> contactsWith(const QString& e164);

private:
    void checkRegion();

    Connection& m_connection;
    QString m_region;
};
