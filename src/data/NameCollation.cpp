#include "NameCollation.h"

#include <QCollator>
#include <QLocale>

namespace {

// One collator per thread (a QCollator is not to be shared between threads), made again when the
// default locale changes.
struct ThreadCollator {
    QLocale locale;
    QCollator collator;
    bool plain = true;  // the C locale: code point order
};

ThreadCollator& current()
{
    thread_local std::optional<ThreadCollator> cached;
    const QLocale locale;
    if (!cached || !(cached->locale == locale)) {
        cached.emplace(ThreadCollator{locale, QCollator(locale), locale.language() == QLocale::C});
        cached->collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *cached;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

}  // namespace

int NameCollation::Compare(QStringView a, QStringView b)
{
    ThreadCollator& c = current();
    if (c.plain)  // as Key compares: the folded texts' code points
        return sign(a.toString().toCaseFolded().compare(b.toString().toCaseFolded()));
    return sign(c.collator.compare(a, b));
}

int NameCollation::CompareUtf8(QByteArrayView a, QByteArrayView b)
{
    return Compare(QString::fromUtf8(a), QString::fromUtf8(b));
}

NameCollation::Key::Key(QByteArrayView utf8)
{
    ThreadCollator& c = current();
    const QString name = QString::fromUtf8(utf8);
    if (c.plain)
        m_folded = name.toCaseFolded();
    else
        m_collated = c.collator.sortKey(name);
}

int NameCollation::Key::compare(const Key& other) const
{
    if (m_collated && other.m_collated)
        return sign(m_collated->compare(*other.m_collated));
    return sign(QStringView(m_folded).compare(other.m_folded));
}
