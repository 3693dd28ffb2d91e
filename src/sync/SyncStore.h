#pragma once

#include "SyncCard.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

class Connection;

// What the server holds of one card, as last seen: see SyncTables.
struct SyncItem {
    QString href;
    std::optional<qint64> contactId;  // none: the contact was deleted here
    QString uid;                      // the card's UID
    QString etag;
    SyncFields base;    // the card's fields at `etag`
    QByteArray kept;    // the card's properties without a field of their own, and those with one (SyncCard)
    SyncFields conflict;  // field → the server's value, for fields waiting for the person's choice
};

struct LocalContact {
    qint64 id = 0;
    QString uid;
    SyncFields fields;
};

// A contact whose fields were changed differently on both sides, with both values.
struct SyncConflict {
    qint64 contactId = 0;
    QString name;  // "First Last", else the company
    QMap<QString, QPair<QString, QString>> fields;  // field → (this book's value, the server's value)
};

// The sync's reading and writing of the local book and of its own tables, through the data
// layer on the sync's own connection: statements in Jet SQL, values bound. Throws DataError.
class SyncStore {
public:
    explicit SyncStore(Connection& connection);

    // Throws SyncError (Settings) when the database lacks the tables the sync needs.
    void requireTables();

    QString state(const QString& name);
    void setState(const QString& name, const QString& value);

    QHash<QString, SyncItem> items();  // by href
    void saveItem(const SyncItem& item);
    void removeItem(const QString& href);
    void clearItems();

    // Every contact, each with its UID (given one first where it had none).
    QHash<qint64, LocalContact> contacts();
    std::optional<LocalContact> contact(qint64 id);
    // Stores a new contact with the card's UID (a new one when another contact has it); its key.
    qint64 create(const SyncFields& fields, const QString& uid);
    void update(qint64 id, const SyncFields& fields);
    void remove(qint64 id);

    void begin();
    void commit();
    void rollback();

    QList<SyncConflict> conflicts();
    // The person's choice: `chosen` holds the value kept for each conflicting field (this book's,
    // the server's, or another); the contact takes them and the next sync sends it.
    void resolve(qint64 contactId, const SyncFields& chosen);

    static QString toJson(const SyncFields& fields);
    static SyncFields fromJson(const QString& json);

private:
    QVariant typeId(const QString& name);

    Connection& m_connection;
    QHash<QString, qint64> m_types;  // lower-cased name → key
    bool m_typesRead = false;
};
