#pragma once

#include "data/Connection.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

// The few ways the safety features talk to the store, in the data layer's own statements ("quoted"
// names, ? for values), the same on the file and on a server.
namespace SafetySql {

// Every row, each cell as a QVariant (null, integer, or text).
std::vector<QVariantList> Rows(Connection& connection, const QString& sql, const QVariantList& binds = {});
// The first cell of the first row; null when there is none.
QVariant Value(Connection& connection, const QString& sql, const QVariantList& binds = {});
int Execute(Connection& connection, const QString& sql, const QVariantList& binds = {});

// All or nothing: begun at once (holding the file's write lock), rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_open = false;
};

}  // namespace SafetySql
