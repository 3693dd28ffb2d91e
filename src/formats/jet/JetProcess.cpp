/*
 * Runs the external Jet reader as a child process held to limits on address space, processor time
 * and core dumps, and hands its standard output back as frames. The constructor forks and execs
 * the reader with standard input on /dev/null and both output streams on non-blocking pipes.
 * next() then cuts frames out of m_buffer, calling fill() to poll both pipes, while drainErrors()
 * keeps the start of standard error. When output ends early, died() reaps the child and turns its
 * status into a DataError through damaged(). stop() kills and reaps the child on End, Failed,
 * every error path and destruction.
 */
#include "JetProcess.h"

#include "data/DataError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What is kept of the reader's standard error: the start says what went wrong; a library that
// floods it must not flood the program's memory.
constexpr qsizetype kErrorTextKept = 4096;
// Rows are read in large gulps through a large pipe: on a busy machine each handover between the
// reader and the program waits for the scheduler, so the fewer the better.
constexpr qsizetype kReadChunk = 1024 * 1024;
constexpr int kPipeSize = 1024 * 1024;
// The reader's own way of saying that it ran out of memory (see tools/JetReaderHelper.cpp).
constexpr int kOutOfMemoryExit = 3;

// Closing twice does nothing, because the descriptor is set to -1 and later calls skip it.
void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// strsignal may return null, and then the number is shown instead.
QString signalName(int number)
{
    const char* name = ::strsignal(number);
    return name ? QString::fromLocal8Bit(name) : QCoreApplication::translate("JetProcess", "signal %1").arg(number);
}

}  // namespace

QString JetReaderLimits::DefaultProgram()
{
    // Without a QCoreApplication, applicationDirPath cannot be asked, so the folder comes from the
    // /proc/self/exe link.
    const QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return folder + QStringLiteral("/telvarin-jet-reader");
}

JetProcess::JetProcess(const QString& file, const QStringList& arguments, const JetReaderLimits& limits)
    : m_file(file), m_limits(limits)
{
    const QString program = limits.program.isEmpty() ? JetReaderLimits::DefaultProgram() : limits.program;
    // A program that becomes non-executable between this check and execv makes the child exit with
    // 127 instead, which died() reports as an exit code.
    if (!QFileInfo(program).isExecutable())
        throw DataError(
            DataErrors::FileNotFound,
            QCoreApplication::translate("JetProcess",
                                        "Access databases cannot be read: the reader '%1' is missing. Install "
                                        "Telvarin again.")
                .arg(program));

    // Everything the child needs is made before fork(): after it, only calls that are safe there.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    // argv points into the QByteArrays held in words, so words must stay alive until the exec;
    // both live in this frame.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Limits the address space: the default 1 << 30 gives the reader 1 GiB.
    const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    // At the soft limit the reader gets SIGXCPU, and one second later the hard limit kills it with
    // SIGKILL, which died() tells apart by the processor time used.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    const rlimit noCore{0, 0};
    // An ignored SIGPIPE would survive exec, so the child restores the default action and also
    // clears the signal mask it inherited.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigset_t noSignals;
    sigemptyset(&noSignals);

    int out[2] = {-1, -1};
    int errors[2] = {-1, -1};
    // O_CLOEXEC keeps these descriptors out of other programs this process starts. The child's
    // dup2 copies lose that flag, so only its three standard streams survive exec.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        // The -1 starting values mark descriptors that were never opened.
        for (int descriptor : {input, out[0], out[1], errors[0], errors[1]})
            if (descriptor >= 0)
                ::close(descriptor);
        throw DataError(DataErrors::Store, QCoreApplication::translate(
                                               "JetProcess", "The reader of Access databases cannot be started: %1.")
                                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    m_pid = ::fork();
    // In the child, close_range shuts every descriptor above standard error, so no copy of the
    // parent's files or pipe ends stays open in the reader.
    if (m_pid == 0) {
        ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::sigaction(SIGPIPE, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        ::dup2(input, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], argv.data());
        // Exit 127 means execv failed. _exit skips atexit handlers and output buffers inherited
        // through fork.
        _exit(127);
    }
    // errno is saved before the close calls can change it. The write ends are closed in the parent
    // so that the reader's exit shows up as end of file on the read ends.
    const int forkError = errno;
    ::close(input);
    ::close(out[1]);
    ::close(errors[1]);
    m_out = out[0];
    m_errors = errors[0];
    if (m_pid < 0) {
        closeDescriptor(m_out);
        closeDescriptor(m_errors);
        throw DataError(DataErrors::Store, QCoreApplication::translate(
                                               "JetProcess", "The reader of Access databases cannot be started: %1.")
                                               .arg(QString::fromLocal8Bit(std::strerror(forkError))));
    }
    ::fcntl(m_out, F_SETPIPE_SZ, kPipeSize);  // where the system allows it; the default works too
    ::fcntl(m_out, F_SETFL, O_NONBLOCK);
    ::fcntl(m_errors, F_SETFL, O_NONBLOCK);
}

JetProcess::~JetProcess()
{
    stop();
}

// The pipes are closed before the kill. SIGKILL cannot be caught, so waitpid returns once the
// child is gone and is repeated only after EINTR. Setting m_pid to -1 makes a second stop a no-op.
void JetProcess::stop()
{
    closeDescriptor(m_out);
    closeDescriptor(m_errors);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

// A frame is one kind byte, a four-byte little-endian payload size and the payload. For example, k
// 03 00 00 00 a b c is a frame of kind k with a three-byte payload, and m_at moves by 8.
JetStream::Payload JetProcess::next(char& kind)
{
    for (;;) {
        const qsizetype waiting = m_buffer.size() - m_at;
        if (waiting >= 5) {
            quint32 size;
            std::memcpy(&size, m_buffer.constData() + m_at + 1, sizeof size);
            size = qFromLittleEndian(size);
            // The size is checked before its payload is awaited, so a corrupt length fails at once
            // instead of making the buffer grow toward it.
            if (size > JetStream::kMaxFrame)
                throw JetStream::Nonsense(m_file);
            if (waiting - 5 >= qsizetype(size)) {
                kind = m_buffer.at(m_at);
                JetStream::Payload payload(m_file, m_buffer.mid(m_at + 5, size));
                m_at += 5 + qsizetype(size);
                // Consumed bytes stay in place until the buffer empties or more than four chunks
                // have been passed, so the copying remove is rare.
                if (m_at == m_buffer.size()) {
                    m_buffer.resize(0);  // keeps its room for the next gulp
                    m_at = 0;
                } else if (m_at > 4 * kReadChunk) {
                    m_buffer.remove(0, m_at);
                    m_at = 0;
                }
                // Only End and Failed finish the run, and any kind not listed is treated as
                // nonsense.
                switch (kind) {
                    case JetStream::End:
                    case JetStream::Failed:
                        stop();
                        [[fallthrough]];
                    case JetStream::Tables:
                    case JetStream::Table:
                    case JetStream::Rows:
                    case JetStream::RowFailed:
                        return payload;
                    default:
                        throw JetStream::Nonsense(m_file);
                }
            }
        }
        // The frame is still incomplete. If no more output can come, the reader ended mid-stream.
        if (!fill())
            died();
    }
}

// Waits up to silenceMs for bytes on standard output, draining standard error whenever it is ready
// so the reader cannot block on a full error pipe. Returns true once at least one byte is
// appended, and false at end of output or on a poll or read error.
bool JetProcess::fill()
{
    if (m_out < 0)
        return false;
    QElapsedTimer silence;
    silence.start();
    for (;;) {
        // The deadline counts from entry rather than from each poll, so wake-ups for standard
        // error alone cannot stretch the wait.
        const qint64 left = m_limits.silenceMs - silence.elapsed();
        if (left <= 0)
            damaged(QCoreApplication::translate("JetProcess", "its reader stopped answering for %1 seconds")
                        .arg(m_limits.silenceMs / 1000.0));
        pollfd watched[2] = {{m_out, POLLIN, 0}, {m_errors, POLLIN, 0}};
        // Once standard error has ended, it is left out of the poll set.
        const int ready = ::poll(watched, m_errors >= 0 ? 2 : 1, int(left));
        if (ready < 0 && errno != EINTR)
            return false;
        // A timeout or EINTR loops back, and a timeout then finds left <= 0.
        if (ready <= 0)
            continue;
        if (m_errors >= 0 && watched[1].revents)
            drainErrors();
        if (!watched[0].revents)
            continue;
        // The buffer grows by one chunk for read to fill, then shrinks to what arrived.
        const qsizetype before = m_buffer.size();
        m_buffer.resize(before + kReadChunk);
        const ssize_t got = ::read(m_out, m_buffer.data() + before, size_t(kReadChunk));
        m_buffer.resize(before + qMax<ssize_t>(got, 0));
        if (got > 0)
            return true;
        // EAGAIN means poll woke without data, and it is retried. End of file or any other error
        // ends the output.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            return false;
    }
}

// Reads until the pipe would block. Bytes beyond kErrorTextKept are read and dropped so the pipe
// keeps flowing.
void JetProcess::drainErrors()
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(m_errors, chunk, sizeof chunk);
        if (got > 0) {
            // For example, with 4000 bytes kept and 4096 read, only 96 are appended; once the
            // limit is reached, nothing more is.
            m_errorText.append(chunk, qMin<qsizetype>(got, kErrorTextKept - m_errorText.size()));
            continue;
        }
        if (got == 0)
            closeDescriptor(m_errors);
        return;  // nothing more for now, or the end
    }
}

// Stops the reader first, then adds the first line of its standard error, trimmed and cut to 200
// characters, to the damaged-file message.
void JetProcess::damaged(const QString& how)
{
    stop();
    const DataError error = JetStream::Damaged(m_file, how);
    const QString said = QString::fromLocal8Bit(m_errorText).section(u'\n', 0, 0).trimmed().left(200);
    if (said.isEmpty())
        throw error;
    throw DataError(error.number(), error.description() +
                                        QCoreApplication::translate("JetProcess", " (The reader said: %1)").arg(said));
}

// Waits without blocking, up to silenceMs, for the reader to exit, then reads the rest of standard
// error and picks a message from the exit status and the processor time used. Every path ends in a
// throw.
void JetProcess::died()
{
    closeDescriptor(m_out);
    // The output has ended: the reader is ending too, unless it hangs on with its output closed.
    int status = 0;
    rusage usage{};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const pid_t done = ::wait4(m_pid, &status, WNOHANG, &usage);
        if (done == m_pid)
            break;
        // EINTR is retried. Any other failure means there is no child left to learn from.
        if (done < 0 && errno != EINTR)
            damaged(QCoreApplication::translate("JetProcess", "its reader was lost"));
        if (waited.elapsed() > m_limits.silenceMs)
            damaged(QCoreApplication::translate("JetProcess", "its reader stopped answering for %1 seconds")
                        .arg(m_limits.silenceMs / 1000.0));
        QThread::msleep(5);
    }
    m_pid = -1;
    if (m_errors >= 0) {
        ::fcntl(m_errors, F_SETFL, 0);  // the reader has gone: what it wrote is all there, up to the end
        drainErrors();
    }
    // A crash by SIGABRT or SIGTRAP counts as running out of memory only when standard error
    // mentions allocation or memory.
    const bool outOfMemory = m_errorText.contains("alloc") || m_errorText.contains("memory");
    const QString memory = QCoreApplication::translate("JetProcess", "reading it needs more than %1 MiB of memory")
                               .arg(m_limits.memoryBytes >> 20);
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        // This is user plus system seconds. A SIGKILL after at least cpuSeconds of processor time
        // is taken to be the hard limit set in the constructor.
        const qint64 cpuSeconds = qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec;
        if (number == SIGXCPU || (number == SIGKILL && cpuSeconds >= m_limits.cpuSeconds))
            damaged(QCoreApplication::translate("JetProcess", "reading it took more than %1 seconds of processor time")
                        .arg(m_limits.cpuSeconds));
        if ((number == SIGABRT || number == SIGTRAP) && outOfMemory)
            damaged(memory);
        damaged(QCoreApplication::translate("JetProcess", "its reader crashed (%1)").arg(signalName(number)));
    }
    // A reader that exits with 0 but sent no End or Failed frame falls through to the last
    // message.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit)
        damaged(memory);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        damaged(
            QCoreApplication::translate("JetProcess", "its reader stopped with exit code %1").arg(WEXITSTATUS(status)));
    damaged(QCoreApplication::translate("JetProcess", "its reader stopped before it was done"));
}
