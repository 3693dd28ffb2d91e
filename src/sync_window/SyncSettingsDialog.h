#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;
class QLabel;
class QDialogButtonBox;
struct Services;

// Tools → Sync Settings…: the address book's address (or only the server's: the address book is
// found there), the user name, the password (kept in the desktop's keyring, never in the settings
// file; where no keyring runs, for this session only) and how often to sync while the program runs.
class SyncSettingsDialog : public QDialog {
    Q_OBJECT
public:
    SyncSettingsDialog(Services& services, QWidget* parent = nullptr);

    QLineEdit* UrlText = nullptr;
    QLineEdit* UserText = nullptr;
    QLineEdit* PasswordText = nullptr;
    QSpinBox* IntervalBox = nullptr;
    QDialogButtonBox* Buttons = nullptr;

    void accept() override;

private:
    Services& m_services;
};
