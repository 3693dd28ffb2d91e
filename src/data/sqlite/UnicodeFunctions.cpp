#include "UnicodeFunctions.h"

#include "data/NameCollation.h"

#include <sqlite3.h>
#include <QList>
#include <QString>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool isAscii(const unsigned char* text, int size)
{
    for (int i = 0; i < size; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

char32_t foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? char32_t(c + ('a' - 'A')) : char32_t(c);
}

// Composed and decomposed spellings of the same letter ("ë" as one or as two characters) must
// match each other, so text is brought to the composed form before folding.
std::u32string foldUnicode(const unsigned char* text, int size)
{
    const QString folded = QString::fromUtf8(reinterpret_cast<const char*>(text), size)
                               .normalized(QString::NormalizationForm_C)
                               .toCaseFolded();
    std::u32string out;
    out.reserve(folded.size());
    for (char32_t c : folded.toUcs4())
        out.push_back(c);
    return out;
}

// Pattern matching with % (any run of characters) and _ (one character); `at(i)` gives the value's
// folded character i. Backtracks only to the last %, so it runs in O(pattern × value) at worst.
template <typename At>
bool likeMatch(const std::u32string& pattern, size_t valueSize, At at, char32_t escape)
{
    constexpr size_t none = size_t(-1);
    size_t p = 0, v = 0;
    size_t starP = none, starV = 0;
    const size_t pn = pattern.size();
    while (v < valueSize) {
        if (p < pn) {
            const char32_t pc = pattern[p];
            if (escape != 0 && pc == escape) {
                if (p + 1 < pn && pattern[p + 1] == at(v)) {
                    p += 2;
                    ++v;
                    continue;
                }
            } else if (pc == U'%') {
                if (p + 1 == pn)
                    return true;  // a closing % takes whatever is left
                starP = ++p;
                starV = v;
                continue;
            } else if (pc == U'_' || pc == at(v)) {
                ++p;
                ++v;
                continue;
            }
        }
        if (starP == none)
            return false;
        p = starP;
        v = ++starV;
    }
    while (p < pn && pattern[p] == U'%' && pattern[p] != escape)
        ++p;
    return p == pn;
}

enum class AsciiMatch { No, Yes, Unsure };

// The same matching over bytes, for a pattern that is all ASCII: no decoding and no folding beyond
// A-Z. It reads the value only as far as the pattern needs ("abc%" reads four bytes at most). A
// non-ASCII byte among those it reads makes it unsure (a combining mark may join the letter before
// it, a letter may fold to ASCII), and the caller folds the value as Unicode instead.
AsciiMatch asciiLike(const std::string& pattern, const unsigned char* value, size_t size, char escape)
{
    constexpr size_t none = size_t(-1);
    size_t p = 0, v = 0;
    size_t starP = none, starV = 0;
    const size_t pn = pattern.size();
    while (v < size) {
        if (value[v] >= 0x80)
            return AsciiMatch::Unsure;
        const char c = char(foldAscii(value[v]));
        if (p < pn) {
            const char pc = pattern[p];
            if (escape != 0 && pc == escape) {
                if (p + 1 < pn && pattern[p + 1] == c) {
                    p += 2;
                    ++v;
                    continue;
                }
            } else if (pc == '%') {
                if (p + 1 == pn)
                    return AsciiMatch::Yes;
                starP = ++p;
                starV = v;
                continue;
            } else if (pc == '_' || pc == c) {
                ++p;
                ++v;
                continue;
            }
        }
        if (starP == none)
            return AsciiMatch::No;
        p = starP;
        v = ++starV;
    }
    while (p < pn && pattern[p] == '%' && pattern[p] != escape)
        ++p;
    return p == pn ? AsciiMatch::Yes : AsciiMatch::No;
}

struct FoldedPattern {
    std::u32string folded;
    bool ascii = false;
    std::string asciiFolded;  // the pattern's bytes with A-Z folded, when it is all ASCII
};

FoldedPattern* foldPattern(const unsigned char* text, int size)
{
    auto* pattern = new FoldedPattern;
    pattern->folded = foldUnicode(text, size);
    pattern->ascii = isAscii(text, size);
    if (pattern->ascii)
        for (int i = 0; i < size; ++i)
            pattern->asciiFolded.push_back(char(foldAscii(text[i])));
    return pattern;
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto* text = sqlite3_value_text(argv[2]);
        const std::u32string folded = foldUnicode(text, sqlite3_value_bytes(argv[2]));
        if (folded.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = folded[0];
    }

    // The pattern is usually the same for every row and every column of a query: fold it once and
    // keep it while the same pattern comes back. (SQLite's aux data would do too, but it is looked up
    // in a list per call, which costs more than comparing a short pattern.)
    const auto* patternText = sqlite3_value_text(argv[0]);
    const int patternSize = sqlite3_value_bytes(argv[0]);
    thread_local std::string lastSource;
    thread_local std::unique_ptr<FoldedPattern> lastPattern;
    if (!lastPattern || lastSource.size() != size_t(patternSize) ||
        std::memcmp(lastSource.data(), patternText, size_t(patternSize)) != 0) {
        lastPattern.reset(foldPattern(patternText, patternSize));
        lastSource.assign(reinterpret_cast<const char*>(patternText), size_t(patternSize));
    }
    const FoldedPattern* pattern = lastPattern.get();

    const auto* value = sqlite3_value_text(argv[1]);
    const int size = sqlite3_value_bytes(argv[1]);
    if (pattern->ascii && escape < 0x80) {
        const AsciiMatch quick = asciiLike(pattern->asciiFolded, value, size_t(size), char(escape));
        if (quick != AsciiMatch::Unsure) {
            sqlite3_result_int(context, quick == AsciiMatch::Yes ? 1 : 0);
            return;
        }
    }
    bool matched;
    if (isAscii(value, size)) {
        matched = likeMatch(
            pattern->folded, size_t(size), [value](size_t i) { return foldAscii(value[i]); }, escape);
    } else {
        const std::u32string folded = foldUnicode(value, size);
        matched = likeMatch(
            pattern->folded, folded.size(), [&folded](size_t i) { return folded[i]; }, escape);
    }
    sqlite3_result_int(context, matched ? 1 : 0);
}

template <bool upper>
void caseFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray out = FoldLetterCase(QByteArrayView(text, sqlite3_value_bytes(argv[0])), upper);
    sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

int localeCollation(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    return NameCollation::CompareUtf8(QByteArrayView(static_cast<const char*>(left), leftBytes),
                                      QByteArrayView(static_cast<const char*>(right), rightBytes));
}

}  // namespace

QByteArray FoldLetterCase(QByteArrayView utf8, bool upper)
{
    const auto* text = reinterpret_cast<const unsigned char*>(utf8.data());
    if (isAscii(text, int(utf8.size()))) {
        QByteArray out(utf8.data(), utf8.size());
        for (char& c : out) {
            if (upper && c >= 'a' && c <= 'z')
                c = char(c - ('a' - 'A'));
            else if (!upper && c >= 'A' && c <= 'Z')
                c = char(c + ('a' - 'A'));
        }
        return out;
    }
    const QString value = QString::fromUtf8(utf8);
    return (upper ? value.toUpper() : value.toLower()).toUtf8();
}

int RegisterUnicodeFunctions(sqlite3* handle)
{
    // NOCASE orders as the user's language does: the contact types, and the reports' names and letters.
    // No index of the schema uses it, so nothing stored depends on the order.
    if (const int rc = sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, localeCollation, nullptr);
        rc != SQLITE_OK)
        return rc;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, caseFunction<true>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, caseFunction<false>, nullptr, nullptr,
                                        nullptr);
    return rc;
}
