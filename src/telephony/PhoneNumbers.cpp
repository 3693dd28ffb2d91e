/*
 * Wraps libphonenumber's shared PhoneNumberUtil. parse accepts text only when it parses in the
 * given region and is a possible number, and normalise, display and telUri build on it.
 * numberOfUri cuts a SIP or tel address down to its user part before any of these reads it.
 */
#include "PhoneNumbers.h"

#include <QLocale>
#include <QUrl>

#include <set>

#include <phonenumbers/phonenumberutil.h>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

PhoneNumberUtil& util()
{
    return *PhoneNumberUtil::GetInstance();
}

bool parse(const QString& text, const QString& region, PhoneNumber* number)
{
    const std::string raw = text.trimmed().toStdString();
    // Blank text is rejected before the library sees it.
    if (raw.empty())
        return false;
    return util().Parse(raw, region.toStdString(), number) == PhoneNumberUtil::NO_PARSING_ERROR &&
           util().IsPossibleNumber(*number);
}

QString digitsOf(const QString& text)
{
    // Any Unicode decimal digit is mapped by its value to an ASCII digit, and everything else is
    // dropped, so "1-800-FLOWERS" gives "1800".
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    return digits;
}

}  // namespace

namespace PhoneNumbers {

Number normalise(const QString& text, const QString& region)
{
    PhoneNumber number;
    if (!parse(text, region, &number))
        return {};
    std::string e164;
    util().Format(number, PhoneNumberUtil::E164, &e164);
    return {QString::fromStdString(e164), QString::fromStdString(number.extension())};
}

QString numberOfUri(const QString& uri)
{
    QString text = uri.trimmed();
    // "Name <sip:…>" as some softphones give the peer.
    const qsizetype open = text.indexOf(u'<');
    const qsizetype close = text.lastIndexOf(u'>');
    // The brackets count only when '>' comes after '<'; the first '<' and the last '>' are taken.
    if (open >= 0 && close > open)
        text = text.mid(open + 1, close - open - 1);
    for (const QLatin1String scheme : {QLatin1String("sips:"), QLatin1String("sip:"), QLatin1String("tel:")}) {
        if (!text.startsWith(scheme, Qt::CaseInsensitive))
            continue;
        // The host and the parameters are cut off, and percent escapes are decoded:
        // "sip:%2B4420@host;user=phone" gives "+4420".
        text = text.mid(scheme.size());
        const qsizetype at = text.indexOf(u'@');
        if (at >= 0)
            text = text.left(at);
        const qsizetype parameters = text.indexOf(u';');
        if (parameters >= 0)
            text = text.left(parameters);
        return QUrl::fromPercentEncoding(text.toUtf8());
    }
    // Text with no known scheme is returned as it stands after the bracket step.
    return text;
}

bool knownRegion(const QString& region)
{
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    // Upper-cased, so "gb" is known as "GB".
    return regions.count(region.toUpper().toStdString()) > 0;
}

QString regionFromSetting(const QString& setting)
{
    if (knownRegion(setting.trimmed()))
        return setting.trimmed().toUpper();
    const QString fromLocale = QLocale::territoryToCode(QLocale().territory());
    // "ZZ" is libphonenumber's code for an unknown region.
    return knownRegion(fromLocale) ? fromLocale : QStringLiteral("ZZ");
}

QString telUri(const QString& text, const QString& extension, const QString& region)
{
    const Number number = normalise(text, region);
    QString ext = digitsOf(extension);
    // An extension given separately wins over one parsed from the number.
    if (ext.isEmpty())
        ext = number.extension;
    // The extension stands before the context: RFC 3966 orders isub, ext, phone-context.
    const QString extPart = ext.isEmpty() ? QString() : QStringLiteral(";ext=") + ext;
    if (number.valid())
        return QStringLiteral("tel:") + number.e164 + extPart;
    const QString digits = digitsOf(text);
    if (digits.isEmpty())
        return {};
    // Unreadable but written with '+': the digits are taken as already international, with no
    // context.
    if (text.trimmed().startsWith(u'+'))
        return QStringLiteral("tel:+") + digits + extPart;
    // An unknown region such as "ZZ" gives 0 here, and then no phone-context is added.
    const int code = util().GetCountryCodeForRegion(region.toStdString());
    return QStringLiteral("tel:") + digits + extPart +
           (code > 0 ? QStringLiteral(";phone-context=+%1").arg(code) : QString());
}

QString display(const QString& text, const QString& region)
{
    PhoneNumber number;
    if (!parse(text, region, &number))
        return text.trimmed();
    std::string formatted;
    util().Format(number, PhoneNumberUtil::INTERNATIONAL, &formatted);
    return QString::fromStdString(formatted);
}

}  // namespace PhoneNumbers
