#pragma once

// Shared by the data-layer tests: a temporary Contacts.mdb and plain SQL on it that bypasses the
// code under test.

#include "data/Access1.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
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

// Plain SQL on a file through a QSqlDatabase of its own: the outcome as the store holds it.
inline QList<QVariantList> plainRows(const QString& path, const QString& sql, const QVariantList& binds = {})
{
    const QString name = QUuid::createUuid().toString();
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        query.prepare(sql);
        for (const QVariant& value : binds)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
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

// A fresh database with empty tables (or demo data) in a temporary folder of its own.
class TempDatabase {
public:
    explicit TempDatabase(bool demo = false)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        Schema::CreateDatabase(path(), demo);
    }
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.path() + QStringLiteral("/Contacts.mdb"); }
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
};
