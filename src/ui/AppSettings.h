#pragma once

#include <QString>

// The per-user settings store: application "Quillmere", section "Telvarin".
namespace AppSettings {
QString GetSetting(const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& key, const QString& value);
// Group "Database", key "Server": the postgresql:// address of an office's server; empty for the
// Contacts.mdb beside the program.
QString DatabaseServer();
// A whole number of group "Database" (a limit in seconds: "ConnectTimeout", "StatementTimeout",
// "ReconnectLimit"); the default when the key is missing or holds no positive number.
int DatabaseSetting(const QString& key, int defaultValue);
}  // namespace AppSettings
