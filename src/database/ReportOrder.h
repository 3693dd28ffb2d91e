#pragma once

#include "data/Backend.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>
#include <vector>

// Reports 1 and 2 file contacts under a letter and list them by name. Their stored queries sort
// every row by keys computed row by row, which no index holds: at a million contacts and two million
// calls the store works for seconds before it gives the first row. When the file holds those
// queries as this program writes them, their rows are read another way with the very same result:
// the contacts' names are read once and sorted here, a letter at a time as the reading gets there,
// and each contact's own rows are then read through its key.

// The keys the queries sort a contact by, as the store computes them: trimmed of spaces, in upper
// case by the program's `upper`; they are compared in the language's order (NameCollation). A null
// name is passed as nullopt.
struct ContactSortKeys {
    QByteArray letter;  // first character of the last name, else of the first name, else "#"
    QByteArray name;    // the last name, else the first name
    QByteArray first;   // the first name
};
ContactSortKeys SortKeysOf(std::optional<QByteArrayView> lastName, std::optional<QByteArrayView> firstName);

// Every contact of the file, by letter and then by name keys and key, as the queries order them.
class ContactNameOrder {
public:
    explicit ContactNameOrder(Backend& file);  // reads every contact's key and names; throws DataError

    int letterCount() const { return int(m_letters.size()); }
    // In the language's order of names, as the queries order them.
    const QByteArray& letter(int letter) const { return m_letters[size_t(letter)].text; }
    int contactCount(int letter) const { return int(m_letters[size_t(letter)].contacts.size()); }
    // The position-th contact of the letter in name order. The letter's contacts are sorted the first
    // time one of them is asked for.
    qint64 contactAt(int letter, int position);
    // The same contacts in no particular order, without sorting them.
    qint64 anyContactAt(int letter, int position) const
    {
        return m_letters[size_t(letter)].contacts[size_t(position)].id;
    }

private:
    struct Contact {
        qint64 id;
        quint32 name;  // offsets of the keys in m_keys; each key ends where the next begins
        quint32 first;
        quint32 end;
    };
    struct Letter {
        QByteArray text;
        std::vector<Contact> contacts;
        bool sorted = false;
    };
    std::string m_keys;  // every contact's name keys, one after another
    std::vector<Letter> m_letters;
};

// The cursors of a shape read in steps whose statements are the whole of one report's two
// queries ("SELECT * FROM `qryRep2A`", "SELECT * FROM `qryRep2B`"), when the file holds both as
// this program writes them; nothing otherwise, and the statements run as written. The file's own
// way of reading shapes (StoreHooks::Hooks::fileShape).
std::optional<Backend::ShapeCursors> NameOrderedShape(Backend& file, const QString& parentSql,
                                                      const QString& childSql);
