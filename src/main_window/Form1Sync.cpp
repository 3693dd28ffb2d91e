// The main window's part in the address-book sync: two menu entries and the interval timer. The
// windows are in sync_window, the work in sync.
#include "Form1.h"

#include "ui/ErrorTrap.h"
#include "data/ExternalChanges.h"
#include "sync/SyncSettings.h"
#include "sync_window/SyncSession.h"
#include "sync_window/SyncSettingsDialog.h"
#include "sync_window/SyncWindow.h"

#include <QTimer>

void Form1::mnuSyncNow_Click()
{
    const std::optional<SyncOptions> options = SyncSession::Options(m_services, this);
    if (!options)
        return;
    if (!syncWindow) {
        syncWindow = new SyncWindow(m_services, this);
        syncWindow->setWindowFlag(Qt::Window);
        // The list and the form read the contacts again once no edit is under way.
        connect(syncWindow, &SyncWindow::syncEnded, this,
                [] { emit ExternalChanges::instance()->contactsChanged(); });
    }
    syncWindow->start(*options);
    syncWindow->show();
    syncWindow->raise();
}

void Form1::mnuSyncSettings_Click()
{
    SyncSettingsDialog dialog(m_services, this);
    if (dialog.exec() == QDialog::Accepted)
        scheduleSync();
}

void Form1::scheduleSync()
{
    const int minutes = SyncSettings::IntervalMinutes();
    if (minutes <= 0 || SyncSettings::Url().isEmpty()) {
        if (syncTimer)
            syncTimer->stop();
        return;
    }
    if (!syncTimer) {
        syncTimer = new QTimer(this);
        // A timed sync never asks for anything: without a password at hand it waits for the next
        // sync the person starts.
        connect(syncTimer, &QTimer::timeout, this, [this] {
            if (syncWindow && syncWindow->running())
                return;
            const bool quiet = SyncSettings::User().isEmpty() || SyncSettings::StoredPassword().has_value();
            if (quiet)
                mnuSyncNow_Click();
        });
    }
    syncTimer->start(minutes * 60 * 1000);
}
