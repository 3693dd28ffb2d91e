#pragma once

#include <QString>

// The user's settings for backups and the trash ("Quillmere", "Telvarin": [Backups] Folder,
// [Trash] KeepDays), read where they are used so a change takes effect at once.
namespace SafetySettings {

constexpr int DefaultKeepDays = 30;
// How many days deleted contacts stay in the trash (30 unless set to another whole number ≥ 1).
int TrashKeepDays();
// The folder backups of `database` go to: the one set, or "Backups" beside the file; for a server
// (a postgresql:// address) "Backups" in the user's data folder.
QString BackupFolder(const QString& database);
void SetBackupFolder(const QString& folder);

}  // namespace SafetySettings
