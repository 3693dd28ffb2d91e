#pragma once

#include "telephony/UnknownCalls.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// "Recent calls": the calls of numbers that belonged to no contact, latest first, with their state
// (incoming, outgoing, missed). One is filed with the contact shown in the main window, or with a new
// contact made from its number; filing moves it into that contact's call log.
class RecentCalls : public QDialog {
    Q_OBJECT
public:
    // `currentContact` gives the main window's contact (key and name; key 0 when there is none);
    // `newContact` makes a contact with the number and gives its key (0 when none was made).
    RecentCalls(ConnectionPtr connection, std::function<std::pair<qint64, QString>()> currentContact,
                std::function<qint64(const QString& number)> newContact, QWidget* parent = nullptr);

    void Refresh();

    QTableWidget* CallList = nullptr;
    QPushButton* cmdAttach = nullptr;
    QPushButton* cmdNewContact = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* StatusLabel = nullptr;

signals:
    // A call was moved into the log of `contactId`.
    void filed(qint64 contactId);

private:
    const UnknownCalls::Entry* selected() const;
    void attachTo(qint64 contactId);

    ConnectionPtr m_connection;
    std::function<std::pair<qint64, QString>()> m_currentContact;
    std::function<qint64(const QString&)> m_newContact;
    std::vector<UnknownCalls::Entry> m_entries;
};
