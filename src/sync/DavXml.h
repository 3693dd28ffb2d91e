#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The parts of WebDAV's multistatus answers (RFC 4918, 6352, 6578) a CardDAV sync reads: per
// response its href, its status, and the properties found with status 200, by local name
// ("getetag", "address-data", "getctag", …); an href property (current-user-principal,
// addressbook-home-set) gives the text of its first href.
struct DavResponse {
    QString href;
    int status = 200;  // a response-level status, else that of its first propstat
    QHash<QString, QString> properties;
    bool isAddressBook = false;  // resourcetype holds CARDDAV:addressbook
    bool isCollection = false;
};

struct DavMultiStatus {
    QList<DavResponse> responses;
    QString syncToken;  // the top-level sync-token of a sync-collection answer
};

namespace DavXml {

// Throws SyncError (Server) for text that is not well-formed XML or holds no multistatus.
DavMultiStatus parseMultiStatus(const QByteArray& xml);
// The local names of the elements inside a DAV:error body ("valid-sync-token", "number-of-matches-within-limits").
QStringList errorConditions(const QByteArray& xml);
// Escapes text for an element's content.
QString escape(const QString& text);

}  // namespace DavXml
