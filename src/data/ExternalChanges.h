#pragma once

#include <QObject>

// Tells the program that someone else (another user of a shared database) changed contacts, so
// that it can refresh what it shows. A store that only this program writes never emits.
class ExternalChanges : public QObject {
    Q_OBJECT
public:
    static ExternalChanges* instance();
signals:
    void contactsChanged();
};
