#pragma once

#include "telephony/CallLogger.h"
#include "telephony/PhoneIndex.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

// Who is calling: a small window in a corner of the screen that never takes the keyboard from the
// window the user is typing in. For a contact: name, company, contact type and the last call, with
// "Open" (the main window moves to the contact) and "Dismiss". For a number no contact has: the
// number, with "New contact" and "Add to contact…". It closes by itself a while after the call ended.
class CallerWindow : public QWidget {
    Q_OBJECT
public:
    CallerWindow(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller,
                 QWidget* parent = nullptr);

    const QString& callId() const { return m_callId; }
    // Shows the window and leaves the keyboard where it was: a window system that activates a new
    // window anyway is asked to give the activation back.
    void showQuietly();
    // The call ended: the window says so and goes a little later.
    void callEnded(const QString& subject);

    QLabel* NameLabel = nullptr;
    QLabel* DetailLabel = nullptr;
    QLabel* LastCallLabel = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdNewContact = nullptr;
    QPushButton* cmdAddToContact = nullptr;
    QPushButton* cmdDismiss = nullptr;

signals:
    void openContact(qint64 contactId);
    void newContact(const QString& number);
    void addToContact(const QString& number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString m_callId;
    QPointer<QWidget> m_returnTo;  // the window that had the keyboard when this one came up
    QPointer<QWidget> m_returnFocus;
    QElapsedTimer m_shown;
};
