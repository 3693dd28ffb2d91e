/*
 * Builds the SyncOptions for a sync started from the windows: the address and user name come from
 * SyncSettings. The password comes, in this order, from the in-memory session password, the stored
 * password, or a prompt. A process-wide static optional is shared by RememberPassword,
 * ForgetPassword and Options, and a typed password is put there so later calls do not ask again.
 */
#include "SyncSession.h"

#include "ui/Services.h"
#include "sync/SyncSettings.h"

namespace {

std::optional<QString>& sessionPassword()
{
    // A function-local static that lives until the program ends; an empty optional means no
    // password is known for this session.
    static std::optional<QString> password;
    return password;
}

}  // namespace

namespace SyncSession {

void RememberPassword(const QString& password)
{
    sessionPassword() = password;
}

void ForgetPassword()
{
    sessionPassword().reset();
}

std::optional<SyncOptions> Options(Services& services, QWidget* parent)
{
    SyncOptions options;
    options.url = QUrl(SyncSettings::Url());
    options.user = SyncSettings::User();
    if (SyncSettings::Url().isEmpty()) {
        services.message(parent, MessageRequest::Information(
                                     QStringLiteral("No address book is set to sync with. Give its address in Tools → "
                                                    "Sync Settings.")));
        return std::nullopt;
    }
    // Without a user name the options go out with no password, and nothing is asked.
    if (options.user.isEmpty())
        return options;
    if (sessionPassword()) {
        options.password = *sessionPassword();
        return options;
    }
    QString why;
    if (const std::optional<QString> stored = SyncSettings::StoredPassword(&why)) {
        options.password = *stored;
        return options;
    }
    // When a password command is configured but gave no password, its reason is shown and the sync
    // is refused instead of prompting.
    if (!SyncSettings::PasswordCommand().isEmpty()) {
        services.message(parent, MessageRequest::Refusal(why));
        return std::nullopt;
    }
    const std::optional<QString> typed =
        services.askPassword(parent, QStringLiteral("Sync"),
                             QStringLiteral("Password of %1 for %2:").arg(options.user, SyncSettings::Url()));
    if (!typed)
        return std::nullopt;
    sessionPassword() = *typed;
    options.password = *typed;
    return options;
}

}  // namespace SyncSession
