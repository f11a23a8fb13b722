/*
 * Collects the classification's words and gives each distinct text an id. A word whose Snowball
 * stem is long enough also gets a stem id, shared with the other words of that stem. Once every
 * add() is done, finish() builds three lookups over those ids: an order sorted by text for prefix
 * search, buckets by length for typo correction, and groups by stem. Those lookups are empty until
 * finish() runs. nearest() joins the length buckets with a bounded edit distance to find the
 * closest known word.
 */
#include "SearchVocabulary.h"

#include "RussianStemmer.h"

#include <algorithm>

namespace {

// The optimal string alignment distance between a and b, or more than limit when it exceeds it.
int editDistance(QStringView a, QStringView b, int limit)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // The distance is never less than the length difference, so such pairs need no table.
    if (std::abs(int(n - m)) > limit)
        return limit + 1;
    // Three rows of the table: two back (transpositions), one back, current.
    int rows[3][64];
    // A row holds at most 64 cells (0..m), so a second word this long counts as beyond the limit.
    if (m >= 63)
        return limit + 1;
    int* twoBack = rows[0];
    int* back = rows[1];
    int* current = rows[2];
    for (qsizetype j = 0; j <= m; ++j)
        back[j] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        int rowMinimum = current[0];
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({back[j] + 1, current[j - 1] + 1, back[j - 1] + cost});
            // A swap of two adjacent letters costs one: "пенвмония" to "пневмония" is 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, twoBack[j - 2] + 1);
            current[j] = d;
            rowMinimum = std::min(rowMinimum, d);
        }
        // Once every cell of a row exceeds the limit, the function gives up and reports limit + 1.
        if (rowMinimum > limit)
            return limit + 1;
        // Rotating the pointers reuses the oldest row as the next current one, so after the last
        // row the result sits in back.
        std::swap(twoBack, back);
        std::swap(back, current);
    }
    return back[m];
}

} // namespace

int SearchVocabulary::add(const QString& word)
{
    // A word added twice keeps its first id.
    const auto known = m_ids.constFind(word);
    if (known != m_ids.cend())
        return *known;
    const int id = int(m_words.size());
    Word w{word, -1, 0};
    const QString stem = m_stemmer.stem(word);
    // A stem shorter than minimumStem gets no id, so its word stays out of every stem group.
    if (stem.size() >= minimumStem) {
        auto it = m_stemIds.constFind(stem);
        if (it == m_stemIds.cend()) {
            it = m_stemIds.insert(stem, int(m_stems.size()));
            m_stems.push_back(stem);
        }
        w.stem = *it;
    }
    m_words.push_back(std::move(w));
    m_ids.insert(word, id);
    return id;
}

void SearchVocabulary::finish()
{
    m_sorted.resize(m_words.size());
    for (std::size_t i = 0; i < m_sorted.size(); ++i)
        m_sorted[i] = int(i);
    // QString ordering compares UTF-16 units, so words that share a prefix sit next to each other
    // in m_sorted.
    std::sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) { return m_words[std::size_t(a)].text < m_words[std::size_t(b)].text; });
    m_byLength.clear();
    for (std::size_t id = 0; id < m_words.size(); ++id) {
        const std::size_t length = std::size_t(m_words[id].text.size());
        if (m_byLength.size() <= length)
            m_byLength.resize(length + 1);
        m_byLength[length].push_back(int(id));
    }
    // Words grouped by stem: a counting sort.
    m_stemStart.assign(m_stems.size() + 1, 0);
    // Example: stems 0 and 1 with two words and one word give counts {0, 2, 1} and prefix sums {0,
    // 2, 3}. Stem 0's words then fill m_byStem[0..2) and stem 1's fill [2..3), each in id order,
    // with next tracking each group's free slot.
    for (const Word& w : m_words)
        if (w.stem >= 0)
            ++m_stemStart[std::size_t(w.stem) + 1];
    for (std::size_t i = 1; i < m_stemStart.size(); ++i)
        m_stemStart[i] += m_stemStart[i - 1];
    m_byStem.assign(std::size_t(m_stemStart.back()), 0);
    std::vector<int> next(m_stemStart.begin(), m_stemStart.end() - 1);
    for (std::size_t id = 0; id < m_words.size(); ++id)
        if (m_words[id].stem >= 0)
            m_byStem[std::size_t(next[std::size_t(m_words[id].stem)]++)] = int(id);
    m_words.shrink_to_fit();
}

int SearchVocabulary::stemIdOf(const QString& stem) const
{
    // Short stems never got an id in add(), so they give -1 without a lookup.
    return stem.size() < minimumStem ? -1 : m_stemIds.value(stem, -1);
}

QString SearchVocabulary::stemOf(QStringView word) const
{
    return m_stemmer.stem(word);
}

std::span<const int> SearchVocabulary::wordsStartingWith(QStringView text) const
{
    // The first word not less than the prefix starts the run of words that begin with it, and the
    // scan stops at the first word that does not. An empty prefix spans every word.
    const auto first = std::lower_bound(m_sorted.begin(), m_sorted.end(), text, [this](int id, QStringView t) {
        return QStringView(m_words[std::size_t(id)].text) < t;
    });
    auto last = first;
    while (last != m_sorted.end() && m_words[std::size_t(*last)].text.startsWith(text))
        ++last;
    return {m_sorted.data() + (first - m_sorted.begin()), m_sorted.data() + (last - m_sorted.begin())};
}

std::span<const int> SearchVocabulary::wordsWithStem(int stem) const
{
    // An unknown stem id, or one asked for before finish(), gives an empty span.
    if (stem < 0 || stem + 1 >= int(m_stemStart.size()))
        return {};
    return {m_byStem.data() + m_stemStart[std::size_t(stem)], m_byStem.data() + m_stemStart[std::size_t(stem) + 1]};
}

int SearchVocabulary::nearest(QStringView misspelt, int maxDistance) const
{
    int best = -1;
    int bestDistance = maxDistance + 1;
    const qsizetype length = misspelt.size();
    // Only lengths within maxDistance of the misspelt word can be near enough, and length zero is
    // skipped.
    for (qsizetype l = std::max<qsizetype>(1, length - maxDistance); l <= length + maxDistance; ++l) {
        if (l >= qsizetype(m_byLength.size()))
            break;
        for (int id : m_byLength[std::size_t(l)]) {
            const Word& w = m_words[std::size_t(id)];
            // The limit shrinks to the best distance so far, so the distance can give up on words
            // that could neither beat nor tie it.
            const int d = editDistance(misspelt, w.text, std::min(bestDistance, maxDistance));
            // On equal distances the word with the larger rows value wins; among fully equal words
            // the first one found stays.
            if (d < bestDistance || (d == bestDistance && d <= maxDistance && w.rows > m_words[std::size_t(best)].rows)) {
                best = id;
                bestDistance = d;
            }
        }
    }
    // When no word lies within maxDistance, the result is -1.
    return bestDistance <= maxDistance ? best : -1;
}
