/*
 * Reads the WebDAV XML answers a CardDAV sync needs, using QXmlStreamReader and matching elements
 * by local name. parseMultiStatus walks the root multistatus and hands each response to
 * readResponse, which reads every propstat's props through readProp and keeps only the properties
 * of 2xx propstats. errorConditions lists the elements of a DAV:error body without ever throwing,
 * and escape prepares text for element content.
 */
#include "DavXml.h"

#include "SyncError.h"

#include <QXmlStreamReader>

namespace {

const QString kDav = QStringLiteral("DAV:");

// Takes the second whitespace-separated word: "HTTP/1.1 404 Not Found" gives 404; a line with
// fewer than two words, or a non-numeric code, gives 0.
int statusOf(const QString& line)
{
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(u' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

[[noreturn]] void malformed(const QXmlStreamReader& xml)
{
    throw SyncError(SyncError::Kind::Server,
                    QStringLiteral("The server's answer is no valid WebDAV document (line %1: %2).")
                        .arg(xml.lineNumber())
                        .arg(xml.errorString()));
}

// The properties of one <prop>, up to its end.
void readProp(QXmlStreamReader& xml, DavResponse& response, QHash<QString, QString>& into)
{
    // Matching is by local name only, so a property is found whatever prefix or namespace the
    // server gives it.
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == QLatin1String("resourcetype")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("addressbook"))
                    response.isAddressBook = true;
                else if (xml.name() == QLatin1String("collection"))
                    response.isCollection = true;
                xml.skipCurrentElement();
            }
            // resourcetype is stored with an empty value; its meaning lives in the two flags set
            // above.
            into.insert(name, QString());
        } else if (name == QLatin1String("current-user-principal") || name == QLatin1String("addressbook-home-set") ||
                   name == QLatin1String("principal-URL")) {
            QString href;
            // Only the first href is kept and later ones are skipped; an element without an href
            // stores an empty value.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("href") && href.isEmpty())
                    href = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                else
                    xml.skipCurrentElement();
            }
            into.insert(name, href);
        } else {
            // IncludeChildElements joins the text of nested elements, so a property holding markup
            // gives its text without the tags.
            into.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
}

DavResponse readResponse(QXmlStreamReader& xml)
{
    DavResponse response;
    bool statusSeen = false;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        // Only a DAV: href names the response; an element named href in another namespace is
        // skipped.
        if (name == QLatin1String("href") && xml.namespaceUri() == kDav) {
            response.href = xml.readElementText().trimmed();
        } else if (name == QLatin1String("status")) {
            response.status = statusOf(xml.readElementText());
            statusSeen = true;
        } else if (name == QLatin1String("propstat")) {
            QHash<QString, QString> properties;
            DavResponse shape;
            int status = 200;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("prop"))
                    readProp(xml, shape, properties);
                else if (xml.name() == QLatin1String("status"))
                    status = statusOf(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
            // Properties and resource flags from a failing propstat, such as 404 for a property
            // the server lacks, are dropped.
            if (status / 100 == 2) {
                response.properties.insert(properties);
                response.isAddressBook |= shape.isAddressBook;
                response.isCollection |= shape.isCollection;
            }
            // A response-level status wins. Otherwise the first 2xx propstat fixes the status, and
            // a non-2xx propstat sets it only until one succeeds: a 404 propstat followed by a 200
            // one gives 200.
            if (!statusSeen) {
                response.status = status;
                statusSeen = status / 100 == 2;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

}  // namespace

namespace DavXml {

DavMultiStatus parseMultiStatus(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    DavMultiStatus result;
    // An empty body has no root element and is not well-formed, so it throws through malformed();
    // a well-formed document with another root throws a plain Server error.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("multistatus")) {
        if (xml.hasError())
            malformed(xml);
        throw SyncError(SyncError::Kind::Server,
                        QStringLiteral("The server's answer is no WebDAV multistatus document."));
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("response"))
            result.responses.append(readResponse(xml));
        else if (xml.name() == QLatin1String("sync-token"))
            result.syncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // Whatever follows the document must be nothing but its end.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // Reading to the end makes errors after the root element, such as a truncated body, throw
    // instead of being ignored.
    if (xml.hasError())
        malformed(xml);
    return result;
}

QStringList errorConditions(const QByteArray& body)
{
    QStringList conditions;
    QXmlStreamReader xml(body);
    // An empty body, badly formed XML or any root other than error gives an empty list, so callers
    // can test any answer without catching.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("error"))
        return conditions;
    while (xml.readNextStartElement()) {
        conditions.append(xml.name().toString());
        xml.skipCurrentElement();
    }
    return conditions;
}

// Qt's toHtmlEscaped replaces <, >, & and ", which is enough for element content.
QString escape(const QString& text)
{
    return text.toHtmlEscaped();
}

}  // namespace DavXml
