#pragma once

#include <QString>
#include <optional>

// Where the address book is: settings group "Sync" of the per-user settings ("Url", "User",
// "IntervalMinutes", "PasswordCommand"). The password is never in the settings file: it is kept in
// the desktop's keyring (QtKeychain), or given by the output of "PasswordCommand" (for a computer
// without a keyring, a timer or a script).
namespace SyncSettings {

QString Url();
QString User();
QString PasswordCommand();
int IntervalMinutes();  // 0: only when asked
void Save(const QString& url, const QString& user, int intervalMinutes);

// The password: PasswordCommand's output (its first line) when the setting is there, else the
// keyring's. std::nullopt with `why` when there is none to be had (no keyring runs, nothing stored,
// the command failed).
std::optional<QString> StoredPassword(QString* why = nullptr);
// Keeps the password in the keyring; false with `why` when no keyring takes it.
bool StorePassword(const QString& password, QString* why = nullptr);

}  // namespace SyncSettings
