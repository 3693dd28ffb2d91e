#pragma once

#include "DavClient.h"
#include "SyncStore.h"

#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>

class Connection;

// What a sync did.
struct SyncCounts {
    int sent = 0;          // cards uploaded (new or changed)
    int received = 0;      // contacts created or changed here from the server
    int merged = 0;        // contacts changed on both sides and merged field by field
    int conflicts = 0;     // contacts waiting for the person to choose between two values
    int deletedHere = 0;   // contacts deleted here because they were deleted on the server
    int deletedThere = 0;  // cards deleted on the server because they were deleted here
    int requests = 0;
    QStringList problems;  // cards passed over, each with why; the sync goes on without them
};

struct SyncOptions {
    QUrl url;  // the address book, or the server to find it on
    QString user;
    QString password;
    int timeoutMs = 30000;
    int batch = 100;  // cards per addressbook-multiget
    qint64 maxCardBytes = 5LL << 20;
    // When the server suddenly lists nothing while this book holds synced contacts.
    enum class EmptyServer { Ask, DeleteHere, SendAgain } emptyServer = EmptyServer::Ask;
};

// Two-way sync of the contacts with one CardDAV address book (RFC 6352, 6578). In order: the
// server's changes are listed (sync-collection from the stored token, else the whole listing
// against the stored ETags) and downloaded (addressbook-multiget in batches); each is merged with
// the contact here against the last synced version and stored, all in one transaction; then what
// changed here goes up (PUT If-Match, new cards PUT If-None-Match: *, deletions DELETE If-Match; a
// 412 means fetch, merge, try again). Conflicts are kept, never decided: the contact here keeps its
// value, the server its own, until the person chooses (SyncStore::resolve). A contact deleted on
// one side and edited on the other stays, edited. Calls never leave this book.
//
// Runs on the thread of `connection` (its own, for a window); the network is used from there too.
class SyncEngine {
public:
    SyncEngine(Connection& connection, SyncOptions options);

    void setCancelFlag(const std::atomic_bool* cancel);
    // Called with the counts so far and what is being done.
    void setProgress(std::function<void(const SyncCounts&, const QString&)> progress) { m_progress = std::move(progress); }

    // Throws SyncError (the sync stopped; what was done before is recorded and consistent) and DataError.
    SyncCounts run();

    const QUrl& collection() const { return m_collection; }

private:
    bool round();
    void applyRemote(const QString& href, const QString& etag, const SyncCard& card);
    void removedRemote(const QString& href);
    void upload(SyncItem item, bool isNew);
    void deleteRemote(const SyncItem& item);
    std::optional<DavClient::Entry> fetch(const QString& href);
    SyncFields serverVersion(const SyncItem& item, const SyncFields& local) const;
    void report(const QString& phase);
    bool hasItemFor(qint64 contactId) const;

    Connection& m_connection;
    SyncOptions m_options;
    SyncStore m_store;
    DavClient m_client;
    QUrl m_collection;
    SyncCounts m_counts;
    QHash<QString, SyncItem> m_items;
    QHash<qint64, LocalContact> m_local;
    QHash<QString, qint64> m_localByUid;
    QHash<qint64, QString> m_hrefOfContact;
    const std::atomic_bool* m_cancel = nullptr;
    std::function<void(const SyncCounts&, const QString&)> m_progress;
    bool m_failedDownloads = false;
};
