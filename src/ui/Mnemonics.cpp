#include "Mnemonics.h"

#include <QAction>
#include <QHash>
#include <QMenuBar>

namespace {
QString folded(QChar c)
{
    return QString(c).toCaseFolded();
}

bool usable(QChar c)
{
    return c.isLetterOrNumber();
}
}  // namespace

namespace {
// The positions a caption may take its key from, best first: word starts, then the other letters
// and digits.
QList<int> candidatesOf(const QString& caption)
{
    QList<int> candidates;
    for (int i = 0; i < caption.size(); ++i)
        if (usable(caption[i]) && (i == 0 || !usable(caption[i - 1])))
            candidates.append(i);
    for (int i = 0; i < caption.size(); ++i)
        if (usable(caption[i]) && !candidates.contains(i))
            candidates.append(i);
    return candidates;
}

struct Assignment {
    const QStringList& captions;
    const QSet<QString>& reserved;
    QList<QList<int>> candidates;
    QList<int> chosen;          // position per caption, -1 for none
    QHash<QString, int> owner;  // letter -> caption holding it
    QSet<QString> visited;

    // Finds `caption` a letter, moving captions that hold one it could use to another of theirs.
    bool place(int caption)
    {
        for (int position : candidates[caption]) {
            const QString letter = folded(captions[caption][position]);
            if (reserved.contains(letter) || visited.contains(letter))
                continue;
            visited.insert(letter);
            const int holder = owner.value(letter, -1);
            if (holder < 0 || place(holder)) {
                chosen[caption] = position;
                owner.insert(letter, caption);
                return true;
            }
        }
        return false;
    }
};
}  // namespace

QList<int> Mnemonics::choose(const QStringList& captions, QSet<QString>& taken)
{
    Assignment assignment{captions, taken, {}, QList<int>(captions.size(), -1), {}, {}};
    for (const QString& caption : captions)
        assignment.candidates.append(candidatesOf(caption));
    // Each caption takes its best free letter, earlier captions first.
    for (int c = 0; c < captions.size(); ++c) {
        for (int position : assignment.candidates[c]) {
            const QString letter = folded(captions[c][position]);
            if (!taken.contains(letter) && !assignment.owner.contains(letter)) {
                assignment.chosen[c] = position;
                assignment.owner.insert(letter, c);
                break;
            }
        }
    }
    // A caption left without one may still get a key when others move to letters of theirs still free.
    for (int c = 0; c < captions.size(); ++c) {
        if (assignment.chosen[c] >= 0)
            continue;
        assignment.visited.clear();
        assignment.place(c);
    }
    for (auto it = assignment.owner.cbegin(); it != assignment.owner.cend(); ++it)
        taken.insert(it.key());
    return assignment.chosen;
}

QString Mnemonics::letterOf(const QString& marked)
{
    for (int i = 0; i + 1 < marked.size(); ++i) {
        if (marked[i] != QLatin1Char('&'))
            continue;
        if (marked[i + 1] != QLatin1Char('&'))
            return folded(marked[i + 1]);
        ++i;  // "&&" is a plain ampersand
    }
    return QString();
}

QString Mnemonics::marked(const QString& caption, int position)
{
    QString text;
    text.reserve(caption.size() + 2);
    for (int i = 0; i < caption.size(); ++i) {
        if (i == position)
            text += QLatin1Char('&');
        if (caption[i] == QLatin1Char('&'))
            text += QLatin1Char('&');
        text += caption[i];
    }
    return text;
}

QSet<QString> Mnemonics::menuLetters(const QMenuBar* bar)
{
    QSet<QString> letters;
    for (const QAction* action : bar->actions()) {
        const QString letter = letterOf(action->text());
        if (!letter.isEmpty())
            letters.insert(letter);
    }
    return letters;
}
