/*
 * Builds the small incoming-call window from a Call and an optional Caller. The constructor fills
 * the three labels and picks the buttons depending on whether a contact was found; each button
 * emits its signal and then closes the window, and closing deletes it. showQuietly saves the
 * active window and focus widget and starts a timer, and event() gives back an activation that
 * arrives within a second of that. callEnded rewrites the window for the end of the call and
 * closes it 20 seconds later.
 */
#include "CallerWindow.h"

#include "telephony/PhoneNumbers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The accessible name drops the mnemonic marker, so "&Open" is read as "Open"; the object name
// becomes the accessible description.
QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAccessibleDescription(name);
    return b;
}

QLabel* dataLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleDescription(name);  // a label that shows data keeps its text for screen readers
    label->setWordWrap(true);
    return label;
}

}  // namespace

CallerWindow::CallerWindow(const CallLogger::Call& call, const std::optional<PhoneIndex::Caller>& caller,
                           QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_callId(call.id)
{
    setObjectName(QStringLiteral("CallerWindow"));
    // Together with NoFocus on the window and TabFocus on the buttons, showing the window leaves
    // the keyboard with the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Every path that closes the window (a button, Escape, the timer in callEnded) also destroys
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr("Incoming call"));
    setAccessibleName(tr("Incoming call"));
    setAccessibleDescription(QStringLiteral("CallerWindow"));

    auto* layout = new QVBoxLayout(this);
    NameLabel = dataLabel(this, QStringLiteral("NameLabel"));
    QFont big = NameLabel->font();
    big.setBold(true);
    // The name is shown at 1.4 times the label's font size, so a 10 pt font becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    NameLabel->setFont(big);
    DetailLabel = dataLabel(this, QStringLiteral("DetailLabel"));
    LastCallLabel = dataLabel(this, QStringLiteral("LastCallLabel"));
    layout->addWidget(NameLabel);
    layout->addWidget(DetailLabel);
    layout->addWidget(LastCallLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // A call with no number shows its peer URI in place of the number.
    const QString number = call.number.isEmpty() ? call.peerUri : call.number;
    if (caller) {
        // A contact with an empty full name is shown by its number.
        NameLabel->setText(caller->fullName().isEmpty() ? number : caller->fullName());
        QStringList details;
        if (!caller->company.isEmpty())
            details.append(caller->company);
        if (!caller->contactType.isEmpty())
            details.append(caller->contactType);
        details.append(number);
        // %n takes the count in caller->others, so translations can give the singular and plural
        // forms.
        if (caller->others > 0)
            details.append(tr("%n more contact(s) have this number", nullptr, caller->others));
        DetailLabel->setText(details.join(QStringLiteral(" · ")));
        LastCallLabel->setText(
            caller->lastCallDate.isValid()
                ? tr("Last call %1: %2")
                      .arg(QLocale().toString(caller->lastCallDate, QLocale::ShortFormat), caller->lastCallSubject)
                : tr("No call logged before."));
        cmdOpen = button(this, tr("&Open"), QStringLiteral("cmdOpen"));
        buttons->addWidget(cmdOpen);
        // The key is copied out because caller refers to the constructor's argument, which may be
        // gone by the time the button is clicked.
        const qint64 contactId = caller->contactId;
        connect(cmdOpen, &QPushButton::clicked, this, [this, contactId] {
            emit openContact(contactId);
            close();
        });
    } else {
        NameLabel->setText(call.peerName.isEmpty() ? number : call.peerName);
        DetailLabel->setText(call.peerName.isEmpty() ? tr("Not among your contacts")
                                                     : tr("%1 · not among your contacts").arg(number));
        // Hidden for an unknown number; callEnded shows it again to report the call.
        LastCallLabel->hide();
        cmdNewContact = button(this, tr("&New contact"), QStringLiteral("cmdNewContact"));
        cmdAddToContact = button(this, tr("&Add to contact…"), QStringLiteral("cmdAddToContact"));
        buttons->addWidget(cmdNewContact);
        buttons->addWidget(cmdAddToContact);
        connect(cmdNewContact, &QPushButton::clicked, this, [this, number] {
            emit newContact(number);
            close();
        });
        connect(cmdAddToContact, &QPushButton::clicked, this, [this, number] {
            emit addToContact(number);
            close();
        });
    }
    cmdDismiss = button(this, tr("&Dismiss"), QStringLiteral("cmdDismiss"));
    buttons->addWidget(cmdDismiss);
    connect(cmdDismiss, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(buttons);
    // The buttons answer the mouse and, once the user comes to the window, the keyboard; showing the
    // window never moves the focus.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::TabFocus);

    setMinimumWidth(340);
    // adjustSize runs first so that width() and height() are final before the window is placed. On
    // a primary screen whose available area has right edge 1919, a 340 px wide window goes to x =
    // 1919 − 340 − 16 = 1563.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 16, area.bottom() - height() - 48);
    }
}

void CallerWindow::showQuietly()
{
    // Saved before show(), because showing may change the active window.
    m_returnTo = QApplication::activeWindow();
    m_returnFocus = QApplication::focusWidget();
    m_shown.start();
    show();
}

// An activation that comes with the window itself (some window systems activate every new window)
// goes back at once; one the user asks for later (a click, Alt+Tab) stays.
bool CallerWindow::event(QEvent* event)
{
    // Only an activation within 1000 ms of showQuietly is sent back, and clearing m_returnTo makes
    // this happen once. The switch back is queued, so it runs after this activation event has been
    // handled; because window is the timer's context object, the call is dropped if that window
    // has been deleted.
    if (event->type() == QEvent::WindowActivate && m_returnTo && m_shown.isValid() && m_shown.elapsed() < 1000) {
        QPointer<QWidget> window = m_returnTo;
        QPointer<QWidget> focus = m_returnFocus;
        m_returnTo.clear();
        QTimer::singleShot(0, window, [window, focus] {
            window->activateWindow();
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
        });
    }
    return QWidget::event(event);
}

void CallerWindow::callEnded(const QString& subject)
{
    setWindowTitle(subject);
    LastCallLabel->show();
    LastCallLabel->setText(tr("%1 - logged.").arg(subject));
    // 20000 ms: the window stays 20 seconds after the call is logged, unless the user closes it
    // sooner.
    QTimer::singleShot(20000, this, &QWidget::close);
}

void CallerWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, which also deletes it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
