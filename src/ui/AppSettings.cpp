#include "AppSettings.h"

#include "database/DatabaseLocation.h"

#include <QSettings>

namespace {
const char* const Organisation = "Quillmere";
const char* const Application = "Telvarin";
const char* const Section = "Telvarin";
}  // namespace

namespace AppSettings {

QString GetSetting(const QString& key, const QString& defaultValue)
{
    QSettings settings(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
    settings.beginGroup(QString::fromLatin1(Section));
    return settings.value(key, defaultValue).toString();
}

void SaveSetting(const QString& key, const QString& value)
{
    // A store of its own per call: it is written out when it goes out of scope, so each value
    // reaches the disk at once.
    QSettings settings(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
    settings.beginGroup(QString::fromLatin1(Section));
    settings.setValue(key, value);
}

QString DatabaseServer()
{
    return DatabaseLocation::ServerSetting();
}

int DatabaseSetting(const QString& key, int defaultValue)
{
    QSettings settings(QString::fromLatin1(Organisation), QString::fromLatin1(Application));
    settings.beginGroup(QStringLiteral("Database"));
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok && value > 0 ? value : defaultValue;
}

}  // namespace AppSettings
