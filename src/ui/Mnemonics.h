#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QMenuBar;

// The Alt+letter keys of a window's captions. Captions may be the user's own text (field captions are
// renamed through Edit Labels), so the letters are chosen from whatever text a caption holds at the
// moment, never fixed in advance.
namespace Mnemonics {
// For each caption in turn, the position of the character that becomes its key, or -1 when every
// letter and digit of it is taken: the first letter of a word, first word first, else any other letter
// or digit. `taken` holds the letters already in use in the window (folded to lower case) and gains the
// ones chosen.
QList<int> choose(const QStringList& captions, QSet<QString>& taken);
// The letter a marked text ("&File") gives its key, folded to lower case; empty when none.
QString letterOf(const QString& marked);
// The caption marked for a label or button: '&' before the chosen character, every other '&' doubled.
QString marked(const QString& caption, int position);
// The letters a menu bar's titles take.
QSet<QString> menuLetters(const QMenuBar* bar);
}  // namespace Mnemonics
