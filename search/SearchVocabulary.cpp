/*
 * Collects the distinct folded words the search knows and gives each a dense id and, when long
 * enough, a stem id. add() and countRow() fill the words; finish() then builds every derived table
 * from them: sorted ids, length buckets, stem groups, fleeting-vowel twins, numbers and the joined
 * text. The look-ups by prefix, fragment, stem, twin, number and nearest misspelling read those
 * tables, so finish() must follow the last add().
 */
#include "SearchVocabulary.h"

#include "RussianStemmer.h"
#include "TypoDistance.h"
#include "WordMarks.h"

#include <algorithm>

namespace {

bool isConsonant(QChar c)
{
    return QStringView(u"бвгджзйклмнпрстфхцчшщ").contains(c);
}

// The stem with its fleeting vowel left out: "почек" -> "почк", "палец" -> "пальц", "ребер" -> "ребр".
QStringList withoutFleetingVowel(QStringView stem)
{
    QStringList out;
    const qsizetype n = stem.size();
    // Needs at least four letters ending in е or о plus a consonant, after a consonant or ь. For
    // "палец", head "пал" yields "палц" and "пальц"; only candidates that are known stems are ever
    // used by the callers.
    if (n < 4 || !QStringView(u"ео").contains(stem[n - 2]) || !isConsonant(stem[n - 1]) ||
        !(isConsonant(stem[n - 3]) || stem[n - 3] == u'ь'))
        return out;
    const QString head = stem.left(n - 2).toString();
    out << head + stem[n - 1];
    // A soft sign is inserted only after a plain consonant; after ь or й only the form without the
    // vowel is made.
    if (stem[n - 3] != u'ь' && stem[n - 3] != u'й')
        out << head + u'ь' + stem[n - 1];
    return out;
}

} // namespace

int SearchVocabulary::add(const QString& word)
{
    const auto known = m_ids.constFind(word);
    if (known != m_ids.cend())
        return *known;
    // Ids are positions in m_words, given in the order words are first added, so they stay
    // 0..size()-1.
    const int id = int(m_words.size());
    Word w{word, -1, 0, WordMarks::numberOf(word), WordMarks::attributeOf(word)};
    const QString stem = m_stemmer.stem(word);
    // Stems shorter than minimumStem stay -1 and are never grouped, so such words never match by
    // stem.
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
    // Every word once, each followed by a separator, for finding the words that hold a fragment.
    m_joined.clear();
    m_joinedStart.clear();
    for (const Word& w : m_words) {
        m_joinedStart.push_back(int(m_joined.size()));
        m_joined += w.text;
        m_joined += u'\n';
    }
    m_sorted.resize(m_words.size());
    for (std::size_t i = 0; i < m_sorted.size(); ++i)
        m_sorted[i] = int(i);
    // QString ordering keeps every word that begins with a given text contiguous from its lower
    // bound, which is what wordsStartingWith relies on.
    std::sort(m_sorted.begin(), m_sorted.end(),
              [this](int a, int b) { return m_words[std::size_t(a)].text < m_words[std::size_t(b)].text; });
    m_byLength.clear();
    for (std::size_t id = 0; id < m_words.size(); ++id) {
        const std::size_t length = std::size_t(m_words[id].text.size());
        if (m_byLength.size() <= length)
            m_byLength.resize(length + 1);
        m_byLength[length].push_back(int(id));
    }
    // Words grouped by stem: a counting sort.
    m_stemStart.assign(m_stems.size() + 1, 0);
    for (const Word& w : m_words)
        if (w.stem >= 0)
            ++m_stemStart[std::size_t(w.stem) + 1];
    for (std::size_t i = 1; i < m_stemStart.size(); ++i)
        m_stemStart[i] += m_stemStart[i - 1];
    m_byStem.assign(std::size_t(m_stemStart.back()), 0);
    // One write position per stem; filling in id order leaves each stem's words sorted by id.
    std::vector<int> next(m_stemStart.begin(), m_stemStart.end() - 1);
    for (std::size_t id = 0; id < m_words.size(); ++id)
        if (m_words[id].stem >= 0)
            m_byStem[std::size_t(next[std::size_t(m_words[id].stem)]++)] = int(id);
    // Stems that are one word but for a fleeting vowel, both ways.
    m_twinStems.clear();
    for (int stem = 0; stem < int(m_stems.size()); ++stem) {
        for (const QString& shorter : withoutFleetingVowel(m_stems[std::size_t(stem)])) {
            // A twin is kept only when the shorter form is itself a known stem other than this
            // one, and it is recorded under both stems.
            const int twin = stemIdOf(shorter);
            if (twin < 0 || twin == stem)
                continue;
            m_twinStems[m_stems[std::size_t(stem)]].append(twin);
            m_twinStems[shorter].append(stem);
        }
    }
    m_numbers.clear();
    for (std::size_t id = 0; id < m_words.size(); ++id)
        if (m_words[id].number >= 0)
            m_numbers[m_words[id].number].append(int(id));
    m_words.shrink_to_fit();
}

QList<int> SearchVocabulary::stemsOfSameWord(const QString& stem) const
{
    // Stems of the classification answer from the table built in finish(); any other stem is
    // worked out here.
    const auto it = m_twinStems.constFind(stem);
    if (it != m_twinStems.cend())
        return *it;
    // A query's stem the classification lacks ("почек" where titles say "почки").
    QList<int> found;
    for (const QString& shorter : withoutFleetingVowel(stem))
        if (const int twin = stemIdOf(shorter); twin >= 0)
            found.append(twin);
    return found;
}

QString SearchVocabulary::canonicalStem(const QString& stem) const
{
    // The first candidate that is a known stem wins: "почек" becomes "почк" when some word has
    // that stem; otherwise the stem is returned unchanged.
    for (const QString& shorter : withoutFleetingVowel(stem))
        if (m_stemIds.contains(shorter))
            return shorter;
    return stem;
}

std::span<const int> SearchVocabulary::wordsWithNumber(int number) const
{
    const auto it = m_numbers.constFind(number);
    return it == m_numbers.cend() ? std::span<const int>()
                                  : std::span<const int>(it->constData(), std::size_t(it->size()));
}

int SearchVocabulary::stemIdOf(const QString& stem) const
{
    return stem.size() < minimumStem ? -1 : m_stemIds.value(stem, -1);
}

QString SearchVocabulary::stemOf(QStringView word) const
{
    return m_stemmer.stem(word);
}

std::span<const int> SearchVocabulary::wordsStartingWith(QStringView text) const
{
    const auto first = std::lower_bound(m_sorted.begin(), m_sorted.end(), text, [this](int id, QStringView t) {
        return QStringView(m_words[std::size_t(id)].text) < t;
    });
    auto last = first;
    while (last != m_sorted.end() && m_words[std::size_t(*last)].text.startsWith(text))
        ++last;
    // The span points into m_sorted and stays valid only while the vocabulary is not changed.
    return {m_sorted.data() + (first - m_sorted.begin()), m_sorted.data() + (last - m_sorted.begin())};
}

std::span<const int> SearchVocabulary::wordsWithStem(int stem) const
{
    // An unknown stem, or any stem before finish() has filled m_stemStart, gives an empty span.
    if (stem < 0 || stem + 1 >= int(m_stemStart.size()))
        return {};
    return {m_byStem.data() + m_stemStart[std::size_t(stem)], m_byStem.data() + m_stemStart[std::size_t(stem) + 1]};
}

int SearchVocabulary::nearest(QStringView misspelt, double maxCost) const
{
    int best = -1;
    double bestCost = maxCost + 1;
    const qsizetype length = misspelt.size();
    // With maxCost 1.5, reach is 2, so lengths from length - 4 to length + 4 are tried, starting
    // no lower than 1.
    const qsizetype reach = qsizetype(maxCost) + 1; // an insertion or deletion costs at least a half
    for (qsizetype l = std::max<qsizetype>(1, length - 2 * reach); l <= length + 2 * reach; ++l) {
        if (l >= qsizetype(m_byLength.size()))
            break;
        for (int id : m_byLength[std::size_t(l)]) {
            const Word& w = m_words[std::size_t(id)];
            const double cost = TypoDistance::between(misspelt, w.text, std::min(bestCost, maxCost));
            if (cost > maxCost)
                continue;
            // The first word within maxCost always wins on cost, because bestCost starts above
            // maxCost; best is set before any tie can be compared on rows.
            if (cost < bestCost || (cost == bestCost && w.rows > m_words[std::size_t(best)].rows)) {
                best = id;
                bestCost = cost;
            }
        }
    }
    return best;
}

std::vector<int> SearchVocabulary::wordsContaining(QStringView fragment) const
{
    std::vector<int> out;
    // An empty fragment or a newline would match the separators, so neither finds anything.
    if (fragment.isEmpty() || fragment.contains(u'\n'))
        return out;
    for (qsizetype at = m_joined.indexOf(fragment); at >= 0;) {
        // The last start not after the hit names the word holding it: with starts 0, 4, 9 and a
        // hit at 6, upper_bound points to index 2, which gives id 1.
        const int id =
            int(std::upper_bound(m_joinedStart.begin(), m_joinedStart.end(), int(at)) - m_joinedStart.begin()) - 1;
        out.push_back(id);
        // The search resumes at the next word's start, so a word holding the fragment twice is
        // listed once and ids come in increasing order.
        const qsizetype next =
            id + 1 < int(m_joinedStart.size()) ? m_joinedStart[std::size_t(id) + 1] : m_joined.size();
        at = m_joined.indexOf(fragment, next);
    }
    return out;
}
