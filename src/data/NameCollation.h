#pragma once

#include <QByteArrayView>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>
#include <optional>

// Names in the alphabetical order of the user's language: QCollator on the default locale, letter
// case ignored, so "Ångström" sorts among the A's in English and German and after Z in Swedish. The C
// locale keeps plain code point order (case folded). The program's SQLite connections compare
// NOCASE this way (RegisterUnicodeFunctions), and the reports' names sorted in memory use the same
// order, so both give the same rows.
namespace NameCollation {
int Compare(QStringView a, QStringView b);
int CompareUtf8(QByteArrayView a, QByteArrayView b);

// A name prepared for many comparisons: comparing two keys gives what Compare gives for their names.
class Key {
public:
    explicit Key(QByteArrayView utf8);
    int compare(const Key& other) const;

private:
    std::optional<QCollatorSortKey> m_collated;
    QString m_folded;  // the C locale's
};
}  // namespace NameCollation
