/*
 * Finds one other contact that shares a new contact's e-mail address or phone number. The address
 * and each phone become OR-joined conditions with matching binds, and a single query fetches the
 * candidates. Each row is then checked exactly, with DuplicateFinder::PhoneKey folding phones the
 * same way on both sides, and the first row that holds up wins.
 */
#include "LookAlike.h"

#include "DuplicateFinder.h"
#include "SafetySql.h"

namespace LookAlike {

qint64 Find(Connection& connection, qint64 contactId, const QString& email, const QStringList& phones)
{
    QStringList conditions;
    // The first bind answers "ContactID" <> ?. Each condition appends its own binds after it, in
    // the order the OR joins them.
    QVariantList binds{contactId};
    const QString address = email.trimmed().toLower();
    if (address.contains(u'@') && !DuplicateFinder::IsRoleAddress(address)) {
        conditions.append(QStringLiteral("lower(trim(\"EmailName\")) = ?"));
        binds.append(address);
    }
    std::vector<std::string> keys;
    for (const QString& phone : phones) {
        const std::string key = DuplicateFinder::PhoneKey(phone);
        if (key.empty())
            continue;
        keys.push_back(key);
        // The last four digits, whatever stands between them, pick the few rows worth comparing.
        QString pattern = QStringLiteral("%");
        for (const char digit : key.substr(key.size() - 4)) {
            pattern += QLatin1Char(digit);
            pattern += QLatin1Char('%');
        }
        for (const char* column : {"WorkPhone", "HomePhone", "MobilePhone"}) {
            conditions.append(QStringLiteral("\"%1\" LIKE ?").arg(QLatin1String(column)));
            binds.append(pattern);
        }
    }
    // There is neither a searchable address nor a usable phone, so nothing is queried.
    if (conditions.isEmpty())
        return 0;
    const auto rows = SafetySql::Rows(
        connection,
        QStringLiteral("SELECT \"ContactID\", \"EmailName\", \"WorkPhone\", \"HomePhone\", \"MobilePhone\" FROM "
                       "\"Contacts\" WHERE \"ContactID\" <> ? AND (%1) ORDER BY \"ContactID\"")
            .arg(conditions.join(QStringLiteral(" OR "))),
        binds);
    // Rows come in key order, so when several match, the lowest key is returned.
    for (const QVariantList& row : rows) {
        if (!address.isEmpty() && row[1].toString().trimmed().toLower() == address &&
            !DuplicateFinder::IsRoleAddress(address))
            return row[0].toLongLong();
        for (int c = 2; c <= 4; ++c) {
            const std::string key = DuplicateFinder::PhoneKey(row[c].toString());
            if (!key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end())
                return row[0].toLongLong();
        }
    }
    return 0;
}

}  // namespace LookAlike
