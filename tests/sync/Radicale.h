/*
 * Starts a private Radicale CardDAV server as a child Python process and gives tests a small HTTP
 * client that acts as a second device on one address book, plus helpers to build and read vCard
 * text. Radicale picks a free port, launches the server in its own temporary folder, then polls
 * the port until it accepts a connection or the process dies; `running()` reports which happened.
 * Phone sends each WebDAV request synchronously by spinning a local event loop, and its calls all
 * address paths under one book. phoneCard and cardValue work on raw vCard 3.0 text with CRLF line
 * ends.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QThread>
#include <QUuid>
#include <csignal>
#include <memory>
#include <sys/types.h>

// A Radicale CardDAV server of the test's own: 127.0.0.1, a free port, a private folder, no
// login check; stopped by its process id when the test ends. `storage` names another storage module
// (a Python module in `moduleFolder`) in place of Radicale's own.
class Radicale {
public:
    // Any failure returns early with m_running still false: the port probe fails, the process has
    // not started within 5 s, or it exits before accepting a connection.
    explicit Radicale(const QString& storage = QString(), const QString& moduleFolder = QString())
    {
        // Listening on port 0 lets the system choose a free port; the listener is closed again so
        // that Radicale can bind that same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        m_port = probe.serverPort();
        probe.close();
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--server-hosts"),
                                QStringLiteral("127.0.0.1:%1").arg(m_port), QStringLiteral("--auth-type"),
                                QStringLiteral("none"), QStringLiteral("--storage-filesystem-folder"),
                                m_dir.path() + QStringLiteral("/collections"), QStringLiteral("--logging-level"),
                                QStringLiteral("error")});
        // Only when a storage module is named: the extra --storage-type argument is added and
        // PYTHONPATH is set to moduleFolder so Python can import the module; otherwise no
        // environment is set on the process.
        if (!storage.isEmpty()) {
            m_process.setArguments(m_process.arguments() + QStringList{QStringLiteral("--storage-type"), storage});
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PYTHONPATH"), moduleFolder);
            m_process.setProcessEnvironment(environment);
        }
        // Merging stdout and stderr lets output() return Radicale's messages as one stream, which
        // main prints when startup fails.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        // Up to 100 rounds of a 100 ms connect attempt plus a 100 ms sleep, so about 20 s at most;
        // a process that has already exited ends the wait at once.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(100)) {
                m_running = true;
                return;
            }
            if (m_process.state() != QProcess::Running)
                return;
            QThread::msleep(100);
        }
    }
    // SIGTERM goes straight to the process id, then up to 5 s of waiting, then SIGKILL and 2 s
    // more; a process that is not running is left alone.
    ~Radicale()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(5000))
                ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(2000);
        }
    }
    bool running() const { return m_running; }
    // readAll drains the merged channel, so a later call returns only output produced since the
    // previous one.
    QString output() { return QString::fromLocal8Bit(m_process.readAll()); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // The same path handed to --storage-filesystem-folder, so tests can look at the files the
    // server writes.
    QString folder() const { return m_dir.path() + QStringLiteral("/collections"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
};

// The other client of the address book (a phone), speaking plain HTTP to it.
class Phone {
public:
    // status stays 0 when no HTTP status came back, for example when the 20 s wait ran out; etag
    // is the raw ETag header, quotes included.
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };

    Phone(const QString& base, const QString& book) : m_base(base), m_book(book) {}

    QString bookUrl() const { return m_base + m_book; }

    // Blocks on a local event loop until the reply finishes or 20 s pass, then reads status, body
    // and ETag from the reply in whatever state it is. Every request carries Basic credentials for
    // the user alice; the extra headers are set afterwards and can replace them. The reply is
    // deleted when the unique_ptr goes out of scope on return.
    Answer send(const QByteArray& verb, const QString& path, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setRawHeader("Authorization", "Basic " + QByteArray("alice:x").toBase64());
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->rawHeader("ETag")};
    }

    // Makes the address book (an extended MKCOL, as a phone's first start does).
    bool create()
    {
        // Only a 201 status counts as success; any other status, or 0 on no answer, gives false.
        const Answer answer = send("MKCOL", m_book,
                                   "<?xml version=\"1.0\"?><D:mkcol xmlns:D=\"DAV:\" "
                                   "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop><D:resourcetype>"
                                   "<D:collection/><C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>",
                                   {{"Content-Type", "application/xml"}});
        return answer.status == 201;
    }

    // The cards' names (file names in the book).
    QStringList names()
    {
        // A Depth 1 PROPFIND lists the book and its members; hrefs ending in '/' are skipped and
        // each remaining href is cut to its last path segment, e.g. /alice/book1/ann.vcf gives
        // ann.vcf. The pattern only matches an element written literally as <href>, without a
        // namespace prefix. The result is sorted so callers can compare lists.
        const Answer answer = send("PROPFIND", m_book, "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\"><D:prop>"
                                                       "<D:getetag/></D:prop></D:propfind>",
                                   {{"Depth", "1"}, {"Content-Type", "application/xml"}});
        QStringList names;
        static const QRegularExpression href(QStringLiteral("<href>([^<]*)</href>"));
        for (const auto& match : href.globalMatch(QString::fromUtf8(answer.body))) {
            const QString path = match.captured(1);
            if (!path.endsWith(u'/'))
                names.append(path.section(u'/', -1));
        }
        names.sort();
        return names;
    }
    // Only the body is returned; the status is dropped, so a failed GET yields whatever body the
    // server sent.
    QByteArray get(const QString& name) { return send("GET", m_book + name).body; }
    int put(const QString& name, const QByteArray& card)
    {
        return send("PUT", m_book + name, card, {{"Content-Type", "text/vcard"}}).status;
    }
    int remove(const QString& name) { return send("DELETE", m_book + name).status; }

private:
    QNetworkAccessManager m_network;
    QString m_base;
    QString m_book;
};

// A card as a phone writes it.
inline QByteArray phoneCard(const QString& uid, const QString& first, const QString& last, const QByteArray& more = {})
{
    // N is written as last;first with three empty components and FN as "first last"; `more` must
    // be whole CRLF-terminated lines, since it goes in just before END:VCARD. Example:
    // phoneCard("bo-1", "Bo", "Berg") holds UID:bo-1, N:Berg;Bo;;; and FN:Bo Berg.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Phone//EN\r\nUID:" + uid.toUtf8() + "\r\nN:" + last.toUtf8() + ";" +
           first.toUtf8() + ";;;\r\nFN:" + (first + u' ' + last).toUtf8() + "\r\n" + more + "END:VCARD\r\n";
}

// The value of a property of a card ("TITLE" → "Boss"), unfolded; empty when absent.
inline QString cardValue(const QByteArray& card, const QString& property)
{
    // Unfolds by deleting every line break followed by one space (CRLF or bare LF), then returns
    // the value of the first line whose name matches case-insensitively. The name is what precedes
    // the first ';' in the part before the first ':', so "TITLE;LANGUAGE=en:Boss" matches TITLE
    // and gives "Boss", while a grouped "item1.TEL" does not match "TEL".
    const QString text = QString::fromUtf8(card).replace(QLatin1String("\r\n "), QString()).replace(
        QLatin1String("\n "), QString());
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        const qsizetype colon = trimmed.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = trimmed.left(colon).section(u';', 0, 0);
        if (name.compare(property, Qt::CaseInsensitive) == 0)
            return trimmed.mid(colon + 1);
    }
    return QString();
}
