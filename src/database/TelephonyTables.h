#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The tables the softphone link keeps beside Contacts and Calls, which keep their columns:
//  - PhoneIndex: every contact's work, home and mobile number as typed, and, once the telephony
//    library has read it, in E.164 ("" for a text that is no number; null while not yet read).
//    The store's own triggers keep the typed numbers in step with every insert, update and delete of
//    a contact, whoever makes it (the windows, an import, the command line, another desk), so the
//    index can never miss a change; only the reading into E.164 is left to the program.
//  - PhoneIndexRegion: the default region the numbers were read with.
//  - UnknownCalls: calls from and to numbers that belong to no contact, until someone files them.
namespace TelephonyTables {

inline const QString IndexTable = QStringLiteral("PhoneIndex");
inline const QString UnknownCallsTable = QStringLiteral("UnknownCalls");

// Kind of a number in PhoneIndex.
enum Kind { Work = 1, Home = 2, Mobile = 3 };

// The statements that make the tables and triggers and fill the index with the numbers already
// there, as a new database gets them and as an older one gets them when opened.
QStringList FileStatements();
QStringList ServerStatements();

}  // namespace TelephonyTables
