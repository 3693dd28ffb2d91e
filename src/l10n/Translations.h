#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// The program speaks English, its texts' own language, unless the user's language has a translation:
// the program's own (built into the program) and Qt's for its standard buttons and dialogs, where the
// system has them. Every program of Telvarin installs them at start, before its first text.
namespace Translations {
// The translation files tried for a locale, most specific first ("de_DE", "de"), in the order of the
// user's languages; empty when English comes before any language that has a translation, since
// English needs none.
QStringList Candidates(const QLocale& locale);
// Loads and installs the translations for the locale on the application; returns the language
// installed ("de"), or an empty text for English.
QString Install(QCoreApplication& app, const QLocale& locale = QLocale());
}  // namespace Translations
