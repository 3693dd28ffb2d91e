// The sync against servers that answer badly: every case ends with a clear message, in bounded
// time, and this book's contacts exactly as they were.
#include "support/TestEnvironment.h"

#include "database/Access1.h"
#include "data/Connection.h"
#include "sync/SyncEngine.h"
#include "sync/SyncError.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <functional>

namespace {

// A web server of a few lines on 127.0.0.1: each request read whole, answered by `answer` (an
// empty answer: never answered), the connection closed.
class FakeServer : public QObject {
public:
    using Answer = std::function<QByteArray(const QByteArray& verb, const QByteArray& path, const QByteArray& body)>;

    // Listens on a system-chosen free port; each accepted socket is made a child of this object,
    // so it lives as long as the server, and each readyRead feeds read().
    explicit FakeServer(Answer answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // The verb of every complete request, in arrival order; tests clear it between syncs to see
    // which requests one run makes.
    QByteArrayList verbs;

private:
    // Collects bytes per socket until the head ends at the blank line and Content-Length further
    // bytes have arrived, then hands verb, path and body to the answer function. Example: with
    // "Content-Length: 12" and the blank line starting at offset 100, it waits until the buffer
    // holds 116 bytes. The buffer is cleared after each request.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        // Without a Content-Length header the body is taken as empty; the name is matched
        // case-insensitively, and 15 is the length of "content-length:".
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        // The request line is split on spaces: element 0 is the verb, element 1 the path; value()
        // gives an empty array for a missing element.
        const QList<QByteArray> first = head.left(head.indexOf('\r')).split(' ');
        const QByteArray body = buffer.mid(end + 4, length);
        buffer.clear();
        verbs.append(first.value(0));
        const QByteArray answer = m_answer(first.value(0), first.value(1), body);
        // Nothing is written and the socket stays open, so the client only stops on its own
        // timeout.
        if (answer.isEmpty())
            return;  // a server that never answers
        socket->write(answer);
        // Closing after each answer matches the Connection: close header that http() writes.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Answer m_answer;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// A whole HTTP/1.1 response with a fixed reason phrase, a Content-Length taken from body and
// Connection: close; `headers` must be complete CRLF-terminated lines, placed before the blank
// line.
QByteArray http(int status, const QByteArray& body, const QByteArray& headers = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// Wraps response elements in a 207 multistatus with DAV as the default namespace and C bound to
// CardDAV; a non-empty token is appended as <sync-token>.
QByteArray multistatus(const QByteArray& responses, const QByteArray& token = {})
{
    return http(207, "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">" +
                         responses + (token.isEmpty() ? QByteArray() : "<sync-token>" + token + "</sync-token>") +
                         "</multistatus>",
                "Content-Type: application/xml\r\n");
}

// One <response> with a 200 propstat; an empty etag or card leaves that property out, and the card
// is HTML-escaped so vCard text can sit inside address-data.
QByteArray entry(const QByteArray& href, const QByteArray& etag, const QByteArray& card = {})
{
    return "<response><href>" + href + "</href><propstat><prop>" +
           (etag.isEmpty() ? QByteArray() : "<getetag>" + etag + "</getetag>") +
           (card.isEmpty() ? QByteArray() : "<C:address-data>" + QString::fromUtf8(card).toHtmlEscaped().toUtf8() + "</C:address-data>") +
           "</prop><status>HTTP/1.1 200 OK</status></propstat></response>";
}

const QByteArray kBook = "/book/";
const QByteArray kCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bo-1\r\nN:Berg;Bo;;;\r\nFN:Bo Berg\r\nEND:VCARD\r\n";

// A well-behaved address book holding one card, with `change` answering first where it wants to.
FakeServer::Answer addressBook(std::function<QByteArray(const QByteArray&, const QByteArray&, const QByteArray&)> change)
{
    // The hrefs the client PUT are kept in shared state, so every copy of the returned function
    // sees them and later listings include them.
    auto stored = std::make_shared<QByteArrayList>();
    return [change, stored](const QByteArray& verb, const QByteArray& path, const QByteArray& body) -> QByteArray {
        // `change` answers first: any non-null result, even an empty one, is returned as is, while
        // a null QByteArray falls through to the normal behaviour below.
        if (QByteArray answer = change(verb, path, body); !answer.isNull())
            return answer;
        // A PROPFIND asking for resourcetype but not getetag is answered as a query about the book
        // itself, marked as an address book collection.
        if (verb == "PROPFIND" && body.contains("resourcetype") && !body.contains("getetag"))
            return multistatus("<response><href>" + path + "</href><propstat><prop><resourcetype><collection/>"
                               "<C:addressbook/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>"
                               "</response>");
        // The listing always holds bo.vcf with ETag "1" plus every stored href with ETag "new",
        // and carries token-1.
        if (verb == "REPORT" && body.contains("sync-collection")) {
            QByteArray listed = entry(kBook + "bo.vcf", "\"1\"");
            for (const QByteArray& href : std::as_const(*stored))
                listed += entry(href, "\"new\"");
            return multistatus(listed, "token-1");
        }
        // Whatever hrefs were asked for, the multiget returns bo.vcf with kCard.
        if (verb == "REPORT" && body.contains("addressbook-multiget"))
            return multistatus(entry(kBook + "bo.vcf", "\"1\"", kCard));
        if (verb == "PUT") {
            stored->append(path);
            return http(201, {}, "ETag: \"new\"\r\n");
        }
        // Anything else, GET included, gets 404.
        return http(404, {});
    };
}

}  // namespace

class TestDavHostile : public QObject {
    Q_OBJECT

private slots:
    // Each row names a misbehaviour selected by `server`, the outcome expected and a piece of text
    // the message must contain.
    void hostile_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("kind");  // SyncError::Kind, or -1: the sync ends, the card passed over with a message
        QTest::addColumn<QString>("message");

        QTest::newRow("malformed XML") << "malformed" << int(SyncError::Kind::Server) << "no valid WebDAV document";
        QTest::newRow("no multistatus") << "html" << int(SyncError::Kind::Server) << "no WebDAV multistatus";
        QTest::newRow("a card that is no vCard") << "notvcard" << -1 << "is no vCard";
        QTest::newRow("an ETag missing") << "noetag" << -1 << "without an ETag";
        QTest::newRow("a 10 MB card") << "huge" << -1 << "larger than 5 MB";
        QTest::newRow("a redirect loop") << "loop" << int(SyncError::Kind::Network) << "loop of redirections";
        QTest::newRow("a server that never answers") << "slow" << int(SyncError::Kind::Network) << "did not answer";
        QTest::newRow("a refused login") << "login" << int(SyncError::Kind::Login) << "refused the login";
        QTest::newRow("no server at all") << "none" << int(SyncError::Kind::Network) << "cannot be reached";
        // Only the sync-collection REPORT gets the 500 here; any other listing request falls
        // through to addressBook's 404.
        QTest::newRow("no listing of any kind") << "badtoken" << int(SyncError::Kind::Server) << "HTTP 404";
    }
    // Whether run() returns or throws, each case must end within 10 s, leave Contacts row for row
    // as before and leave no SyncItems row without a ContactID.
    void hostile()
    {
        QFETCH(QString, server);
        QFETCH(int, kind);
        QFETCH(QString, message);

        TestEnvironment env(TestEnvironment::DemoData);
        // `server` is captured by reference; for whatever this lambda does not take over it
        // returns a null array, so addressBook answers as a normal book.
        FakeServer fake(addressBook([&](const QByteArray& verb, const QByteArray&, const QByteArray& body) -> QByteArray {
            const bool listing = verb == "REPORT" && body.contains("sync-collection");
            const bool multiget = verb == "REPORT" && body.contains("addressbook-multiget");
            if (server == QLatin1String("malformed") && listing)
                return http(207, "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/book/a</hr");
            if (server == QLatin1String("html") && listing)
                return http(207, "<html><body>Welcome</body></html>");
            if (server == QLatin1String("notvcard") && multiget)
                return multistatus(entry(kBook + "bo.vcf", "\"1\"", "<html>Not found</html>"));
            if (server == QLatin1String("noetag") && multiget)
                return multistatus(entry(kBook + "bo.vcf", {}, kCard));
            if (server == QLatin1String("huge") && multiget) {
                QByteArray card = kCard;
                // 10 << 20 is 10 MiB of 'A', inserted as a PHOTO line just before END:VCARD, well
                // past the 5 MB the message names.
                card.insert(card.indexOf("END:VCARD"), "PHOTO;ENCODING=b:" + QByteArray(10 << 20, 'A') + "\r\n");
                return multistatus(entry(kBook + "bo.vcf", "\"1\"", card));
            }
            // Every request, whatever its path, gets a 301 to /elsewhere/, so following it only
            // leads to another 301.
            if (server == QLatin1String("loop"))
                return http(301, {}, "Location: /elsewhere/\r\n");
            if (server == QLatin1String("slow"))
                return QByteArray("");  // empty, not null: no answer at all
            // Every request is refused with 401 and a Basic challenge.
            if (server == QLatin1String("login"))
                return http(401, {}, "WWW-Authenticate: Basic realm=\"x\"\r\n");
            if (server == QLatin1String("badtoken") && listing)
                return http(500, "Internal error");
            return QByteArray();
        }));
        // A snapshot of every contact row, compared at the end whatever the outcome.
        const QList<QVariantList> before = env.rows(QStringLiteral("SELECT * FROM Contacts ORDER BY ContactID"));
        SyncOptions options;
        options.url = QUrl(server == QLatin1String("none") ? QStringLiteral("http://127.0.0.1:9/book/")
                                                           : fake.base() + QString::fromLatin1(kBook));
        options.user = QStringLiteral("alice");
        // A 500 ms timeout keeps the "slow" row short; the 10 s bound below checks the whole run.
        options.timeoutMs = 500;
        QElapsedTimer clock;
        clock.start();
        ConnectionPtr connection = Access1::OpenConnection();
        // Returning from run() is only right for rows with kind -1; any other row fails at the
        // QCOMPARE below. A thrown SyncError must carry the row's kind and text.
        try {
            SyncEngine engine(*connection, options);
            const SyncCounts counts = engine.run();
            QCOMPARE(kind, -1);
            // The card that was passed over must not be counted as received.
            QCOMPARE(counts.received, 0);
            QVERIFY2(counts.problems.join(u'\n').contains(message), qPrintable(counts.problems.join(u'\n')));
            // The card is asked for again next time: the token does not move past it.
            QCOMPARE(env.scalar(QStringLiteral("SELECT count(*) FROM SyncState WHERE StateName = 'SyncToken' AND StateValue <> ''"))
                         .toInt(),
                     0);
        } catch (const SyncError& error) {
            QCOMPARE(int(error.kind()), kind);
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(env.rows(QStringLiteral("SELECT * FROM Contacts ORDER BY ContactID")), before);
        // A failed or partial run must leave no sync record that points at no contact.
        QCOMPARE(env.scalar(QStringLiteral("SELECT count(*) FROM SyncItems WHERE ContactID IS NULL")).toInt(), 0);
    }

    // Without sync-collection the listing is a PROPFIND of ETags, skipped while the CTag stays.
    void withoutSyncCollection()
    {
        TestEnvironment env(TestEnvironment::EmptyTables);
        // ctag is captured by reference, so changing it between runs changes what the fake server
        // reports.
        QByteArray ctag = "\"c1\"";
        FakeServer fake(addressBook([&](const QByteArray& verb, const QByteArray& path, const QByteArray& body) -> QByteArray {
            // The sync-collection REPORT is refused with 501, so the book has to be listed some
            // other way.
            if (verb == "REPORT" && body.contains("sync-collection"))
                return http(501, "Not implemented");
            if (verb == "PROPFIND" && body.contains("getctag"))
                return multistatus("<response><href>" + path + "</href><propstat><prop><CS:getctag "
                                   "xmlns:CS=\"http://calendarserver.org/ns/\">" +
                                   ctag + "</CS:getctag></prop><status>HTTP/1.1 200 OK</status></propstat></response>");
            // The ETag listing holds the collection itself and bo.vcf with ETag "1"; addressBook's
            // multiget then supplies kCard.
            if (verb == "PROPFIND" && body.contains("getetag"))
                return multistatus("<response><href>/book/</href><propstat><prop><resourcetype><collection/>"
                                   "</resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat></response>" +
                                   entry(kBook + "bo.vcf", "\"1\""));
            return QByteArray();
        }));
        SyncOptions options;
        options.url = QUrl(fake.base() + QString::fromLatin1(kBook));
        ConnectionPtr connection = Access1::OpenConnection();
        // Into empty tables, the first run imports the one card, Bo Berg.
        QCOMPARE(SyncEngine(*connection, options).run().received, 1);
        QCOMPARE(env.scalar(QStringLiteral("SELECT FirstName FROM Contacts")).toString(), QStringLiteral("Bo"));
        fake.verbs.clear();
        const SyncCounts unchanged = SyncEngine(*connection, options).run();
        QCOMPARE(unchanged.received, 0);
        // With the CTag unchanged, the second run makes exactly two requests: the refused REPORT
        // and the CTag PROPFIND, with no ETag listing.
        QCOMPARE(fake.verbs, QByteArrayList({"REPORT", "PROPFIND"}));  // the CTag alone
        ctag = "\"c2\"";
        fake.verbs.clear();
        SyncEngine(*connection, options).run();
        // A new CTag adds the ETag PROPFIND; bo.vcf still has ETag "1", so no multiget follows and
        // the contact is not doubled.
        QCOMPARE(fake.verbs, QByteArrayList({"REPORT", "PROPFIND", "PROPFIND"}));  // then the ETags
        QCOMPARE(env.scalar(QStringLiteral("SELECT count(*) FROM Contacts")).toInt(), 1);
    }
};

// Runs the slots under a QCoreApplication; FakeServer lives in this same thread, so it only reads
// and answers while events are being processed.
QTEST_GUILESS_MAIN(TestDavHostile)
#include "tst_dav_hostile.moc"
