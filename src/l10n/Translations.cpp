#include "Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Where the build puts the compiled translations (telvarin_de.qm …) among the program's resources.
const QString ResourceFolder = QStringLiteral(":/i18n");

QString programFile(const QString& language)
{
    return ResourceFolder + QStringLiteral("/telvarin_") + language + QStringLiteral(".qm");
}
}  // namespace

QStringList Translations::Candidates(const QLocale& locale)
{
    QStringList candidates;
    // The C locale means untranslated messages whatever else the environment lists, as with gettext.
    if (locale.language() == QLocale::C)
        return candidates;
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // The texts are English: a user who prefers English before any translated language gets them
        // as written, whatever comes after in the list.
        if (language == QLatin1String("C") || language.startsWith(QLatin1String("en")))
            break;
        // "de_Latn_DE", then "de_Latn", then "de".
        for (QString name = language; !name.isEmpty(); name.truncate(std::max(0, int(name.lastIndexOf('_'))))) {
            if (!candidates.contains(name))
                candidates.append(name);
            if (!name.contains(QLatin1Char('_')))
                break;
        }
    }
    return candidates;
}

QString Translations::Install(QCoreApplication& app, const QLocale& locale)
{
    for (const QString& language : Candidates(locale)) {
        if (!QFile::exists(programFile(language)))
            continue;
        auto* program = new QTranslator(&app);
        if (!program->load(programFile(language))) {
            delete program;
            continue;
        }
        QCoreApplication::installTranslator(program);
        // Qt's own texts (Yes, No, Cancel, the file and print dialogs) in the same language, where the
        // system's Qt translations are installed.
        auto* qt = new QTranslator(&app);
        if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return language;
    }
    return {};
}
