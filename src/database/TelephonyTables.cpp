/*
 * Defines a phone-number index of the contacts and a table for calls from numbers that match no
 * contact, for both the file and the server. Each contact's non-blank work, home and mobile
 * numbers get one PhoneIndex row per kind. Triggers on Contacts keep these rows current, and a
 * backfill fills them once from the contacts already stored. Rows enter with E164 NULL, and
 * PhoneIndexUnread indexes exactly those rows. Every statement can be run again on a database that
 * already has the tables.
 */
#include "TelephonyTables.h"

namespace {

// One row per non-empty number of the contact `row` (NEW or c), in the file's dialect.
QString fileNumbersOf(const QString& row)
{
    // For row NEW, each part reads "SELECT NEW.ContactID, <kind>, NEW.WorkPhone WHERE
    // coalesce(trim(NEW.WorkPhone), '') <> ''", so a NULL or blank number yields no row. A SELECT
    // without FROM suits a trigger's NEW; for c, the caller inserts the FROM clause.
    QStringList parts;
    const QList<std::pair<int, QString>> kinds = {{TelephonyTables::Work, QStringLiteral("WorkPhone")},
                                                  {TelephonyTables::Home, QStringLiteral("HomePhone")},
                                                  {TelephonyTables::Mobile, QStringLiteral("MobilePhone")}};
    for (const auto& [kind, column] : kinds)
        parts.append(QStringLiteral("SELECT %1.ContactID, %2, %1.%3 WHERE coalesce(trim(%1.%3), '') <> ''")
                         .arg(row)
                         .arg(kind)
                         .arg(column));
    // The three parts are joined with UNION ALL, giving at most one row per kind and three per
    // contact.
    return parts.join(QStringLiteral(" UNION ALL "));
}

}  // namespace

namespace TelephonyTables {

// The key (ContactID, NumberKind) allows one number per kind; PhoneIndexByNumber serves lookups by
// E164.
QStringList FileStatements()
{
    // The triggers never name E164, so a new or changed number starts with it NULL. The update
    // trigger first deletes by OLD.ContactID, which also covers a changed ContactID and cleared
    // numbers, then inserts the new numbers. The closing INSERT OR IGNORE reads each number FROM
    // Contacts AS c and keeps rows already present, so on an existing file it adds only what is
    // missing. CREATE TRIGGER IF NOT EXISTS leaves a trigger that already exists unchanged.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS PhoneIndex (\n"
                       "    ContactID INTEGER NOT NULL,\n"
                       "    NumberKind INTEGER NOT NULL,\n"
                       "    TypedNumber TEXT NOT NULL,\n"
                       "    E164 TEXT,\n"
                       "    PRIMARY KEY (ContactID, NumberKind)\n)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS PhoneIndexByNumber ON PhoneIndex(E164)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS PhoneIndexUnread ON PhoneIndex(ContactID) WHERE E164 IS NULL"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS PhoneIndexRegion (Region TEXT NOT NULL)"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS PhoneIndexInsert AFTER INSERT ON Contacts BEGIN\n"
                       "    INSERT OR REPLACE INTO PhoneIndex (ContactID, NumberKind, TypedNumber) %1;\nEND")
            .arg(fileNumbersOf(QStringLiteral("NEW"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS PhoneIndexUpdate AFTER UPDATE OF WorkPhone, HomePhone, "
                       "MobilePhone, ContactID ON Contacts BEGIN\n"
                       "    DELETE FROM PhoneIndex WHERE ContactID = OLD.ContactID;\n"
                       "    INSERT OR REPLACE INTO PhoneIndex (ContactID, NumberKind, TypedNumber) %1;\nEND")
            .arg(fileNumbersOf(QStringLiteral("NEW"))),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS PhoneIndexDelete AFTER DELETE ON Contacts BEGIN\n"
                       "    DELETE FROM PhoneIndex WHERE ContactID = OLD.ContactID;\nEND"),
        QStringLiteral("INSERT OR IGNORE INTO PhoneIndex (ContactID, NumberKind, TypedNumber) SELECT * FROM (%1) AS n")
            .arg(fileNumbersOf(QStringLiteral("c"))
                     .replace(QStringLiteral(" WHERE "), QStringLiteral(" FROM Contacts AS c WHERE "))),
        QStringLiteral("CREATE TABLE IF NOT EXISTS UnknownCalls (\n"
                       "    CallID INTEGER PRIMARY KEY,\n"
                       "    CallDate DATE,\n"
                       "    CallTime TIME,\n"
                       "    Subject TEXT,\n"
                       "    Notes TEXT,\n"
                       "    CallerNumber TEXT,\n"
                       "    CallerName TEXT\n)"),
    };
}

QStringList ServerStatements()
{
    // One function serves all three events through TG_OP. Anything but an insert deletes the
    // contact's old rows. Anything but a delete inserts the new numbers as kinds 1, 2 and 3; on a
    // key clash it replaces TypedNumber and clears E164. RETURN NULL is ignored for an AFTER row
    // trigger. The trigger is dropped before it is created, so running the list again replaces it
    // instead of failing. The backfill skips rows already present.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"PhoneIndex\" (\n"
                       "    \"ContactID\" integer NOT NULL,\n"
                       "    \"NumberKind\" integer NOT NULL,\n"
                       "    \"TypedNumber\" text NOT NULL,\n"
                       "    \"E164\" text,\n"
                       "    PRIMARY KEY (\"ContactID\", \"NumberKind\")\n)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"PhoneIndexByNumber\" ON \"PhoneIndex\"(\"E164\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"PhoneIndexUnread\" ON \"PhoneIndex\"(\"ContactID\") "
                       "WHERE \"E164\" IS NULL"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"PhoneIndexRegion\" (\"Region\" text NOT NULL)"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION \"PhoneIndexRefresh\"() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
            "BEGIN\n"
            "    IF TG_OP <> 'INSERT' THEN\n"
            "        DELETE FROM \"PhoneIndex\" WHERE \"ContactID\" = OLD.\"ContactID\";\n"
            "    END IF;\n"
            "    IF TG_OP <> 'DELETE' THEN\n"
            "        INSERT INTO \"PhoneIndex\" (\"ContactID\", \"NumberKind\", \"TypedNumber\")\n"
            "        SELECT NEW.\"ContactID\", p.k, p.t FROM (VALUES (1, NEW.\"WorkPhone\"), (2, NEW.\"HomePhone\"),\n"
            "            (3, NEW.\"MobilePhone\")) AS p(k, t) WHERE coalesce(trim(p.t), '') <> ''\n"
            "        ON CONFLICT (\"ContactID\", \"NumberKind\") DO UPDATE SET \"TypedNumber\" = "
            "EXCLUDED.\"TypedNumber\", "
            "\"E164\" = NULL;\n"
            "    END IF;\n"
            "    RETURN NULL;\n"
            "END\n$body$"),
        QStringLiteral("DROP TRIGGER IF EXISTS \"PhoneIndexRefresh\" ON \"Contacts\""),
        QStringLiteral("CREATE TRIGGER \"PhoneIndexRefresh\" AFTER INSERT OR DELETE OR UPDATE OF \"WorkPhone\", "
                       "\"HomePhone\", \"MobilePhone\", \"ContactID\" ON \"Contacts\" FOR EACH ROW EXECUTE FUNCTION "
                       "\"PhoneIndexRefresh\"()"),
        QStringLiteral("INSERT INTO \"PhoneIndex\" (\"ContactID\", \"NumberKind\", \"TypedNumber\")\n"
                       "SELECT c.\"ContactID\", p.k, p.t FROM \"Contacts\" AS c, LATERAL (VALUES (1, c.\"WorkPhone\"), "
                       "(2, c.\"HomePhone\"), (3, c.\"MobilePhone\")) AS p(k, t) WHERE coalesce(trim(p.t), '') <> ''\n"
                       "ON CONFLICT DO NOTHING"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"UnknownCalls\" (\n"
                       "    \"CallID\" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,\n"
                       "    \"CallDate\" date,\n"
                       "    \"CallTime\" time,\n"
                       "    \"Subject\" text,\n"
                       "    \"Notes\" text,\n"
                       "    \"CallerNumber\" text,\n"
                       "    \"CallerName\" text\n)"),
    };
}

}  // namespace TelephonyTables
