#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One contact's fields as the sync compares them: field name (ContactFields::all(), ContactType by
// its name, Birthdate as yyyy-MM-dd) → text; empty fields are absent.
using SyncFields = QMap<QString, QString>;

// A server's card as the sync keeps it: the contact's fields, read with the importer's own vCard
// mapping, the card's UID, and the properties that mapping gives no field (photos, further phones,
// addresses and e-mails, web pages, labels, other programs' X- properties) as vCard lines, so that
// writing the card back keeps them unchanged. The name's further parts (middle name, prefix,
// suffix), the organisation's departments and further categories are kept with them. A property
// that gave a field (a phone, the e-mail, the address …) is kept too, marked with the field: its
// group and parameters (TYPE=…, pref, an item1.X-ABLabel's group, unknown ones) are written back
// with the field's value, so that only the value changes.
struct SyncCard {
    SyncFields fields;
    QString uid;
    QByteArray kept;  // vCard 3.0 lines, CRLF-ended

    // Throws SyncError (Server) for text that holds no vCard.
    static SyncCard read(const QByteArray& vcard);
    // The card for `fields`, with the exporter's mapping, and `kept` written back after them.
    static QByteArray write(const SyncFields& fields, const QString& uid, const QByteArray& kept);
};
