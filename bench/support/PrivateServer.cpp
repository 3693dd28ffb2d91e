/*
 * Starts a PostgreSQL cluster of its own for benchmarks. The constructor runs initdb in a
 * temporary folder, starts postgres detached on a free port with TCP turned off and its Unix
 * socket in that folder, waits for the socket to appear and reads the server's pid from
 * postmaster.pid. Any step that fails sets m_why and returns with m_pid still 0, so available() is
 * false. The destructor signals that pid and waits for the process to end. createDatabase connects
 * over the socket to the maintenance database to create one more database.
 */
#include "PrivateServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <csignal>

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin");

// Binding port 0 on loopback lets the kernel pick a free port, which getsockname reads back. The
// port is free only at that moment, and any failure gives 0.
int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

}  // namespace

PrivateServer::PrivateServer()
{
    if (!QFileInfo(kBin + "/initdb").isExecutable() || !m_dir.isValid()) {
        m_why = "no PostgreSQL server programs in " + kBin;
        return;
    }
    QStringList prefix;
    // The PostgreSQL server programs refuse to run as root, so under root every command runs as
    // nobody through runuser.
    if (geteuid() == 0) {
        prefix = {"runuser", "-u", "nobody", "--"};
        QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777));
    }
    m_port = freePort();
    QProcess initdb;
    QStringList arguments = prefix;
    arguments << kBin + "/initdb"
              << "-D" << m_dir.path() + "/data"
              << "-U"
              << "telvarin"
              << "--auth=trust"
              << "--locale=C.UTF-8"
              << "-E"
              << "UTF8";
    // takeFirst makes the first element the program: runuser when running as root, otherwise
    // initdb itself.
    initdb.start(arguments.takeFirst(), arguments);
    if (!initdb.waitForFinished(120000) || initdb.exitCode() != 0) {
        m_why = "initdb failed: " + QString::fromLocal8Bit(initdb.readAllStandardError()).trimmed();
        return;
    }
    arguments = prefix;
    // An empty listen_addresses turns TCP off; -k puts the socket in the folder, and the port
    // still names the socket file.
    arguments << kBin + "/postgres"
              << "-D" << m_dir.path() + "/data"
              << "-k" << m_dir.path() << "-p" << QString::number(m_port) << "-c"
              << "listen_addresses="
              << "-c"
              << "max_connections=100";
    QProcess starter;
    starter.setProgram(arguments.takeFirst());
    starter.setArguments(arguments);
    starter.setWorkingDirectory(m_dir.path());
    starter.setStandardOutputFile(m_dir.path() + "/server.log");
    starter.setStandardErrorFile(m_dir.path() + "/server.log", QIODevice::Append);
    qint64 pid = 0;
    // A detached process outlives the QProcess object and is stopped only by the signals in this
    // file.
    if (!starter.startDetached(&pid)) {
        m_why = "the server did not start";
        return;
    }
    const QString socket = QStringLiteral("%1/.s.PGSQL.%2").arg(m_dir.path()).arg(m_port);
    // Polls up to 200 × 50 ms, ten seconds in all, for the socket file .s.PGSQL.<port>.
    for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        kill(pid_t(pid), SIGINT);
        m_why = "the server did not open its socket";
        return;
    }
    QThread::msleep(300);
    // The server's own pid (not runuser's, which passes no signal on), as the server wrote it.
    QFile pidFile(m_dir.path() + "/data/postmaster.pid");
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readLine().trimmed().toLongLong();
    // Without a pid the object stays unavailable, and the destructor will not signal anything.
    if (m_pid <= 0) {
        kill(pid_t(pid), SIGINT);
        m_why = "the server wrote no pid";
    }
}

PrivateServer::~PrivateServer()
{
    if (m_pid <= 0)
        return;
    // runuser passes the signal on to the server: a fast shutdown, then the folder goes.
    kill(pid_t(m_pid), SIGINT);
    // Waits up to ten seconds while kill(pid, 0) still finds the process; waitpid reaps it when it
    // is this process's child. After that, m_dir's destructor removes the folder.
    for (int i = 0; i < 200 && kill(pid_t(m_pid), 0) == 0; ++i) {
        waitpid(pid_t(m_pid), nullptr, WNOHANG);
        QThread::msleep(50);
    }
}

// The name goes into CREATE DATABASE unquoted, so it must be a plain identifier.
QString PrivateServer::createDatabase(const QString& name)
{
    const QString address = QStringLiteral("postgresql://telvarin@/") + name + QStringLiteral("?host=") + m_dir.path() +
                            QStringLiteral("&port=") + QString::number(m_port);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
        db.setHostName(m_dir.path());
        db.setPort(m_port);
        db.setUserName("telvarin");
        db.setDatabaseName("postgres");
        if (db.open())
            QSqlQuery(db).exec("CREATE DATABASE " + name);
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-admin");
    return address;
}
