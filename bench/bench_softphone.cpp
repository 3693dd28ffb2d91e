// The softphone's two costs. Caller lookup: from CALL_INCOMING to the caller window shown (the
// number read, looked up through the index, the contact and its last call read, the window built
// and shown) against the raw indexed lookup of the same number through the SQLite C API. And 100
// scripted calls sent back to back by a fake softphone over a real control connection, counted in
// the database: none may be lost.
#include "support/BenchRun.h"

#include "database/Access1.h"
#include "telephony/CallLogger.h"
#include "telephony/NetstringReader.h"
#include "telephony/PhoneNumbers.h"
#include "telephony/Softphone.h"
#include "telephony_windows/CallerWindow.h"

#include <sqlite3.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QJsonObject event(const QString& type, const QString& id, const QString& peer)
{
    return {{"event", true}, {"class", "call"},         {"type", type},
            {"id", id},      {"direction", "incoming"}, {"peeruri", peer}};
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return BenchRun::Main(argc, argv, "Softphone: caller lookup and calls logged", [](int contacts) {
        const QString path = BenchRun::Folder(contacts) + "/Contacts.mdb";
        auto connection = std::make_shared<Connection>();
        QElapsedTimer opening;
        opening.start();
        connection->open(Access1::BuildConnectionString(path, QString()));
        const qint64 openMs = opening.elapsed();
        QElapsedTimer reading;
        reading.start();
        CallLogger logger(connection, "US", [] { return QDateTime::currentDateTime(); });
        logger.index().readAll();
        BenchRun::Note("  numbers read into the index once (open + read)", contacts,
                       QString::asprintf("%lld ms + %lld ms", openMs, qint64(reading.elapsed())));

        // A number of the contact in the middle, as a SIP address the way a softphone gives it.
        QString typed;
        {
            auto rows = connection->backend().query(
                "SELECT \"TypedNumber\" FROM \"PhoneIndex\" WHERE \"ContactID\" >= ? AND \"TypedNumber\" NOT LIKE "
                "'+44%' "
                "ORDER BY \"ContactID\" LIMIT 1",
                {BenchRun::MiddleContact(contacts)});
            rows->next();
            typed = QString::fromUtf8(rows->bytes(0));
        }
        const QString e164 = PhoneNumbers::normalise(typed, "US").e164;
        const QString peer = "sip:" + e164 + "@127.0.0.1:5060";

        int round = 0;
        QString shownName;
        QObject::connect(&logger, &CallLogger::incoming, [&](const CallLogger::Call& call, const auto& caller) {
            auto* window = new CallerWindow(call, caller);
            window->showQuietly();
            QCoreApplication::processEvents();
            shownName = window->NameLabel->text();
            window->close();
        });
        const double program = BenchRun::MedianMs(21, [&] {
            const QString id = QString::number(++round);
            logger.handleEvent(event("CALL_INCOMING", id, peer));
        });
        // The calls of the rounds end unlogged: they were only rung.
        sqlite3* db = nullptr;
        sqlite3_open_v2(qPrintable(path), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* find = nullptr;
        sqlite3_prepare_v2(db, "SELECT ContactID FROM PhoneIndex WHERE E164 = ?", -1, &find, nullptr);
        const QByteArray key = e164.toUtf8();
        qint64 found = 0;
        const double raw = BenchRun::MedianMs(21, [&] {
            sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(find) == SQLITE_ROW)
                found = sqlite3_column_int64(find, 0);
            sqlite3_reset(find);
        });
        sqlite3_finalize(find);
        sqlite3_close(db);
        // The lookup alone, without the window: the number parsed and normalised, the index asked, the
        // contact and its last call read.
        const double lookup = BenchRun::MedianMs(21, [&] { logger.index().find(peer); });
        BenchRun::Print("caller found, no window (vs indexed lookup)", contacts, lookup, raw);
        BenchRun::Print("caller window after CALL_INCOMING (vs indexed lookup)", contacts, program, raw);
        BenchRun::Note("  caller", contacts, QString("%1 (%2), contact %3").arg(shownName, typed).arg(found));

        // 100 calls back to back through the control connection, as fast as the fake softphone writes.
        QTcpServer fake;
        fake.listen(QHostAddress::LocalHost);
        QTemporaryDir locks;
        Softphone::Settings settings;
        settings.link = QString("127.0.0.1:%1").arg(fake.serverPort());
        settings.region = "US";
        settings.connectionText = Access1::BuildConnectionString(path, QString());
        settings.lockFolder = locks.path();
        const auto count = [&] {
            auto rows = connection->backend().query(
                "SELECT (SELECT count(*) FROM \"Calls\") + (SELECT count(*) "
                "FROM \"UnknownCalls\")");
            rows->next();
            return rows->integer(0);
        };
        const qint64 before = count();
        Softphone softphone(settings);
        int logged = 0;
        QEventLoop loop;
        QObject::connect(&softphone, &Softphone::logged, [&] {
            if (++logged == 100)
                loop.quit();
        });
        QObject::connect(&fake, &QTcpServer::newConnection, [&] {
            QTcpSocket* socket = fake.nextPendingConnection();
            QByteArray burst;
            for (int i = 0; i < 100; ++i) {
                const QString id = QString("burst-%1").arg(i);
                const QString from = i % 2 ? peer : QString("sip:+1202555%1@127.0.0.1").arg(1000 + i);
                burst += NetstringReader::frame(event("CALL_INCOMING", id, from));
                burst += NetstringReader::frame(event("CALL_ESTABLISHED", id, from));
                burst += NetstringReader::frame(event("CALL_CLOSED", id, from));
            }
            socket->write(burst);
        });
        QElapsedTimer burst;
        burst.start();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        const double ms = burst.elapsed();
        const qint64 rows = count() - before;
        BenchRun::Note(
            "100 calls back to back", contacts,
            QString::asprintf("%.0f ms from the link up to the last row; %lld rows, %lld lost", ms, rows, 100 - rows));
        // The benchmark's rows go again: the database is shared by every benchmark.
        connection->executeNative(
            "DELETE FROM \"Calls\" WHERE \"Subject\" = 'Incoming call' AND \"Notes\" LIKE "
            "'Number: +1202555%' OR (\"Notes\" LIKE 'Number: " +
                e164 + "%' AND \"CallDate\" = ?)",
            {QDate::currentDate().toString(Qt::ISODate)});
        connection->executeNative("DELETE FROM \"UnknownCalls\" WHERE \"CallerNumber\" LIKE '+1202555%'");
    });
}
