/*
 * Runs one SyncEngine on a new QThread for each start(), opening its connection inside that
 * thread. It turns the engine's progress callbacks and its result or exception into signals queued
 * to this object's thread. m_cancel is shared between that thread (cancel, destructor) and the
 * engine, which reads it through setCancelFlag's pointer.
 */
#include "SyncJob.h"

#include "database/Access1.h"
#include "data/Connection.h"

SyncJob::SyncJob(SyncOptions options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    qRegisterMetaType<SyncCounts>("SyncCounts");
}

SyncJob::~SyncJob()
{
    // Set before waiting so the engine, which holds a pointer to this flag, can stop early instead
    // of running the whole sync out.
    m_cancel = true;
    if (m_thread)
        m_thread->wait();
}

bool SyncJob::running() const
{
    return m_thread && m_thread->isRunning();
}

void SyncJob::start()
{
    m_cancel = false;
    m_thread.reset(QThread::create([this] {
        SyncCounts counts;
        // Stays -1 when run() returns; otherwise it holds a SyncError::Kind as int, with `error`
        // set.
        int kind = -1;
        QString error;
        try {
            ConnectionPtr connection = Access1::OpenConnection();
            SyncEngine engine(*connection, m_options);
            engine.setCancelFlag(&m_cancel);
            engine.setProgress([this](const SyncCounts& now, const QString& phase) {
                QMetaObject::invokeMethod(this, [this, now, phase] { emit progress(now, phase); }, Qt::QueuedConnection);
            });
            counts = engine.run();
        } catch (const SyncError& failure) {
            kind = int(failure.kind());
            error = failure.message();
        } catch (const DataError& failure) {
            kind = int(SyncError::Kind::Settings);
            error = failure.description();
        } catch (const std::exception& failure) {
            kind = int(SyncError::Kind::Server);
            error = QString::fromLocal8Bit(failure.what());
        }
        QMetaObject::invokeMethod(
            this, [this, counts, kind, error] { emit finished(counts, kind, error); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}
