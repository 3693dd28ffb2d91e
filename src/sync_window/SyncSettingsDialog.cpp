/*
 * Edits the sync settings. The fields start from SyncSettings, except the password, which starts
 * empty and means "unchanged". accept() checks the address, then saves the address, user name and
 * interval. It forgets the session password when the address or user changed, and stores a newly
 * typed password in the keyring or, failing that, in session memory. Cancel closes without saving
 * anything.
 */
#include "SyncSettingsDialog.h"

#include "SyncSession.h"
#include "ui/Handbook.h"
#include "ui/Services.h"
#include "sync/SyncSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The buddy lets the label's mnemonic move focus to its field.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

SyncSettingsDialog::SyncSettingsDialog(Services& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("SyncSettingsDialog"));
    setWindowTitle(QStringLiteral("Sync Settings"));
    setAccessibleName(QStringLiteral("Sync Settings"));
    setAccessibleDescription(QStringLiteral("SyncSettingsDialog"));

    UrlText = new QLineEdit(SyncSettings::Url(), this);
    UrlText->setObjectName(QStringLiteral("UrlText"));
    UrlText->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    UrlText->setAccessibleDescription(QStringLiteral("UrlText"));
    UserText = new QLineEdit(SyncSettings::User(), this);
    UserText->setObjectName(QStringLiteral("UserText"));
    UserText->setAccessibleDescription(QStringLiteral("UserText"));
    PasswordText = new QLineEdit(this);
    PasswordText->setObjectName(QStringLiteral("PasswordText"));
    PasswordText->setEchoMode(QLineEdit::Password);
    // An empty password field leaves the stored password as it is, because accept() only stores
    // non-empty text.
    PasswordText->setPlaceholderText(QStringLiteral("unchanged"));
    PasswordText->setAccessibleDescription(QStringLiteral("PasswordText"));
    IntervalBox = new QSpinBox(this);
    IntervalBox->setObjectName(QStringLiteral("IntervalBox"));
    // The range is 0 to 1440 minutes; 0 is shown as the special text instead of "0 min".
    IntervalBox->setRange(0, 24 * 60);
    IntervalBox->setSuffix(QStringLiteral(" min"));
    IntervalBox->setSpecialValueText(QStringLiteral("Only when asked"));
    IntervalBox->setValue(SyncSettings::IntervalMinutes());
    IntervalBox->setAccessibleDescription(QStringLiteral("IntervalBox"));

    auto* form = new QFormLayout;
    form->addRow(caption(QStringLiteral("Address &book or server:"), UrlText, this), UrlText);
    form->addRow(caption(QStringLiteral("&User name:"), UserText, this), UserText);
    form->addRow(caption(QStringLiteral("&Password:"), PasswordText, this), PasswordText);
    form->addRow(caption(QStringLiteral("Sync &every:"), IntervalBox, this), IntervalBox);

    auto* note = new QLabel(QStringLiteral("The password is kept in the desktop's keyring, never in the settings file."),
                            this);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("PasswordNote"));

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &SyncSettingsDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &SyncSettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(Buttons);
    setTabOrder(UrlText, UserText);
    setTabOrder(UserText, PasswordText);
    setTabOrder(PasswordText, IntervalBox);
    setTabOrder(IntervalBox, Buttons);
    resize(480, sizeHint().height());
    Handbook::BindHelpKey(this, m_services, QStringLiteral("sync"));
}

void SyncSettingsDialog::accept()
{
    // An empty address passes the check and is saved, which leaves no address book set;
    // SyncSession::Options then tells the person so.
    const QString address = UrlText->text().trimmed();
    const QUrl url(address);
    // A non-empty address must parse, use http or https and name a host; "dav.example.org" without
    // a scheme has no scheme and is refused.
    if (!address.isEmpty() &&
        (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
         url.host().isEmpty())) {
        m_services.message(this, MessageRequest::Refusal(
                                     QStringLiteral("\"%1\" is no web address: give the address book's address, "
                                                    "beginning with https://.")
                                         .arg(address)));
        UrlText->setFocus();
        return;
    }
    // Compared before Save overwrites the stored values.
    const bool changed = address != SyncSettings::Url() || UserText->text().trimmed() != SyncSettings::User();
    SyncSettings::Save(address, UserText->text(), IntervalBox->value());
    // This runs before a new password is remembered below, so a password typed together with a new
    // address or user survives, while one kept for the old account is dropped.
    if (changed)
        SyncSession::ForgetPassword();
    if (!PasswordText->text().isEmpty()) {
        QString why;
        // When no keyring accepts the password, it is kept in session memory only and the person
        // is told why.
        if (!SyncSettings::StorePassword(PasswordText->text(), &why)) {
            SyncSession::RememberPassword(PasswordText->text());
            m_services.message(this, MessageRequest::Information(
                                         QStringLiteral("No keyring takes the password (%1). It is kept until Telvarin "
                                                        "ends and asked for again at the next start.")
                                             .arg(why)));
        }
    }
    QDialog::accept();
}
