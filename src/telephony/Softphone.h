#pragma once

#include "BaresipLink.h"
#include "CallLogger.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

class QSettings;

// The softphone link as the program uses it: the link, the call logger and the number index run on
// a thread of their own with a connection of their own, so a busy window (a modal dialog, a report
// being laid out) never delays an event, a call's times or its row, and the windows never wait for
// the softphone. Signals reach the windows queued.
class Softphone : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QString link;                                // "Telephony/Link": host:port of ctrl_tcp; empty = no link
        bool allowRemote = false;                    // "Telephony/AllowRemote"
        QString region;                              // read from "Telephony/Region" or the locale
        QString dialPattern = QStringLiteral("%1");  // "Telephony/DialPattern": what "dial" gets, %1 the number
        QString connectionText;                      // the database the calls go to
        QString lockFolder;                          // empty: the user's runtime folder
        double retryScale = 1.0;
    };
    static Settings fromSettings(QSettings& settings, const QString& connectionText);

    explicit Softphone(const Settings& settings, std::function<QDateTime()> clock = {}, QObject* parent = nullptr);
    ~Softphone() override;

    const Settings& settings() const { return m_settings; }
    BaresipLink::State state() const { return m_state; }
    QString stateText() const { return m_stateText; }
    bool isLinked() const { return m_state == BaresipLink::State::Linked; }

    // Dials `number` through the softphone; the outgoing call then completes the Calls row `rowId`
    // of `contactId` (0: none) instead of adding one.
    void dial(const QString& number, qint64 contactId, qint64 rowId);

signals:
    void stateChanged(BaresipLink::State state, const QString& text);
    void incoming(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller);
    void logged(const CallLogger::Call& call, const CallLogger::Logged& where);
    // Something went wrong that the user should hear of (a dial refused, the database refused a row).
    void problem(const QString& text);

private:
    Settings m_settings;
    QThread m_thread;
    QObject* m_worker = nullptr;
    BaresipLink::State m_state = BaresipLink::State::Off;
    QString m_stateText;
};
