/*
 * Translates between the Contacts table and the sync's field maps, and keeps the sync's own
 * tables: SyncState for named values and SyncItems for what was last seen of each card. Reads come
 * from joined queries and return fields as text keyed by column name, with dates in ISO form.
 * Writes bind values, and an empty field is stored as NULL. saveItem opens a transaction of its
 * own only when none is open, and resolve always opens one; the other writers run in whatever
 * transaction the caller has begun. The contact-type cache fills on first use and is dropped on
 * rollback.
 */
#include "SyncStore.h"

#include "SyncError.h"
#include "data/Backend.h"
#include "data/Connection.h"
#include "database/ContactUids.h"
#include "database/SyncTables.h"
#include "formats/ContactFields.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QUuid>

namespace {

// contactOf depends on this column order: the key, then ContactFields::columns() in order, then
// the type name, then the UID. The LEFT JOINs keep contacts without a type or UID, whose values
// come back NULL.
QString selectContacts()
{
    QStringList selected;
    for (const QString& column : ContactFields::columns())
        selected.append(QStringLiteral("c.") + column);
    return QStringLiteral(
               "SELECT c.ContactID, %1, t.ContactType, u.UID FROM (Contacts AS c LEFT JOIN [Contact Types] AS t ON "
               "t.ContactTypeID = c.ContactTypeID) LEFT JOIN ContactUIDs AS u ON u.ContactID = c.ContactID")
        .arg(selected.join(QStringLiteral(", ")));
}

LocalContact contactOf(const QSqlQuery& query)
{
    LocalContact contact;
    contact.id = query.value(0).toLongLong();
    const QStringList& columns = ContactFields::columns();
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = query.value(i + 1);
        // NULL and empty columns are left out of the map, so to the merge an absent field and an
        // empty one are the same.
        if (value.isNull())
            continue;
        QString text;
        // A date may arrive as a QDate or as text; of text only the first ten characters are read,
        // so a timestamp keeps its date part. An unreadable date is dropped.
        if (ContactFields::isDate(columns[i])) {
            const QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                                  : QDate::fromString(value.toString().left(10), Qt::ISODate);
            text = date.isValid() ? date.toString(Qt::ISODate) : QString();
        } else {
            text = value.toString();
        }
        if (!text.isEmpty())
            contact.fields.insert(columns[i], text);
    }
    const QString type = query.value(int(columns.size()) + 1).toString();
    if (!type.isEmpty())
        contact.fields.insert(ContactFields::ContactType, type);
    // Empty when the contact has no ContactUIDs row.
    contact.uid = query.value(int(columns.size()) + 2).toString();
    return contact;
}

// A NULL typed as a string, for text columns and for conflict values that are absent.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

}  // namespace

SyncStore::SyncStore(Connection& connection) : m_connection(connection) {}

void SyncStore::requireTables()
{
    if (!ContactUids::Present(m_connection) || !SyncTables::Present(m_connection))
        throw SyncError(SyncError::Kind::Settings,
                        QStringLiteral("The database cannot keep the sync's state: it lacks the tables ContactUIDs, "
                                       "SyncItems and SyncState, and this user may not create them."));
}

QString SyncStore::state(const QString& name)
{
    QSqlQuery query = m_connection.execute(QStringLiteral("SELECT StateValue FROM SyncState WHERE StateName = ?"), {name});
    // An unknown name reads as an empty string.
    return query.next() ? query.value(0).toString() : QString();
}

void SyncStore::setState(const QString& name, const QString& value)
{
    // Deleting first replaces any earlier value of the name rather than adding a second row.
    m_connection.execute(QStringLiteral("DELETE FROM SyncState WHERE StateName = ?"), {name});
    m_connection.execute(QStringLiteral("INSERT INTO SyncState (StateName, StateValue) VALUES (?, ?)"), {name, value});
}

QHash<QString, SyncItem> SyncStore::items()
{
    QHash<QString, SyncItem> items;
    // A contact deleted by a program that does not keep foreign keys leaves its key behind: gone all the same.
    QSqlQuery query = m_connection.execute(
        QStringLiteral("SELECT s.ItemHref, c.ContactID, s.ItemUID, s.ItemETag, s.BaseVersion, s.KeptProperties, s.ServerValues FROM "
                       "SyncItems AS s "
                       "LEFT JOIN Contacts AS c ON c.ContactID = s.ContactID"));
    while (query.next()) {
        SyncItem item;
        item.href = query.value(0).toString();
        // contactId stays empty when the joined contact is missing; SyncItem reads that as deleted
        // here.
        if (!query.value(1).isNull())
            item.contactId = query.value(1).toLongLong();
        item.uid = query.value(2).toString();
        item.etag = query.value(3).toString();
        // An empty or unreadable column gives an empty map (see fromJson).
        item.base = fromJson(query.value(4).toString());
        item.kept = query.value(5).toString().toUtf8();
        item.conflict = fromJson(query.value(6).toString());
        items.insert(item.href, item);
    }
    return items;
}

void SyncStore::saveItem(const SyncItem& item)
{
    // Its statements are one write (one wait for the disk), also where no transaction runs (a card
    // just sent).
    const bool own = !m_connection.backend().inTransaction();
    // When the caller already has a transaction open, the write joins it and a failure is left to
    // the caller to roll back.
    if (own)
        begin();
    try {
        m_connection.execute(QStringLiteral("DELETE FROM SyncItems WHERE ItemHref = ?"), {item.href});
        // Deleting by contact as well keeps at most one row per contact, so a contact saved under
        // a new href leaves no older row behind.
        if (item.contactId)
            m_connection.execute(QStringLiteral("DELETE FROM SyncItems WHERE ContactID = ?"), {*item.contactId});
        // A missing contact key is bound as a typed NULL, and an empty conflict map is stored as
        // NULL rather than as an empty JSON object.
        m_connection.execute(
            QStringLiteral("INSERT INTO SyncItems (ItemHref, ContactID, ItemUID, ItemETag, BaseVersion, KeptProperties, "
                           "ServerValues) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {item.href, item.contactId ? QVariant(*item.contactId) : QVariant(QMetaType::fromType<qlonglong>()),
             item.uid, item.etag, toJson(item.base), QString::fromUtf8(item.kept),
             item.conflict.isEmpty() ? nullText() : QVariant(toJson(item.conflict))});
        if (own)
            commit();
    } catch (...) {
        if (own)
            rollback();
        throw;
    }
}

void SyncStore::removeItem(const QString& href)
{
    m_connection.execute(QStringLiteral("DELETE FROM SyncItems WHERE ItemHref = ?"), {href});
}

void SyncStore::clearItems()
{
    m_connection.execute(QStringLiteral("DELETE FROM SyncItems"));
}

QHash<qint64, LocalContact> SyncStore::contacts()
{
    // UIDs are assigned first so that each contact read below has one.
    ContactUids::AssignMissing(m_connection);
    QHash<qint64, LocalContact> contacts;
    QSqlQuery query = m_connection.execute(selectContacts());
    while (query.next()) {
        LocalContact contact = contactOf(query);
        contacts.insert(contact.id, std::move(contact));
    }
    return contacts;
}

std::optional<LocalContact> SyncStore::contact(qint64 id)
{
    // nullopt when no contact has the key.
    QSqlQuery query = m_connection.execute(selectContacts() + QStringLiteral(" WHERE c.ContactID = ?"), {id});
    if (!query.next())
        return std::nullopt;
    return contactOf(query);
}

QVariant SyncStore::typeId(const QString& name)
{
    // No type name binds a NULL ContactTypeID.
    if (name.isEmpty())
        return QVariant(QMetaType::fromType<qlonglong>());
    if (!m_typesRead) {
        QSqlQuery query = m_connection.execute(QStringLiteral("SELECT ContactTypeID, ContactType FROM [Contact Types]"));
        while (query.next())
            m_types.insert(query.value(1).toString().toLower(), query.value(0).toLongLong());
        m_typesRead = true;
    }
    // Names match without regard to case, so "Work" reuses a type stored as "work".
    if (const auto it = m_types.constFind(name.toLower()); it != m_types.cend())
        return *it;
    // An unknown name is inserted and its key read back by name; max picks the newest when the
    // name is stored more than once.
    m_connection.execute(QStringLiteral("INSERT INTO [Contact Types] (ContactType) VALUES (?)"), {name});
    QSqlQuery query = m_connection.execute(
        QStringLiteral("SELECT max(ContactTypeID) FROM [Contact Types] WHERE ContactType = ?"), {name});
    if (!query.next())
        throw DataError(DataErrors::Store, QStringLiteral("The contact type \"%1\" could not be stored.").arg(name));
    m_types.insert(name.toLower(), query.value(0).toLongLong());
    return query.value(0).toLongLong();
}

void SyncStore::update(qint64 id, const SyncFields& fields)
{
    QStringList assignments;
    QVariantList binds;
    // Every column is assigned, so a field missing from `fields` clears its column to NULL;
    // `fields` must therefore hold the whole contact.
    for (const QString& column : ContactFields::columns()) {
        assignments.append(column + QStringLiteral(" = ?"));
        const QString value = fields.value(column);
        // Empty dates bind a NULL typed as a date, and others are parsed from ISO text.
        if (ContactFields::isDate(column))
            binds.append(value.isEmpty() ? QVariant(QMetaType::fromType<QDate>())
                                         : QVariant(QDate::fromString(value, Qt::ISODate)));
        else
            binds.append(value.isEmpty() ? nullText() : QVariant(value));
    }
    assignments.append(QStringLiteral("ContactTypeID = ?"));
    binds.append(typeId(fields.value(ContactFields::ContactType)));
    // Bound last because the key fills the WHERE clause's mark, after all the SET marks.
    binds.append(id);
    m_connection.execute(
        QStringLiteral("UPDATE Contacts SET %1 WHERE ContactID = ?").arg(assignments.join(QStringLiteral(", "))), binds);
}

qint64 SyncStore::create(const SyncFields& fields, const QString& cardUid)
{
    QString uid = cardUid;
    if (uid.isEmpty()) {
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } else {
        // A contact deleted by a program that does not keep foreign keys may have left its UID behind.
        m_connection.execute(QStringLiteral("DELETE FROM ContactUIDs WHERE UID = ? AND NOT EXISTS (SELECT 1 FROM "
                                            "Contacts AS c WHERE c.ContactID = ContactUIDs.ContactID)"),
                             {uid});
        // If the card's UID still belongs to an existing contact, the new contact gets a fresh
        // UUID instead, so the two do not share one.
        QSqlQuery taken = m_connection.execute(QStringLiteral("SELECT count(*) FROM ContactUIDs WHERE UID = ?"), {uid});
        if (taken.next() && taken.value(0).toInt() > 0)
            uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    for (const QString& column : ContactFields::columns()) {
        const QString value = fields.value(column);
        // Only non-empty fields are listed; ContactTypeID is always listed, NULL when there is no
        // type.
        if (value.isEmpty())
            continue;
        columns.append(column);
        marks.append(QStringLiteral("?"));
        binds.append(ContactFields::isDate(column) ? QVariant(QDate::fromString(value, Qt::ISODate)) : QVariant(value));
    }
    columns.append(QStringLiteral("ContactTypeID"));
    marks.append(QStringLiteral("?"));
    binds.append(typeId(fields.value(ContactFields::ContactType)));
    m_connection.execute(QStringLiteral("INSERT INTO Contacts (%1) VALUES (%2)")
                             .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                         binds);
    // Ties the UID to the contact just inserted, with a statement that depends on whether the
    // connection is to a server. The key is then read back by UID.
    m_connection.execute(ContactUids::KeepImportedStatement(m_connection.isServer()), {uid});
    QSqlQuery query = m_connection.execute(QStringLiteral("SELECT ContactID FROM ContactUIDs WHERE UID = ?"), {uid});
    if (!query.next())
        throw DataError(DataErrors::Store, QStringLiteral("The new contact's UID could not be stored."));
    return query.value(0).toLongLong();
}

void SyncStore::remove(qint64 id)
{
    m_connection.execute(QStringLiteral("DELETE FROM Contacts WHERE ContactID = ?"), {id});
}

void SyncStore::begin()
{
    m_connection.beginTransaction();
}

void SyncStore::commit()
{
    m_connection.commitTransaction();
}

void SyncStore::rollback()
{
    try {
        m_connection.rollbackTransaction();
    } catch (const DataError&) {
        // Already gone with a failed COMMIT.
    }
    // Types inserted in the rolled-back transaction are gone, so the cache is emptied and reread
    // on next use.
    m_typesRead = false;
    m_types.clear();
}

QList<SyncConflict> SyncStore::conflicts()
{
    QList<SyncConflict> conflicts;
    // Items without a conflict, or whose contact is gone, are skipped. The server's values come
    // from the item, and this book's from the contact as it is now.
    for (const SyncItem& item : items()) {
        if (item.conflict.isEmpty() || !item.contactId)
            continue;
        const std::optional<LocalContact> local = contact(*item.contactId);
        if (!local)
            continue;
        SyncConflict conflict;
        conflict.contactId = local->id;
        const QString first = local->fields.value(QStringLiteral("FirstName"));
        const QString last = local->fields.value(QStringLiteral("LastName"));
        // With first name "Ann" and an empty last name this gives "Ann"; with both empty, the
        // company name is used.
        conflict.name = (first + u' ' + last).trimmed();
        if (conflict.name.isEmpty())
            conflict.name = local->fields.value(QStringLiteral("CompanyName"));
        for (auto it = item.conflict.cbegin(); it != item.conflict.cend(); ++it)
            conflict.fields.insert(it.key(), {local->fields.value(it.key()), it.value()});
        conflicts.append(conflict);
    }
    // Sorted by key so the list keeps the same order from one call to the next.
    std::sort(conflicts.begin(), conflicts.end(),
              [](const SyncConflict& a, const SyncConflict& b) { return a.contactId < b.contactId; });
    return conflicts;
}

void SyncStore::resolve(qint64 contactId, const SyncFields& chosen)
{
    // The contact and its item are written together or not at all.
    begin();
    try {
        std::optional<LocalContact> local = contact(contactId);
        if (!local)
            throw DataError(DataErrors::NoCurrentRecord,
                            QStringLiteral("There is no contact with the key %1; it may have been deleted meanwhile.")
                                .arg(contactId));
        SyncItem found;
        bool known = false;
        // If more than one item names the contact, the last one read is used.
        for (const SyncItem& item : items()) {
            if (item.contactId == contactId) {
                found = item;
                known = true;
            }
        }
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
            // An empty choice removes the field, which update then stores as NULL.
            if (it.value().isEmpty())
                local->fields.remove(it.key());
            else
                local->fields.insert(it.key(), it.value());
            // Each chosen field leaves the item's conflict map, so once all are chosen
            // ServerValues is stored as NULL.
            found.conflict.remove(it.key());
        }
        update(contactId, local->fields);
        // A contact without an item only gets its fields updated.
        if (known)
            saveItem(found);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// Fields become one compact JSON object of strings, the form stored in BaseVersion and
// ServerValues.
QString SyncStore::toJson(const SyncFields& fields)
{
    QJsonObject object;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

SyncFields SyncStore::fromJson(const QString& json)
{
    SyncFields fields;
    // An empty column gives an empty map, and so does text that is not a JSON object, since the
    // object of an invalid document is empty.
    if (json.isEmpty())
        return fields;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.insert(it.key(), it.value().toString());
    return fields;
}
