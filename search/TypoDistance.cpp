#include "TypoDistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Costs in half points, so that sums stay exact.
constexpr int cheap = 1;
constexpr int full = 2;
constexpr int firstLetter = 2;

constexpr char16_t firstCyrillic = u'а';
constexpr int cyrillicLetters = 32; // а..я; "ё" is folded to "е" before it gets here

constexpr int letterIndex(char16_t c)
{
    return c >= firstCyrillic && c < firstCyrillic + cyrillicLetters ? int(c - firstCyrillic) : -1;
}

// For each letter, the letters it is cheaply mistaken for, as a bit mask.
using Confusions = std::array<std::uint32_t, cyrillicLetters>;

constexpr void pair(Confusions& c, char16_t a, char16_t b)
{
    c[std::size_t(letterIndex(a))] |= 1u << letterIndex(b);
    c[std::size_t(letterIndex(b))] |= 1u << letterIndex(a);
}

constexpr Confusions makeConfusions()
{
    Confusions c{};
    // ЙЦУКЕН: each row sits half a key right of the one above, so a key touches the two keys
    // above it that it overlaps, and the two below.
    constexpr std::u16string_view rows[] = {u"йцукенгшщзхъ", u"фывапролджэ", u"ячсмитьбю"};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            if (i + 1 < rows[r].size())
                pair(c, rows[r][i], rows[r][i + 1]);
            if (r + 1 < 3) {
                if (i >= 1 && i - 1 < rows[r + 1].size())
                    pair(c, rows[r][i], rows[r + 1][i - 1]);
                if (i < rows[r + 1].size())
                    pair(c, rows[r][i], rows[r + 1][i]);
            }
        }
    }
    // Unstressed vowels are the commonest spelling doubt.
    constexpr std::u16string_view vowels = u"аеиоуыэюя";
    for (const char16_t a : vowels)
        for (const char16_t b : vowels)
            if (a != b)
                pair(c, a, b);
    // Consonants heard alike at the end of a syllable.
    constexpr std::u16string_view voicing[] = {u"бп", u"вф", u"гк", u"дт", u"жш", u"зс"};
    for (const auto v : voicing)
        pair(c, v[0], v[1]);
    // The signs and the short "й" (and "и" without its breve).
    pair(c, u'ь', u'ъ');
    pair(c, u'ь', u'й');
    pair(c, u'ъ', u'й');
    pair(c, u'и', u'й');
    return c;
}

constexpr Confusions confusions = makeConfusions();

int substitution(QChar a, QChar b)
{
    if (a == b)
        return 0;
    const int i = letterIndex(a.unicode());
    const int j = letterIndex(b.unicode());
    return i >= 0 && j >= 0 && (confusions[std::size_t(i)] >> j & 1u) ? cheap : full;
}

// Leaving out or adding the letter at i of text: cheap when it doubles the one before it.
int gapCost(QStringView text, qsizetype i)
{
    if (i == 0)
        return full + firstLetter;
    return text[i] == text[i - 1] ? cheap : full;
}

} // namespace

namespace TypoDistance {

double between(QStringView typed, QStringView word, double limit)
{
    const double over = limit + 1.0;
    const qsizetype n = typed.size();
    const qsizetype m = word.size();
    if (limit < 0 || n > maxLength || m > maxLength)
        return over;
    const int bound = int(std::floor(limit * 2.0 + 1e-9));
    // Each letter of difference in length takes at least one cheap edit.
    if (std::abs(int(n - m)) * cheap > bound)
        return over;

    // Three rows of the table: two back (for swaps), one back, current.
    std::array<std::array<int, maxLength + 1>, 3> rows;
    int* twoBack = rows[0].data();
    int* back = rows[1].data();
    int* current = rows[2].data();
    back[0] = 0;
    for (qsizetype j = 1; j <= m; ++j)
        back[j] = back[j - 1] + gapCost(word, j - 1);
    int backMinimum = 0;
    for (qsizetype i = 1; i <= n; ++i) {
        const int deletion = gapCost(typed, i - 1);
        current[0] = back[0] + deletion;
        int rowMinimum = current[0];
        for (qsizetype j = 1; j <= m; ++j) {
            int change = substitution(typed[i - 1], word[j - 1]);
            if (change && (i == 1 || j == 1))
                change += firstLetter;
            int d = std::min({back[j - 1] + change, back[j] + deletion, current[j - 1] + gapCost(word, j - 1)});
            if (i > 1 && j > 1 && typed[i - 1] == word[j - 2] && typed[i - 2] == word[j - 1] &&
                typed[i - 1] != typed[i - 2])
                d = std::min(d, twoBack[j - 2] + cheap + (i == 2 || j == 2 ? firstLetter : 0));
            current[j] = d;
            rowMinimum = std::min(rowMinimum, d);
        }
        // A swap reaches back two rows, so only two rows past the limit close every path.
        if (rowMinimum > bound && backMinimum > bound)
            return over;
        backMinimum = rowMinimum;
        std::swap(twoBack, back);
        std::swap(back, current);
    }
    return back[m] > bound ? over : back[m] / 2.0;
}

} // namespace TypoDistance
