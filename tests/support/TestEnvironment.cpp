/*
 * Builds an isolated test setup in a temporary folder: settings are redirected there, a database
 * is created unless none is asked for, and Access1 is pointed at that folder. The services are
 * filled with fakes that record message boxes, opened pages and file requests, and that answer
 * from queues the tests fill, with a fixed clock and fixed random numbers. The query helpers open
 * their own uniquely named SQLite connection on every call and remove it afterwards. The
 * destructor releases the global connection and record sets and clears Access1's paths.
 */
#include "TestEnvironment.h"

#include "database/Access1.h"
#include "database/Schema.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <limits>
#include <stdexcept>

namespace {
// Runs sql on a connection under a fresh UUID name and returns at most wantedRows rows; a limit of
// 0 only executes the statement. It throws runtime_error carrying the error text if opening or
// executing fails. The inner block destroys the database handle and the query before
// removeDatabase is called. The busy timeout lets the call wait up to 5000 ms while another
// connection holds a lock.
QList<QVariantList> runSql(const QString& path, const QString& sql, int wantedRows)
{
    const QString name = QUuid::createUuid().toString();
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + ": " + q.lastError().text()).toStdString());
        // The row count is checked before next(), so a limit of 1 stops without fetching another
        // row.
        while (rows.size() < wantedRows && q.next()) {
            QVariantList row;
            for (int column = 0; column < q.record().count(); ++column)
                row.append(q.value(column));
            rows.append(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
}  // namespace

TestEnvironment::TestEnvironment(Data data)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    // Both the INI and the native settings paths point into the temporary folder, so the tests
    // never read or write the user's real settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path() + "/settings");
    if (data != NoDatabase)
        Schema::CreateDatabase(databasePath(), data == DemoData);
    Access1::setProgramFolder(m_dir.path());
    Access1::setDatabasePath(QString());
    m_now = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 0));

    services.programFolder = [this] { return m_dir.path(); };
    // Every box is recorded. Queued answers are used first, in order; after that the request's
    // default button is returned, or Ok when it has none.
    services.message = [this](QWidget*, const MessageRequest& request) {
        m_shown.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    };
    services.now = [this] { return m_now; };
    // Seeding is ignored and random always returns 0.5, so behaviour that depends on chance
    // repeats the same way.
    services.seedRandom = [](double) {};
    services.random = [] { return 0.5; };
    services.openWebPage = [this](const QString& address) { m_pages.append(address); };
    // File requests are recorded, and queued file names are returned in order. An empty string is
    // returned once the queue is used up.
    services.chooseFile = [this](QWidget*, const FileRequest& request) {
        m_fileRequests.append(request);
        return m_files.isEmpty() ? QString() : m_files.takeFirst();
    };
    services.splashSeconds = 0.4;
}

TestEnvironment::~TestEnvironment()
{
    // The global connection and record sets are released before the temporary folder member is
    // destroyed along with the object.
    cnContacts.reset();
    rsContacts.reset();
    rsCalls.reset();
    rsContactTypes.reset();
    Access1::setProgramFolder(QString());
    Access1::setDatabasePath(QString());
}

QString TestEnvironment::databasePath() const
{
    return m_dir.path() + "/Contacts.mdb";
}

QStringList TestEnvironment::shownTexts() const
{
    QStringList texts;
    for (const MessageRequest& request : m_shown)
        texts.append(request.text);
    return texts;
}

QVariant TestEnvironment::scalar(const QString& sql) const
{
    const QList<QVariantList> rows = runSql(databasePath(), sql, 1);
    // Returns the first column of the first row, or an invalid QVariant when the query gives no
    // rows.
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

QList<QVariantList> TestEnvironment::rows(const QString& sql) const
{
    return runSql(databasePath(), sql, std::numeric_limits<int>::max());
}

void TestEnvironment::exec(const QString& sql) const
{
    runSql(databasePath(), sql, 0);
}
