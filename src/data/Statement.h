#pragma once

#include "RowCursor.h"

#include <QByteArrayView>
#include <QVariant>

// A statement prepared once on the store and run as often as needed with new values: bind the ?
// marks, step through its rows (it is their RowCursor), reset, bind again. Each backend prepares its
// own, the way each of Qt's SQL drivers brings its own result class behind QSqlQuery: callers never
// see which store runs it, nor its native handle.
class Statement : public RowCursor {
public:
    // The value of the index-th ? (from 0). Dates, times and booleans are stored as ToStoreValue
    // makes them; an invalid or null value binds NULL.
    virtual void bind(int index, const QVariant& value) = 0;
    virtual void bindNull(int index) = 0;
    // UTF-8 text, not copied by every store: the bytes stay valid until the statement has run.
    virtual void bindText(int index, QByteArrayView utf8) = 0;

    // Runs a statement that gives no rows, to its end: how many rows it changed. Throws DataError.
    virtual int execute() = 0;
    // Ready to run again from the start; the values stay bound until bound anew.
    virtual void reset() = 0;
    // The key the store gave the row this statement's connection inserted last.
    virtual qint64 lastInsertKey() = 0;
};
