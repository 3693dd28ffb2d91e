#pragma once

#include "sync/SyncJob.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
struct Services;

// The sync while it runs and after: what it is doing, the counts so far (sent, received, merged,
// conflicts) and Cancel; at the end a summary, "Choose…" for contacts changed on both sides, and
// the question when the server suddenly lists nothing. Not modal: the other windows stay usable,
// the sync runs on its own thread and connection.
class SyncWindow : public QDialog {
    Q_OBJECT
public:
    SyncWindow(Services& services, QWidget* parent = nullptr);
    ~SyncWindow() override;

    // Starts a sync with these settings (unless one runs).
    void start(const SyncOptions& options);
    bool running() const { return m_job && m_job->running(); }
    // Opens the conflict chooser for what waits (from the button, or a test).
    void chooseConflicts();

    QLabel* PhaseLabel = nullptr;
    QLabel* SentCount = nullptr;
    QLabel* ReceivedCount = nullptr;
    QLabel* MergedCount = nullptr;
    QLabel* ConflictCount = nullptr;
    QLabel* Summary = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* ChooseButton = nullptr;
    QPushButton* CancelButton = nullptr;

signals:
    // The sync ended (well or not): the contacts here may have changed.
    void syncEnded(bool succeeded);

protected:
    void reject() override;  // Escape and the close box: Cancel while running, else close

private:
    void showCounts(const SyncCounts& counts, const QString& phase);
    void ended(const SyncCounts& counts, int kind, const QString& error);

    Services& m_services;
    std::unique_ptr<SyncJob> m_job;
    SyncOptions m_options;
};
