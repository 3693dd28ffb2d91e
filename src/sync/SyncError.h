#pragma once

#include <QString>
#include <stdexcept>

// Why a sync stopped, in words for the person who started it. Nothing of the local book is changed
// by a sync that ends with one, beyond what was complete and recorded before it.
class SyncError : public std::runtime_error {
public:
    enum class Kind {
        Network,      // unreachable, timed out, certificate refused, redirect loop
        Login,        // 401/403 on the collection
        Server,       // an answer that is no answer: malformed XML, an unexpected status
        EmptyServer,  // the server lists nothing while this book holds synced contacts
        Cancelled,
        Settings,  // no address book set, or the database cannot keep the sync's state
    };

    SyncError(Kind kind, const QString& message) : std::runtime_error(message.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind m_kind;
};
