#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Another contact with the same e-mail address or phone number (however typed) as a new one: what a
// save asks about before a duplicate is made. Role addresses (info@ …) are no match.
namespace LookAlike {

// The key of the first such contact other than `contactId`; 0 when there is none.
qint64 Find(Connection& connection, qint64 contactId, const QString& email, const QStringList& phones);

}  // namespace LookAlike
