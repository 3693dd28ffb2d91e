#pragma once

#include <QString>

// The per-user settings store: application "Quillmere", section "Telvarin".
namespace AppSettings {
QString GetSetting(const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& key, const QString& value);
// Group "Database", key "Server": the postgresql:// address of an office's server; empty for the
// Contacts.mdb beside the program.
QString DatabaseServer();
}  // namespace AppSettings
