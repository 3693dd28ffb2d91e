/*
 * Runs the softphone link and the call logger on a thread of their own. Softphone owns the QThread
 * and a Worker moved onto it, and reaches the worker only through invokeMethod; the worker's
 * objects report back through Softphone's signals. The worker opens its own database Connection
 * for the logger, and when that fails it retries at the next event or upkeep round. A timer
 * repeatedly flushes unwritten calls and reads newly saved numbers. The destructor blocks until
 * the worker has ended the open calls and flushed them, then stops the thread.
 */
#include "Softphone.h"

#include "PhoneNumbers.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>
#include <QUuid>

namespace {

// Everything that lives on the softphone's thread.
class Worker : public QObject {
public:
    Worker(const Softphone::Settings& settings, std::function<QDateTime()> clock, Softphone* owner)
        : m_settings(settings), m_clock(std::move(clock)), m_owner(owner)
    {}

    void start()
    {
        // These objects are created in start, which runs on the worker's thread, so they live
        // there; parenting them to the worker frees them with it.
        m_link = new BaresipLink(this);
        m_link->setRetryScale(m_settings.retryScale);
        // Forwarded signal to signal; m_owner lives on another thread, so delivery is queued.
        QObject::connect(m_link, &BaresipLink::stateChanged, m_owner, &Softphone::stateChanged);
        m_upkeep = new QTimer(this);
        QObject::connect(m_upkeep, &QTimer::timeout, this, [this] { upkeep(); });
        openLogger();
        QObject::connect(m_link, &BaresipLink::eventReceived, this, [this](const QJsonObject& event) {
            // A logger that failed to open is retried at each event; if it still fails, the event
            // is dropped.
            if (!m_logger && !openLogger())
                return;
            m_logger->handleEvent(event);
        });
        QObject::connect(m_link, &BaresipLink::lost, this, [this] {
            if (m_logger)
                m_logger->linkLost();
        });
        QObject::connect(m_link, &BaresipLink::responseReceived, this, [this](const QJsonObject& response) {
            // A response without an "ok" field counts as success; only an explicit false is
            // reported.
            if (response.value(QLatin1String("ok")).toBool(true))
                return;
            emit m_owner->problem(QCoreApplication::translate("Softphone", "The softphone refused the call: %1")
                                      .arg(response.value(QLatin1String("data")).toString().trimmed()));
        });
        m_link->start(m_settings.link, m_settings.allowRemote, m_settings.lockFolder);
        // An interval of 0 runs the first upkeep as soon as the thread's event loop is free.
        m_upkeep->start(0);
    }

    void stop()
    {
        if (m_link)
            m_link->stop();
        if (m_logger) {
            // Open calls are ended first, so this last flush includes them.
            m_logger->linkLost();
            m_logger->flush();
        }
    }

    void dial(const QString& number, qint64 contactId, qint64 rowId)
    {
        // Only dials for a contact are expected; rowId is passed on as given.
        if (m_logger && contactId > 0)
            m_logger->expectDial(number, contactId, rowId);
        // Every "%1" in the pattern is replaced by the number as given, without normalising.
        const QString target = QString(m_settings.dialPattern).replace(QLatin1String("%1"), number);
        if (!m_link->send(QStringLiteral("dial"), target, QUuid::createUuid().toString(QUuid::WithoutBraces)))
            emit m_owner->problem(
                QCoreApplication::translate("Softphone", "The softphone is not linked: %1").arg(m_link->stateText()));
    }

private:
    bool openLogger()
    {
        try {
            auto connection = std::make_shared<Connection>();
            connection->open(m_settings.connectionText);
            m_logger = std::make_unique<CallLogger>(connection, m_settings.region, m_clock);
            QObject::connect(m_logger.get(), &CallLogger::incoming, m_owner, &Softphone::incoming);
            QObject::connect(m_logger.get(), &CallLogger::logged, m_owner, &Softphone::logged);
            // With m_owner as context, the lambda runs on the owner's thread and only emits the
            // owner's problem signal.
            QObject::connect(m_logger.get(), &CallLogger::writeFailed, m_owner, [this](const QString& why) {
                emit m_owner->problem(
                    QCoreApplication::translate("Softphone",
                                                "A call could not be logged yet (%1); it is kept and logged "
                                                "as soon as the database takes it.")
                        .arg(why));
            });
            return true;
        } catch (const DataError& error) {
            emit m_owner->problem(
                QCoreApplication::translate("Softphone", "The call log cannot be opened for the softphone: %1")
                    .arg(error.description()));
            return false;
        }
    }

    // Writes what is waiting and reads newly saved numbers a slice at a time; busy while there is
    // work, every few seconds otherwise.
    void upkeep()
    {
        int read = 0;
        // Flush failures are already reported through writeFailed; a failing read just waits for
        // the next round.
        if (m_logger || openLogger()) {
            m_logger->flush();
            try {
                read = m_logger->index().readUnread(2000);
            } catch (const DataError&) {
                read = 0;  // the store is busy or away: the next round tries again
            }
        }
        // Runs again at 0 ms while batches find numbers, so a large import is read in slices
        // between other events; otherwise every 3 s.
        m_upkeep->start(read > 0 ? 0 : 3000);
    }

    Softphone::Settings m_settings;
    std::function<QDateTime()> m_clock;
    Softphone* m_owner;
    BaresipLink* m_link = nullptr;
    QTimer* m_upkeep = nullptr;
    std::unique_ptr<CallLogger> m_logger;
};

}  // namespace

Softphone::Settings Softphone::fromSettings(QSettings& settings, const QString& connectionText)
{
    Settings s;
    s.link = settings.value(QStringLiteral("Telephony/Link")).toString().trimmed();
    s.allowRemote = settings.value(QStringLiteral("Telephony/AllowRemote"), false).toBool();
    s.region = PhoneNumbers::regionFromSetting(settings.value(QStringLiteral("Telephony/Region")).toString());
    const QString pattern = settings.value(QStringLiteral("Telephony/DialPattern")).toString().trimmed();
    // A pattern without "%1" is ignored, leaving the Settings default in place.
    if (pattern.contains(QLatin1String("%1")))
        s.dialPattern = pattern;
    s.connectionText = connectionText;
    return s;
}

Softphone::Softphone(const Settings& settings, std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_settings(settings)
{
    // Registered so these types can cross the thread in queued signals.
    qRegisterMetaType<CallLogger::Call>();
    qRegisterMetaType<CallLogger::Logged>();
    qRegisterMetaType<std::optional<PhoneIndex::Caller>>();
    qRegisterMetaType<BaresipLink::State>();
    if (!clock)
        clock = [] { return QDateTime::currentDateTime(); };
    // The state is cached on the owner's thread from the forwarded signal, so it can be read here
    // without asking the worker.
    connect(this, &Softphone::stateChanged, this, [this](BaresipLink::State state, const QString& text) {
        m_state = state;
        m_stateText = text;
    });
    auto* worker = new Worker(settings, std::move(clock), this);
    m_worker = worker;
    worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread once the thread finishes.
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("Softphone"));
    m_thread.start();
    // Queued to the worker's thread, where start runs once the event loop is running.
    QMetaObject::invokeMethod(worker, [worker] { worker->start(); });
}

Softphone::~Softphone()
{
    auto* worker = static_cast<Worker*>(m_worker);
    // Calls still open are logged as far as they are known before the program ends.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->stop(); }, Qt::BlockingQueuedConnection);
    // quit comes only after stop has returned, because the call above blocks until then.
    m_thread.quit();
    m_thread.wait();
}

void Softphone::dial(const QString& number, qint64 contactId, qint64 rowId)
{
    auto* worker = static_cast<Worker*>(m_worker);
    // The arguments are copied into the lambda, and the dial is queued to the worker's thread;
    // this returns at once.
    QMetaObject::invokeMethod(worker, [worker, number, contactId, rowId] { worker->dial(number, contactId, rowId); });
}
