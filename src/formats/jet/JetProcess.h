#pragma once

#include "JetStream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// What the reader process may use. A damaged file can make mdbtools' library crash, loop or eat
// memory; the program reads Jet files only through telvarin-jet-reader, in a process of its own held
// to these limits, and turns its death into a message.
struct JetReaderLimits {
    QString program;                      // the reader; empty: telvarin-jet-reader beside the running executable
    qint64 memoryBytes = qint64(1) << 30;  // address space
    int cpuSeconds = 600;                 // processor time in all
    int silenceMs = 30000;                // the longest wait for its next bytes

    // telvarin-jet-reader in the folder of the running executable.
    static QString DefaultProgram();
};

// One run of the reader process for one file, read frame by frame. Any thread may own it, one at a
// time. Destroying it ends the process if it is still running.
class JetProcess {
public:
    // Starts the reader with `arguments`. Throws DataError when it cannot be started.
    JetProcess(const QString& file, const QStringList& arguments, const JetReaderLimits& limits);
    ~JetProcess();
    JetProcess(const JetProcess&) = delete;
    JetProcess& operator=(const JetProcess&) = delete;

    // The next frame's payload, its kind into `kind`. After an End or Failed frame the process is
    // finished and reaped. Throws DataError (NotADatabase) naming the file as damaged when the
    // reader died, went silent, or sent something that does not fit.
    JetStream::Payload next(char& kind);

private:
    // Reads what the reader wrote: false at the end of its output.
    bool fill();
    void drainErrors();
    void stop();
    [[noreturn]] void damaged(const QString& how);
    [[noreturn]] void died();

    QString m_file;
    JetReaderLimits m_limits;
    pid_t m_pid = -1;
    int m_out = -1;
    int m_errors = -1;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    QByteArray m_errorText;  // the start of what the reader wrote to standard error
};
