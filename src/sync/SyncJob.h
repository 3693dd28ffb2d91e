#pragma once

#include "SyncEngine.h"
#include "SyncError.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

// A sync on a thread of its own, with a connection of its own (Access1::OpenConnection), so that
// the windows stay usable while it runs. Progress and the end are signalled to the thread that
// started it (queued).
class SyncJob : public QObject {
    Q_OBJECT
public:
    explicit SyncJob(SyncOptions options, QObject* parent = nullptr);
    ~SyncJob() override;  // cancels and waits for the thread

    void start();
    void cancel() { m_cancel = true; }
    bool running() const;

signals:
    void progress(const SyncCounts& counts, const QString& phase);
    // `error` empty: done. Otherwise the sync stopped (`kind` says why) and nothing more was changed.
    void finished(const SyncCounts& counts, int kind, const QString& error);

private:
    SyncOptions m_options;
    std::atomic_bool m_cancel{false};
    std::unique_ptr<QThread> m_thread;
};
