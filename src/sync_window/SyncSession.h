#pragma once

#include "sync/SyncEngine.h"

#include <QString>
#include <optional>

class QWidget;
struct Services;

// What a sync started from the windows needs from the settings and the person: the address book,
// the user name, and the password from the keyring or PasswordCommand, else asked once per session
// and kept in memory until the program ends.
namespace SyncSession {

// std::nullopt when no address book is set (the person was told) or the password was not given.
std::optional<SyncOptions> Options(Services& services, QWidget* parent);
// Keeps a password for this session (the settings window, where no keyring takes it).
void RememberPassword(const QString& password);
void ForgetPassword();

}  // namespace SyncSession
