#pragma once

#include "DavXml.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// A CardDAV client over Qt's network classes, one request at a time, waiting in a local event loop
// (it lives on the sync's own thread). Every request is bounded: an answer that stalls for longer
// than the timeout, more than a few redirects, a body larger than the limit end it with a
// SyncError naming the cause. HTTPS uses the system's certificates; a certificate error ends the
// request with the error shown, never ignored. The password goes only to the host it was given for.
class DavClient {
public:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray etag;  // the ETag header, as sent (quotes included)
        QUrl url;         // where the answer came from after redirects
        QByteArray contentType;
    };

    // One card of a listing or a multiget: its href (as the server writes it), ETag and, from a
    // multiget, its text.
    struct Entry {
        QString href;
        QString etag;
        QByteArray data;
        int status = 200;
    };

    struct Listing {
        QList<Entry> changed;  // every card of a full listing; the new or changed ones of a delta
        QStringList removed;   // hrefs a delta reports gone
        QString syncToken;
        bool full = true;
    };

    DavClient(const QUrl& base, const QString& user, const QString& password);
    ~DavClient();

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // A set flag aborts the request in flight (SyncError Cancelled).
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }
    // Larger answers are refused (a card, a listing).
    void setMaxBody(qint64 bytes) { m_maxBody = bytes; }
    int requests() const { return m_requests; }

    Response request(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                     const QHash<QByteArray, QByteArray>& headers = {});

    // The address book: `m_base` itself when it is one, else found through /.well-known/carddav,
    // current-user-principal and addressbook-home-set (the first address book of the home).
    QUrl discover();
    // RFC 6578 sync-collection from `token` (empty: everything). std::nullopt when the server does
    // not do sync-collection, or no longer knows the token (403 valid-sync-token): the caller asks
    // for a full listing. A 507 (truncated) answer is continued from its token until complete.
    std::optional<Listing> syncCollection(const QUrl& collection, const QString& token);
    // Sends syncCollection's first request now, so that the server works on it while the caller
    // reads what it needs; the syncCollection() that follows takes its answer.
    void sendSyncCollection(const QUrl& collection, const QString& token);
    // Every card's href and ETag (PROPFIND depth 1), for servers without sync-collection.
    Listing listAll(const QUrl& collection);
    // The collection's CTag (empty when the server has none).
    QString ctag(const QUrl& collection);
    // The cards of `hrefs` with their text, in one addressbook-multiget; a card the server no longer
    // has comes back with status 404.
    QList<Entry> multiget(const QUrl& collection, const QStringList& hrefs);

    QUrl resolve(const QString& href) const { return m_base.resolved(QUrl(href)); }
    // An href as the lists give it (a path, percent-encoded), whichever form the server wrote.
    QString normalHref(const QString& href) const { return resolve(href).path(QUrl::FullyEncoded); }

private:
    struct Early;
    QNetworkReply* send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                        const QHash<QByteArray, QByteArray>& headers);
    DavMultiStatus multiStatus(const QByteArray& verb, const QUrl& url, int depth, const QByteArray& body);
    [[noreturn]] void fail(const Response& response, const QString& what) const;

    QUrl m_base;
    QString m_user;
    QString m_password;
    std::unique_ptr<QNetworkAccessManager> m_network;
    const std::atomic_bool* m_cancel = nullptr;
    int m_timeoutMs = 30000;
    qint64 m_maxBody = 64LL << 20;
    int m_requests = 0;
    std::unique_ptr<Early> m_early;  // a request sent ahead of its call
};
