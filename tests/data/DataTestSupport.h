#pragma once

// Shared by the data-layer tests: a temporary Contacts.mdb and plain SQL on it that bypasses the
// code under test.

#include "data/Connection.h"
#include "data/DataError.h"
#include "database/Access1.h"
#include "database/Schema.h"
#include "database/ServerSchema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTime>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QVariant>
#include <stdexcept>

// Runs `f`; the DataError number it threw (0 when it threw none), and its description.
template <typename F>
int dataErrorOf(F&& f, QString* description = nullptr)
{
    try {
        f();
    } catch (const DataError& error) {
        if (description)
            *description = error.description();
        return error.number();
    }
    return 0;
}

// The data-layer tests run on the file, or, when TELVARIN_TEST_SERVER names a PostgreSQL server
// (postgresql://user@host:port/maintenance-database?…), each TempDatabase on a fresh database of
// that server, created for the test and dropped after it.
inline QString testServer()
{
    return qEnvironmentVariable("TELVARIN_TEST_SERVER");
}

#define FILE_BACKEND_ONLY()                                                   \
    do {                                                                      \
        if (!testServer().isEmpty())                                          \
            QSKIP("this checks the file itself, not the data layer's rules"); \
    } while (false)

inline bool isServerAddress(const QString& path)
{
    return path.startsWith(QLatin1String("postgresql://"));
}

// The tests' plain SQL is written as the file takes it: bare names in any letter case. A server
// created the names quoted; these are quoted for it here, outside the code under test.
inline QString forServer(const QString& sql)
{
    static const QStringList names = [] {
        QStringList list = Schema::ContactColumns();
        list << "Contacts"
             << "Calls"
             << "CallID"
             << "CallDate"
             << "CallTime"
             << "Subject"
             << "ContactType"
             << "FirstLetter"
             << "fld01"
             << "qryRep1A"
             << "qryRep1B"
             << "qryRep2A"
             << "qryRep2B"
             << "qryRep3A"
             << "qryRep3B"
             << "ContactUIDs"
             << "UID";
        list.removeDuplicates();
        return list;
    }();
    static const QRegularExpression pattern(QStringLiteral("(\"[^\"]*\"|'[^']*'|\\b\\w+\\b)"));
    QString out;
    int last = 0;
    for (auto it = pattern.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += sql.mid(last, match.capturedStart() - last);
        QString piece = match.captured();
        for (const QString& name : names)
            if (piece.compare(name, Qt::CaseInsensitive) == 0)
                piece = u'"' + name + u'"';
        out += piece;
        last = int(match.capturedEnd());
    }
    return out + sql.mid(last);
}

// A QSqlDatabase of its own on the file or the server database, open.
inline QSqlDatabase plainDatabase(const QString& path, const QString& name)
{
    const bool server = isServerAddress(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (server) {
        const QUrl url(path);
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (key == u"host")
                db.setHostName(value);
            else if (key == u"port")
                db.setPort(value.toInt());
        }
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}

// Plain SQL through a QSqlDatabase of its own: the outcome as the store holds it (dates and times
// as the file's ISO text on both).
inline QList<QVariantList> plainRows(const QString& path, const QString& sql, const QVariantList& binds = {})
{
    const QString name = QUuid::createUuid().toString();
    QList<QVariantList> rows;
    const bool server = isServerAddress(path);
    {
        QSqlDatabase db = plainDatabase(path, name);
        QSqlQuery query(db);
        if (!server)
            query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        const QString text = server ? forServer(sql) : sql;
        bool ok = false;
        if (binds.isEmpty()) {
            ok = query.exec(text);  // the server prepares no CREATE DATABASE
        } else {
            query.prepare(text);
            for (const QVariant& value : binds)
                query.addBindValue(value);
            ok = query.exec();
        }
        if (!ok)
            throw std::runtime_error((text + QStringLiteral(": ") + query.lastError().text()).toStdString());
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                if (value.typeId() == QMetaType::QDate && !value.isNull())
                    row.append(value.toDate().toString(Qt::ISODate));
                else if (value.typeId() == QMetaType::QTime && !value.isNull())
                    row.append(value.toTime().toString(QStringLiteral("HH:mm:ss")));
                else
                    row.append(value);
            }
            rows.append(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

inline QVariant plainScalar(const QString& path, const QString& sql, const QVariantList& binds = {})
{
    const QList<QVariantList> rows = plainRows(path, sql, binds);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

inline QByteArray fileChecksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

inline QStringList folderListing(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A fresh database with empty tables (or demo data) in a temporary folder of its own, or on the
// test server.
class TempDatabase {
public:
    explicit TempDatabase(bool demo = false)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString file = m_dir.path() + QStringLiteral("/Contacts.mdb");
        if (testServer().isEmpty()) {
            Schema::CreateDatabase(file, demo);
            m_path = file;
            return;
        }
        const QString database = QStringLiteral("telvarin_test_") + QUuid::createUuid().toString(QUuid::Id128);
        plainRows(testServer(), QStringLiteral("CREATE DATABASE %1").arg(database));
        QUrl url(testServer());
        url.setPath(u'/' + database);
        m_path = url.toString();
        QString rows;
        if (demo) {
            rows = m_dir.path() + QStringLiteral("/Demo.mdb");
            Schema::CreateDatabase(rows, true);
        }
        ServerSchema::Create(m_path, rows);
        // The tests' checks concatenate as the file does.
        exec(
            "CREATE FUNCTION group_concat_step(acc text, v anyelement) RETURNS text LANGUAGE sql IMMUTABLE AS "
            "$$ SELECT CASE WHEN v IS NULL THEN acc WHEN acc IS NULL THEN v::text ELSE acc || ',' || v::text END $$");
        exec("CREATE AGGREGATE group_concat(anyelement) (SFUNC = group_concat_step, STYPE = text)");
        m_database = database;
    }
    ~TempDatabase()
    {
        if (m_database.isEmpty())
            return;
        try {
            plainRows(testServer(), QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_database));
        } catch (const std::exception&) {
        }
    }
    bool onServer() const { return !m_database.isEmpty(); }
    QString folder() const { return m_dir.path(); }
    // The file, or the server database's address.
    QString path() const { return m_path; }
    QString connectionText() const { return Access1::BuildConnectionString(path()); }
    ConnectionPtr open() const
    {
        auto connection = std::make_shared<Connection>();
        connection->open(connectionText());
        return connection;
    }
    QVariant scalar(const QString& sql, const QVariantList& binds = {}) const
    {
        return plainScalar(path(), sql, binds);
    }
    QList<QVariantList> rows(const QString& sql, const QVariantList& binds = {}) const
    {
        return plainRows(path(), sql, binds);
    }
    void exec(const QString& sql, const QVariantList& binds = {}) const { plainRows(path(), sql, binds); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_database;
};
