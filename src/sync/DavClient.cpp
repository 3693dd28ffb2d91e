/*
 * Runs CardDAV requests one at a time and waits for each answer. send() builds and dispatches a
 * request; request() waits for it in a local event loop, follows redirects itself, and turns
 * cancellation, stalls, oversized bodies and certificate errors into SyncErrors. The higher calls
 * (discover, syncCollection, listAll, ctag, multiget) build their XML bodies here, go through
 * request() and hand the multistatus answers to DavXml. m_early holds one sync-collection REPORT
 * sent ahead by sendSyncCollection. The next request() with exactly the same verb, URL, body and
 * headers adopts that reply, and any other request drops it.
 */
#include "DavClient.h"

#include "SyncError.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

namespace {

// request() counts hops from 0 and throws once hop + 1 reaches this limit, so four redirects are
// followed and a fifth ends the request.
constexpr int kMaxRedirects = 5;

const QByteArray kXmlType = QByteArrayLiteral("application/xml; charset=utf-8");

// Declares the DAV:, CardDAV and calendarserver prefixes, so callers can pass fragments such as
// "<C:addressbook-home-set/>" or "<CS:getctag/>" as `properties`.
QByteArray propfindBody(const QByteArray& properties)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\" "
                             "xmlns:CS=\"http://calendarserver.org/ns/\"><D:prop>") +
           properties + QByteArrayLiteral("</D:prop></D:propfind>");
}

// Only trims surrounding whitespace; any quotes around the ETag stay as the server sent them.
QString unquoted(const QString& etag)
{
    return etag.trimmed();
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
                                                                     b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// The token is XML-escaped; an empty token gives an empty sync-token element, which under RFC 6578
// asks for the whole collection. Only getetag is requested, so card texts come later through
// multiget.
QByteArray syncCollectionBody(const QString& token)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<D:sync-collection xmlns:D=\"DAV:\"><D:sync-token>") +
           DavXml::escape(token).toUtf8() +
           QByteArrayLiteral("</D:sync-token><D:sync-level>1</D:sync-level>"
                             "<D:prop><D:getetag/></D:prop></D:sync-collection>");
}

// One shared header set, so the headers stored by sendSyncCollection compare equal to the ones
// syncCollection later passes to request().
const QHash<QByteArray, QByteArray> kDepthOne{{"Depth", "1"}};

}  // namespace

// The verb, URL, body and headers are kept beside the reply so request() can check that a call
// asks for exactly what was already sent.
struct DavClient::Early {
    QByteArray verb;
    QUrl url;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;
    std::unique_ptr<QNetworkReply> reply;
};

DavClient::DavClient(const QUrl& base, const QString& user, const QString& password)
    : m_base(base), m_user(user), m_password(password), m_network(std::make_unique<QNetworkAccessManager>())
{
    // Qt must not follow redirects by itself: request() follows them to cap their number, detect
    // loops and decide again for each hop whether credentials go along.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // An empty path becomes "/", so hrefs resolved against the base and the well-known path built
    // from it start from the root.
    if (m_base.path().isEmpty())
        m_base.setPath(QStringLiteral("/"));
}

DavClient::~DavClient() = default;

QNetworkReply* DavClient::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                               const QHash<QByteArray, QByteArray>& headers)
{
    QNetworkRequest request(url);
    // The transfer timeout ends an answer that sends nothing for m_timeoutMs; request() adds its
    // own deadline for answers that keep trickling.
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Telvarin"));
    // Basic credentials go only to the base's scheme, host and port, so a redirect to another host
    // never receives the password.
    if (!m_user.isEmpty() && sameOrigin(url, m_base))
        request.setRawHeader("Authorization", "Basic " + (m_user + u':' + m_password).toUtf8().toBase64());
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key(), it.value());
    // A body with no caller-given Content-Type is sent as UTF-8 XML; a request without a body gets
    // no Content-Type.
    if (!body.isEmpty() && !headers.contains("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, kXmlType);
    // Counts every request sent, including redirect hops and requests sent ahead.
    ++m_requests;
    return m_network->sendCustomRequest(request, verb, body);
}

void DavClient::sendSyncCollection(const QUrl& collection, const QString& token)
{
    const QByteArray body = syncCollectionBody(token);
    // Stores the request with the same body and kDepthOne that syncCollection will build for this
    // token, so its first request() call matches and takes this reply.
    m_early.reset(new Early{"REPORT", collection, body, kDepthOne,
                            std::unique_ptr<QNetworkReply>(send("REPORT", collection, body, kDepthOne))});
}

DavClient::Response DavClient::request(const QByteArray& verb, const QUrl& start, const QByteArray& body,
                                       const QHash<QByteArray, QByteArray>& headers)
{
    QUrl url = start;
    QList<QUrl> visited;
    for (int hop = 0;; ++hop) {
        if (m_cancel && m_cancel->load())
            throw SyncError(SyncError::Kind::Cancelled, QStringLiteral("The sync was cancelled."));
        std::unique_ptr<QNetworkReply> reply;
        // Only the first hop can adopt the early reply; a redirected hop always sends a new
        // request.
        if (m_early && hop == 0 && m_early->verb == verb && m_early->url == url && m_early->body == body &&
            m_early->headers == headers)
            reply = std::move(m_early->reply);  // sent ahead: its signals come as this loop runs
        else
            reply.reset(send(verb, url, body, headers));
        // Cleared whether or not it was used, so an early request that did not match is discarded
        // with its reply.
        m_early.reset();
        QEventLoop loop;
        QString failure;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Without ignoreSslErrors the reply then finishes with an error; the certificate texts
        // saved here are thrown in place of the generic connection message.
        QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&failure](const QList<QSslError>& errors) {
            QStringList texts;
            for (const QSslError& error : errors)
                texts.append(error.errorString());
            failure = QStringLiteral("The server's certificate was refused: %1").arg(texts.join(QStringLiteral("; ")));
        });
        // Received bytes are checked as they arrive, so an oversized body is aborted before it is
        // read. With the default 64 MB limit, m_maxBody >> 20 prints 64.
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
            if (received > m_maxBody) {
                failure = QStringLiteral("The server's answer to %1 %2 is larger than %3 MB; it was not read.")
                              .arg(QString::fromLatin1(verb), url.path())
                              .arg(m_maxBody >> 20);
                reply->abort();
            }
        });
        // Cancel is looked at every tenth of a second; the transfer timeout bounds a stalled answer,
        // this deadline one that trickles in forever.
        QTimer poll;
        int waited = 0;
        bool cancelled = false;
        // Ten times the transfer timeout: with the default 30000 ms the whole answer must finish
        // within 300000 ms, counted in 100 ms poll ticks.
        const int deadline = m_timeoutMs * 10;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            waited += 100;
            cancelled = m_cancel && m_cancel->load();
            if (cancelled || waited > deadline)
                reply->abort();
        });
        poll.start(100);
        // A reply adopted from m_early may already have finished; entering the loop then would
        // wait for a finished signal that has already been sent.
        if (!reply->isFinished())
            loop.exec();
        poll.stop();

        // An answer that came complete counts even when Cancel came with it: the caller records it.
        if (cancelled)
            throw SyncError(SyncError::Kind::Cancelled, QStringLiteral("The sync was cancelled."));
        Response response;
        // Status 0 means no HTTP answer arrived at all (connection refused, DNS failure, abort).
        response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        response.url = url;
        // Oversize and certificate failures are reported before the timeout or error checks,
        // because their abort also sets the reply's error.
        if (!failure.isEmpty())
            throw SyncError(SyncError::Kind::Network, failure);
        if (waited > deadline)
            throw SyncError(SyncError::Kind::Network,
                            QStringLiteral("The server %1 did not finish its answer within %2 seconds.")
                                .arg(url.host())
                                .arg(deadline / 1000));
        // An HTTP error status such as 404 also sets the reply's error but is returned as a
        // response; only failures without any status are thrown here.
        if (reply->error() != QNetworkReply::NoError && response.status == 0) {
            const QString why = reply->error() == QNetworkReply::OperationCanceledError ||
                                        reply->error() == QNetworkReply::TimeoutError
                                    ? QStringLiteral("it did not answer within %1 seconds").arg(m_timeoutMs / 1000.0)
                                    : reply->errorString();
            throw SyncError(SyncError::Kind::Network,
                            QStringLiteral("The server %1 cannot be reached: %2.").arg(url.host(), why));
        }
        response.body = reply->readAll();
        response.etag = reply->rawHeader("ETag");
        response.contentType = reply->rawHeader("Content-Type");
        // The body and headers are read before redirects are followed, but only the final hop's
        // response is returned.
        if (response.status == 301 || response.status == 302 || response.status == 303 || response.status == 307 ||
            response.status == 308) {
            const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            visited.append(url);
            // Three ways to stop: the hop limit, a Location already visited (A to B to A), or a
            // Location that cannot be parsed. An empty Location resolves to the current URL, which
            // is in `visited`, so it stops as well.
            if (hop + 1 >= kMaxRedirects || visited.contains(next) || !next.isValid())
                throw SyncError(SyncError::Kind::Network,
                                QStringLiteral("The server sends %1 round in a loop of redirections; no address book "
                                               "was reached.")
                                    .arg(start.toDisplayString()));
            url = next;
            continue;
        }
        return response;
    }
}

// Never returns: 401 and 403 become Login errors and every other status a Server error. `what` is
// the verb phrase placed after "could not" or "does not allow".
void DavClient::fail(const Response& response, const QString& what) const
{
    if (response.status == 401)
        throw SyncError(SyncError::Kind::Login,
                        QStringLiteral("The server %1 refused the login: check the user name and the password.")
                            .arg(response.url.host()));
    if (response.status == 403)
        throw SyncError(SyncError::Kind::Login, QStringLiteral("The server %1 does not allow %2 (HTTP 403).")
                                                    .arg(response.url.host(), what));
    throw SyncError(SyncError::Kind::Server, QStringLiteral("The server %1 could not %2 (HTTP %3).")
                                                 .arg(response.url.host(), what)
                                                 .arg(response.status));
}

DavMultiStatus DavClient::multiStatus(const QByteArray& verb, const QUrl& url, int depth, const QByteArray& body)
{
    // Any status other than 207 Multi-Status throws through fail(), so callers receive only parsed
    // multistatus documents.
    const Response response = request(verb, url, body, {{"Depth", QByteArray::number(depth)}});
    if (response.status != 207)
        fail(response, QStringLiteral("list %1").arg(url.path()));
    return DavXml::parseMultiStatus(response.body);
}

QUrl DavClient::discover()
{
    // A 401 throws at once so wrong credentials are not hidden by the fallbacks below; other
    // failures only mean this URL is not an address book.
    auto isAddressBook = [this](const QUrl& url) {
        const Response response = request("PROPFIND", url, propfindBody("<D:resourcetype/>"), {{"Depth", "0"}});
        if (response.status == 401)
            fail(response, QString());
        if (response.status != 207)
            return false;
        const DavMultiStatus status = DavXml::parseMultiStatus(response.body);
        return !status.responses.isEmpty() && status.responses.first().isAddressBook;
    };
    if (isAddressBook(m_base))
        return m_base;

    // Returns the first response's href value for `name`, resolved against the URL that finally
    // answered, so a relative href after a redirect (as /.well-known usually gives) points to the
    // right host.
    auto hrefProperty = [this](const QUrl& url, const QByteArray& property, const QString& name) -> QUrl {
        const Response response = request("PROPFIND", url, propfindBody(property), {{"Depth", "0"}});
        if (response.status != 207)
            return QUrl();
        const DavMultiStatus status = DavXml::parseMultiStatus(response.body);
        for (const DavResponse& each : status.responses)
            if (const QString href = each.properties.value(name); !href.isEmpty())
                return response.url.resolved(QUrl(href));
        return QUrl();
    };
    QUrl principal = hrefProperty(m_base, "<D:current-user-principal/>", QStringLiteral("current-user-principal"));
    // Keeps the base's scheme, host and port but replaces its whole path.
    if (principal.isEmpty()) {
        QUrl wellKnown = m_base;
        wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
        principal = hrefProperty(wellKnown, "<D:current-user-principal/>", QStringLiteral("current-user-principal"));
    }
    if (principal.isEmpty())
        principal = m_base;
    QUrl home = hrefProperty(principal, "<C:addressbook-home-set/>", QStringLiteral("addressbook-home-set"));
    if (home.isEmpty())
        home = principal;
    // Unlike the probes above, this listing throws on any non-207 answer. The address book found
    // is the first child flagged addressbook, in the server's order.
    const DavMultiStatus listing = multiStatus("PROPFIND", home, 1, propfindBody("<D:resourcetype/>"));
    for (const DavResponse& each : listing.responses)
        if (each.isAddressBook)
            return home.resolved(QUrl(each.href));
    throw SyncError(SyncError::Kind::Settings,
                    QStringLiteral("No address book was found at %1. Give the address book's own address in the "
                                   "sync settings.")
                        .arg(m_base.toDisplayString()));
}

std::optional<DavClient::Listing> DavClient::syncCollection(const QUrl& collection, const QString& start)
{
    Listing listing;
    listing.full = start.isEmpty();
    QString token = start;
    // Each round continues from the token of a truncated (507) answer; changed and removed
    // accumulate over all rounds, and 1000 rounds without completion throw.
    for (int round = 0; round < 1000; ++round) {
        const Response response = request("REPORT", collection, syncCollectionBody(token), kDepthOne);
        // 403 or 409 carrying valid-sync-token means the server no longer knows the token, so the
        // caller starts a full listing.
        if (response.status == 403 || response.status == 409) {
            if (DavXml::errorConditions(response.body).contains(QStringLiteral("valid-sync-token")))
                return std::nullopt;
            // A plain 403 on a delta is a permission refusal and throws; on a first sync (empty
            // start) it falls through and returns std::nullopt like any other non-207.
            if (response.status == 403 && !start.isEmpty())
                fail(response, QStringLiteral("list the address book"));
        }
        if (response.status == 401)
            fail(response, QString());
        if (response.status != 207)
            return std::nullopt;  // no sync-collection here: the caller lists with PROPFIND
        const DavMultiStatus status = DavXml::parseMultiStatus(response.body);
        bool truncated = false;
        for (const DavResponse& each : status.responses) {
            if (each.status == 507) {
                truncated = true;  // the rest comes from the new token
                continue;
            }
            if (each.status == 404) {
                listing.removed.append(normalHref(each.href));
                continue;
            }
            // A directory-like href with an ETag is still taken as a card.
            if (each.href.endsWith(u'/') && !each.properties.contains(QStringLiteral("getetag")))
                continue;  // the collection itself
            listing.changed.append({normalHref(each.href), unquoted(each.properties.value(QStringLiteral("getetag"))), {}, 200});
        }
        // The token closes every round, and without it neither the next round nor the next sync
        // could continue.
        if (status.syncToken.isEmpty())
            throw SyncError(SyncError::Kind::Server,
                            QStringLiteral("The server's sync-collection answer holds no sync-token."));
        listing.syncToken = status.syncToken;
        if (!truncated)
            return listing;
        // A truncated answer's token is the starting point for the next round.
        token = status.syncToken;
    }
    throw SyncError(SyncError::Kind::Server, QStringLiteral("The server's listing does not come to an end."));
}

DavClient::Listing DavClient::listAll(const QUrl& collection)
{
    const DavMultiStatus status =
        multiStatus("PROPFIND", collection, 1, propfindBody("<D:getetag/><D:resourcetype/>"));
    Listing listing;
    for (const DavResponse& each : status.responses) {
        // Skips the collection itself and responses with a non-2xx status; every remaining one is
        // listed with status 200 and no data.
        if (each.isCollection || each.status / 100 != 2)
            continue;
        listing.changed.append({normalHref(each.href), unquoted(each.properties.value(QStringLiteral("getetag"))), {}, 200});
    }
    return listing;
}

QString DavClient::ctag(const QUrl& collection)
{
    const Response response = request("PROPFIND", collection, propfindBody("<CS:getctag/>"), {{"Depth", "0"}});
    // Any non-207 answer, or a multistatus without responses, yields an empty CTag rather than an
    // error.
    if (response.status != 207)
        return QString();
    const DavMultiStatus status = DavXml::parseMultiStatus(response.body);
    return status.responses.isEmpty() ? QString() : status.responses.first().properties.value(QStringLiteral("getctag"));
}

QList<DavClient::Entry> DavClient::multiget(const QUrl& collection, const QStringList& hrefs)
{
    QByteArray body = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<C:addressbook-multiget xmlns:D=\"DAV:\" "
                                        "xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                                        "<D:prop><D:getetag/><C:address-data/></D:prop>");
    // Each href is XML-escaped and sent as given; the answer carries every response's own status,
    // so a 404 reaches the caller as an entry.
    for (const QString& href : hrefs)
        body += QByteArrayLiteral("<D:href>") + DavXml::escape(href).toUtf8() + QByteArrayLiteral("</D:href>");
    body += QByteArrayLiteral("</C:addressbook-multiget>");
    const DavMultiStatus status = multiStatus("REPORT", collection, 1, body);
    QList<Entry> entries;
    for (const DavResponse& each : status.responses)
        entries.append({normalHref(each.href), unquoted(each.properties.value(QStringLiteral("getetag"))),
                        each.properties.value(QStringLiteral("address-data")).toUtf8(), each.status});
    return entries;
}
