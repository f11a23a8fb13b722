/*
 * Builds the search's view of the classification once, in the constructor: each row's trimmed text
 * is folded into one shared string with a separator after each row, and its code, words, polarity
 * marks and number constraints go into flat arrays indexed by per-row start offsets, each with one
 * extra closing entry so row r spans [start[r], start[r+1]). The steps after the row pass run in
 * order: depths before constraint inheritance, row words in the vocabulary before negated words
 * are linked to their bases, index terms added before the vocabulary is finished, and the inverted
 * indexes built last from the finished vocabulary. The const methods then answer the query side's
 * questions about rows, codes, terms and word classes from these arrays.
 */
#include "SearchCorpus.h"

#include "CommonDiagnoses.h"
#include "Lexicon.h"
#include "SearchFolding.h"
#include "SearchQuery.h"
#include "SearchRules.h"
#include "SearchWordClasses.h"
#include "TextHelpers.h"

#include <algorithm>

namespace {

constexpr QChar separator = u'\n';

// A code is at least three characters, a letter then a digit, and short enough for the quint8
// length kept per row: "e10.9" passes, "e1" does not.
bool looksLikeCode(QStringView word)
{
    return word.size() >= 3 && word.size() <= 255 && word[0].isLetter() && word[1].isDigit();
}

} // namespace

SearchCorpus::SearchCorpus(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms,
                           std::shared_ptr<const Lexicon> lexicon)
    : m_index(std::move(index)), m_stemmer(std::make_unique<RussianStemmer>()), m_vocabulary(*m_stemmer),
      m_terms(std::move(terms)), m_lexicon(std::move(lexicon))
{
    // Each reserve holds one entry per row; the arrays read as [r] and [r+1] get one more for the
    // closing sentinel pushed after the row pass.
    const ClassifierRows& r = rows();
    const std::size_t count = std::size_t(r.size());
    m_rowStart.reserve(count + 1);
    m_trimStart.reserve(count);
    m_firstWord.reserve(count + 1);
    m_codeLength.reserve(count);
    qsizetype total = 0;
    // One extra character per row for the separator appended after it.
    for (const QString& text : r.texts)
        total += text.size() + 1;
    m_folded.reserve(total);
    m_words.reserve(count * 8);

    QHash<QString, int> lastRowOfWord;
    m_firstConstraint.reserve(count + 1);
    for (int row = 0; row < int(count); ++row)
        prepareRow(row, lastRowOfWord);
    // Closing sentinels: they let foldedRow, words and constraints read the last row's end the
    // same way as every other row's.
    m_rowStart.push_back(int(m_folded.size()));
    m_firstWord.push_back(int(m_words.size()));
    m_firstConstraint.push_back(int(m_constraints.size()));
    m_words.shrink_to_fit();
    // computeDepths must come before inheritConstraints, which orders rows by depth, and
    // markNegatedWords runs once every row word is in the vocabulary.
    computeDepths();
    inheritConstraints();
    markNegatedWords();
    prepareTerms();
    m_vocabulary.finish();
    indexRowsByWord();
    indexTermsByFirstWord();
    m_common.reserve(count);
    // Whether a row is common is judged by its code alone; a row without a code passes an empty
    // string.
    for (int row = 0; row < int(count); ++row)
        m_common.push_back(CommonDiagnoses::isCommon(foldedRow(row).left(codeLength(row))));
}

void SearchCorpus::indexRowsByWord()
{
    // Counted first, then filled: one array for every word's rows. A "не"-word's row is also
    // a row of its base, which the matcher reads it as.
    const std::size_t vocabularySize = std::size_t(m_vocabulary.size());
    // last[id] is the last row credited to that id, so a row is listed once per id even when a
    // word repeats or a word's base is also in the row.
    std::vector<int> last(vocabularySize, -1);
    m_firstRowOfWord.assign(vocabularySize + 1, 0);
    const auto each = [this, &last](auto&& add) {
        std::fill(last.begin(), last.end(), -1);
        // Rows are visited in ascending order, so each word's list of rows comes out sorted.
        for (int row = 0; row < rowCount(); ++row)
            for (const Word& w : words(row))
                for (const int id : {w.vocabularyId, w.baseId})
                    if (id >= 0 && last[std::size_t(id)] != row) {
                        last[std::size_t(id)] = row;
                        add(id, row);
                    }
    };
    // Counting pass: the count for id i goes to slot i+1, so the prefix sum leaves slot i as the
    // start of id i's rows. Ids 0 in rows 2 and 5 and id 1 in row 5 give counts [0,2,1], sums
    // [0,2,3], and m_rowsOfWord [2,5,5].
    each([this](int id, int) { ++m_firstRowOfWord[std::size_t(id) + 1]; });
    for (std::size_t i = 1; i <= vocabularySize; ++i)
        m_firstRowOfWord[i] += m_firstRowOfWord[i - 1];
    m_rowsOfWord.resize(std::size_t(m_firstRowOfWord.back()));
    // next[id] is the next free slot in id's range; the second pass repeats the same visits and
    // fills the slots the first pass counted.
    std::vector<int> next(m_firstRowOfWord.begin(), m_firstRowOfWord.end() - 1);
    each([this, &next](int id, int row) { m_rowsOfWord[std::size_t(next[std::size_t(id)]++)] = row; });
}

void SearchCorpus::indexTermsByFirstWord()
{
    // Only terms with at least one word and at least one code that resolved to a row are
    // searchable; their word list is never empty, so front() is valid here.
    for (int t = 0; t < int(m_termWords.size()); ++t)
        if (!m_termWords[std::size_t(t)].isEmpty() && !m_termCodes[std::size_t(t)].empty()) {
            m_termsByFirstWord.push_back(t);
            m_termsByFirstKey[m_termKeys[std::size_t(t)].front()].append(t);
        }
    // Sorted by first word so that every term whose first word begins with a given text forms one
    // contiguous run, which termsWithFirstWordStarting finds with a binary search.
    std::sort(m_termsByFirstWord.begin(), m_termsByFirstWord.end(), [this](int a, int b) {
        return m_termWords[std::size_t(a)].front() < m_termWords[std::size_t(b)].front();
    });
}

std::span<const int> SearchCorpus::rowsWithWord(int vocabularyId) const
{
    // An id that is negative or past the vocabulary's size gives no rows.
    if (vocabularyId < 0 || vocabularyId + 1 >= int(m_firstRowOfWord.size()))
        return {};
    const std::size_t id = std::size_t(vocabularyId);
    return {m_rowsOfWord.data() + m_firstRowOfWord[id], m_rowsOfWord.data() + m_firstRowOfWord[id + 1]};
}

std::span<const int> SearchCorpus::termsWithFirstWordStarting(QStringView text) const
{
    // The first term whose first word is not less than the text; all words beginning with the text
    // sort from there on, e.g. "рин" reaches "ринит" and then "ринофарингит". An empty text
    // matches every term.
    const auto first =
        std::lower_bound(m_termsByFirstWord.begin(), m_termsByFirstWord.end(), text,
                         [this](int t, QStringView x) { return QStringView(m_termWords[std::size_t(t)].front()) < x; });
    auto last = first;
    while (last != m_termsByFirstWord.end() && m_termWords[std::size_t(*last)].front().startsWith(text))
        ++last;
    return {m_termsByFirstWord.data() + (first - m_termsByFirstWord.begin()), std::size_t(last - first)};
}

void SearchCorpus::markNegatedWords()
{
    // "нетоксического": "токсического" denied, when the classification has that word too.
    QHash<int, int> baseOf;
    for (Word& w : m_words) {
        // A word with no negation base keeps the base id it was given in prepareRow.
        const QStringView base = SearchWordClasses::negationBase(m_vocabulary.word(w.vocabularyId).text);
        if (base.isEmpty())
            continue;
        // The base lookup is cached per vocabulary id, since the same word recurs across many
        // rows; idOf gives a negative id when the base is not in the vocabulary, and that id is
        // stored as well.
        auto it = baseOf.find(w.vocabularyId);
        if (it == baseOf.end())
            it = baseOf.insert(w.vocabularyId, m_vocabulary.idOf(base));
        w.baseId = *it;
    }
}

void SearchCorpus::prepareRow(int row, QHash<QString, int>& lastRowOfWord)
{
    const QString& text = rows().texts[std::size_t(row)];
    // Only the trimmed text is folded; m_trimStart keeps where it begins in the original so
    // shownText can cut the same span from it.
    const QStringView shown = blanksTrimmed(text);
    const int start = int(m_folded.size());
    m_rowStart.push_back(start);
    m_trimStart.push_back(int(shown.data() - text.data()));
    for (QChar c : shown)
        m_folded += SearchFolding::foldChar(c);
    m_folded += separator;

    // The folded row is taken as long as the trimmed text, the code relying on each character
    // folding to exactly one.
    const QStringView folded = QStringView(m_folded).mid(start, shown.size());
    qsizetype codeEnd = 0;
    // The code is the leading run of characters above the space: "e10.9 сахарный" gives "e10.9".
    // When that run does not look like a code, codeLength is 0 and every word counts as part of
    // the name.
    while (codeEnd < folded.size() && folded[codeEnd].unicode() > 0x20)
        ++codeEnd;
    const QStringView code = folded.left(codeEnd);
    const int codeLength = looksLikeCode(code) ? int(code.size()) : 0;
    m_codeLength.push_back(quint8(std::min(codeLength, 255)));
    // When several rows share a code, the first keeps it.
    if (codeLength && !m_rowOfCode.contains(code.toString()))
        m_rowOfCode.insert(code.toString(), row);

    m_firstWord.push_back(int(m_words.size()));
    m_firstConstraint.push_back(int(m_constraints.size()));
    int brackets = 0;
    qsizetype scanned = 0;
    std::vector<WordMarks::Word> spans;
    SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
        bool breakBefore = false;
        // The gap before each word is scanned once: it sets whether a break comes before the word
        // and tracks bracket depth, and an unmatched closing bracket never drives the depth below
        // zero.
        for (; scanned < at; ++scanned) {
            const QChar c = folded[scanned];
            breakBefore = breakBefore || WordMarks::isBreak(c);
            if (c == u'(' || c == u'[')
                ++brackets;
            else if ((c == u')' || c == u']') && brackets > 0)
                --brackets;
        }
        scanned = at + length;
        const QString word = folded.mid(at, length).toString();
        const int id = m_vocabulary.add(word);
        // Words inside the code are in the vocabulary and counted, but get no span, so WordMarks
        // sees only the name.
        if (at >= codeLength) {
            const SearchVocabulary::Word& known = m_vocabulary.word(id);
            spans.push_back({folded.mid(at, length), breakBefore, known.number, known.attribute});
        }
        int& last = lastRowOfWord[word];
        // The hash gives 0 for a word not seen before, which equals row 0; the rows == 0 test
        // makes sure row 0 still counts each word once.
        if (m_vocabulary.word(id).rows == 0 || last != row) {
            m_vocabulary.countRow(id);
            last = row;
        }
        const bool inName = at >= codeLength && !SearchWordClasses::isStopWord(word);
        // A word inside brackets or a neutral name word is in the name but not significant.
        const bool significant = inName && brackets == 0 && !SearchWordClasses::isNeutralNameWord(word);
        m_words.push_back({start + int(at), int(length), id, significant, inName, 0, -1});
    });
    // What the title says of its numbers, and the words it asserts or denies.
    const std::vector<WordMarks::Marks> marks = WordMarks::mark(spans);
    const std::span<Word> rowWords(m_words.data() + m_firstWord.back(),
                                   m_words.size() - std::size_t(m_firstWord.back()));
    // Code words all come before the name's words, so the row's last spans.size() words line up
    // with spans: with two code words and five spans, span i is rowWords[2 + i].
    const std::size_t codeWords = rowWords.size() - spans.size();
    for (std::size_t i = 0; i < spans.size(); ++i)
        rowWords[codeWords + i].polarity = marks[i].polarity;
    // A title that covers the unspecified case names no narrower one: "хроническая или
    // неуточненная", "неуточненная как острая или хроническая".
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto unspecified = [&](std::size_t k) {
            return k < spans.size() && SearchWordClasses::isUnspecifiedWord(spans[k].text);
        };
        // "хроническая или неуточненная": the word before "или" is not significant.
        if (i + 2 < spans.size() && spans[i + 1].text == u"или" && unspecified(i + 2))
            rowWords[codeWords + i].significant = false;
        // After "неуточненная как", words stop being significant up to the next break or marker.
        if (unspecified(i) && i + 1 < spans.size() && spans[i + 1].text == u"как")
            for (std::size_t k = i + 2; k < spans.size() && !spans[k].breakBefore && !marks[k].marker; ++k)
                rowWords[codeWords + k].significant = false;
    }
    // Appended after m_firstConstraint was pushed, so they fall within this row's range.
    for (const WordMarks::Constraint& c : WordMarks::constraintsOf(spans, marks))
        m_constraints.push_back(c);
}

void SearchCorpus::inheritConstraints()
{
    // A subdivision says what its category says of numbers it does not name itself: "E10.9
    // Инсулинзависимый сахарный диабет без осложнений" lies under "E10 Сахарный диабет 1 типа".
    const int count = rowCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        order[std::size_t(row)] = row;
    // Stable sort by depth: every parent is handled before its children, so a parent's list
    // already holds what it inherited when a child copies from it.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return depth(a) < depth(b); });
    std::vector<std::vector<WordMarks::Constraint>> all(static_cast<std::size_t>(count));
    for (int row : order) {
        std::vector<WordMarks::Constraint>& own = all[std::size_t(row)];
        own.assign(m_constraints.begin() + m_firstConstraint[std::size_t(row)],
                   m_constraints.begin() + m_firstConstraint[std::size_t(row) + 1]);
        const int parent = parentRow(row);
        // Only a parent strictly higher up is inherited from, so a loop of parents cannot feed
        // constraints back into itself.
        if (parent < 0 || parent == row || depth(parent) >= depth(row))
            continue;
        // A parent's constraint is added only for an attribute the row does not constrain itself;
        // the row's own constraint on that attribute wins.
        for (const WordMarks::Constraint& c : all[std::size_t(parent)])
            if (std::none_of(own.begin(), own.end(),
                             [&c](const WordMarks::Constraint& o) { return o.attribute == c.attribute; }))
                own.push_back(c);
    }
    // The flat array is rebuilt in row order, so constraints(row) reads it exactly as before.
    m_constraints.clear();
    for (int row = 0; row < count; ++row) {
        m_firstConstraint[std::size_t(row)] = int(m_constraints.size());
        m_constraints.insert(m_constraints.end(), all[std::size_t(row)].begin(), all[std::size_t(row)].end());
    }
    m_firstConstraint[std::size_t(count)] = int(m_constraints.size());
    m_constraints.shrink_to_fit();
}

std::span<const WordMarks::Constraint> SearchCorpus::constraints(int row) const
{
    const std::size_t r = std::size_t(row);
    return {m_constraints.data() + m_firstConstraint[r], m_constraints.data() + m_firstConstraint[r + 1]};
}

bool SearchCorpus::isRealWord(QStringView word) const
{
    return m_lexicon && m_lexicon->contains(word);
}

QString SearchCorpus::deniedBase(const QString& word) const
{
    const QStringView base = SearchWordClasses::negationBase(word);
    // Only a word the classification does not have itself is read as a denial; it returns empty
    // when the base is unknown by word, stem or lexicon.
    if (base.isEmpty() || m_vocabulary.idOf(word) >= 0)
        return {};
    const bool known =
        m_vocabulary.idOf(base) >= 0 || m_vocabulary.stemIdOf(m_vocabulary.stemOf(base)) >= 0 || isRealWord(base);
    return known ? base.toString() : QString();
}

QString SearchCorpus::deniedBeginning(const QString& word) const
{
    // "не" and at least three letters of the word denied; a whole word is deniedBase's.
    if (!word.startsWith(u"не") || word.size() < SearchRules::minimumDeniedBeginning || m_vocabulary.idOf(word) >= 0)
        return {};
    // rest drops the two letters of "не": "нетокс" gives "токс".
    const QString rest = word.mid(2);
    // Every word the classification has that this may begin denies a known word ("нетокс":
    // "нетоксический"), or it begins none and the rest begins one (the index's "неалкогольная" is
    // kept as "алкогольная" denied).
    const std::span<const int> begun = m_vocabulary.wordsStartingWith(word);
    // If any classification word this may begin is not a "не"-word whose base is also known, the
    // text may mean that word itself, and nothing is denied.
    for (int id : begun) {
        const QStringView base = SearchWordClasses::negationBase(m_vocabulary.word(id).text);
        if (base.isEmpty() || m_vocabulary.idOf(base) < 0)
            return {};
    }
    if (begun.empty()) {
        const std::span<const int> rested = m_vocabulary.wordsStartingWith(rest);
        // Words known only from the index have no rows, so the rest must begin a word that appears
        // in some row.
        if (std::none_of(rested.begin(), rested.end(), [this](int id) { return m_vocabulary.word(id).rows > 0; }))
            return {};
    }
    return rest;
}

bool SearchCorpus::isPerinatal(int row) const
{
    const QStringView text = foldedRow(row);
    // A code of at least three characters guards the indexing: a 'p' followed by two digits.
    return codeLength(row) >= 3 && text[0] == u'p' && text[1].isDigit() && text[2].isDigit();
}

bool SearchCorpus::speaksOfNewborns(QStringView folded)
{
    static constexpr QStringView beginnings[] = {u"новорожд",    u"неонат",  u"перинат", u"плод",
                                                 u"внутриутроб", u"недонош", u"младен"};
    bool speaks = false;
    SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
        const QStringView word = folded.mid(at, length);
        for (QStringView beginning : beginnings)
            speaks = speaks || word.startsWith(beginning) || (word.size() >= 4 && beginning.startsWith(word));
    });
    return speaks;
}

bool SearchCorpus::isMalignant(int row) const
{
    const QStringView text = foldedRow(row);
    return codeLength(row) >= 3 && !isBlock(row) && text[1].isDigit() && text[2].isDigit() &&
           (text[0] == u'c' || (text[0] == u'd' && text[1] == u'0'));
}

bool SearchCorpus::speaksOfMalignancy(const SearchQuery& query) const
{
    static constexpr QStringView beginnings[] = {u"рак",        u"злокач",  u"новообраз", u"опухол",  u"карцином",
                                                 u"сарком",     u"лимфом",  u"меланом",   u"бластом", u"онко",
                                                 u"метастаз",   u"лейкоз",  u"лейкем",    u"миелом",  u"глиом",
                                                 u"мезотелиом", u"ходжкин", u"cancer",    u"tumor",   u"situ"};
    // "Cr", "ca", also with a Cyrillic "с" (a hyphen splits "c-r" into two words).
    static constexpr QStringView words[] = {u"cr", u"ca", u"сr"};
    bool speaks = false;
    SearchFolding::forEachWord(query.folded, [&](qsizetype at, qsizetype length) {
        const QStringView word = QStringView(query.folded).mid(at, length);
        for (QStringView beginning : beginnings)
            speaks = speaks || word.startsWith(beginning);
        for (QStringView w : words)
            speaks = speaks || word == w;
    });
    for (const QueryVariant& v : query.variants)
        for (const TermHit& hit : v.terms)
            for (const TermCode& code : termCodes(hit.term))
                speaks = speaks || (code.rank == 0 && isMalignant(code.row));
    return speaks;
}

bool SearchCorpus::isBlock(int row) const
{
    // A block's code spans a range, written with a hyphen.
    return foldedRow(row).left(codeLength(row)).contains(u'-');
}

QString SearchCorpus::polarKey(const QString& key, int polarity)
{
    // -1 gives "-key", +1 gives "+key", 0 leaves the key unchanged, so a denied word never matches
    // the same word asserted.
    return polarity < 0 ? u'-' + key : polarity > 0 ? u'+' + key : key;
}

void SearchCorpus::computeDepths()
{
    // Walking up to the nearest row whose depth is known; a loop of parents counts as the top.
    const int count = rowCount();
    std::vector<int> depth(std::size_t(count), -1);
    std::vector<int> chain;
    for (int row = 0; row < count; ++row) {
        chain.clear();
        int base = 0;
        // The walk stops at a row of known depth, at a row already on this chain (a loop), or at a
        // negative parent.
        for (int r = row; r >= 0;) {
            if (depth[std::size_t(r)] >= 0) {
                base = depth[std::size_t(r)] + 1;
                break;
            }
            if (std::find(chain.begin(), chain.end(), r) != chain.end())
                break;
            chain.push_back(r);
            r = parentRow(r);
        }
        // Depths are handed out from the top of the chain down: row 5 under row 3, which has no
        // parent, gives chain [5,3] and depths 3→0, 5→1; a loop a→b→a gives b 0 and a 1.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depth[std::size_t(*it)] = base++;
    }
    m_depth.reserve(std::size_t(count));
    // Depths beyond 255 are clamped to fit in a quint8.
    for (int d : depth)
        m_depth.push_back(quint8(std::min(d, 255)));
}

void SearchCorpus::prepareTerms()
{
    const std::vector<TermsIndex::Entry>& entries = m_terms.entries();
    m_termCodes.resize(entries.size());
    m_termWords.resize(entries.size());
    m_termKeys.resize(entries.size());
    for (std::size_t t = 0; t < entries.size(); ++t) {
        const TermsIndex::Entry& entry = entries[t];
        for (int rank = 0; rank < entry.codes.size(); ++rank) {
            // rank is the code's position in the entry's list; codes the classification lacks are
            // skipped without shifting the ranks of the others.
            const int row = rowOfCode(SearchFolding::fold(entry.codes[rank]));
            if (row >= 0)
                m_termCodes[t].push_back({row, rank});
        }
        const QString folded = SearchFolding::fold(entry.term);
        QStringList key;
        std::vector<WordMarks::Word> spans;
        std::vector<bool> stop;
        qsizetype previousEnd = 0;
        SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
            const QStringView gap = QStringView(folded).mid(previousEnd, at - previousEnd);
            // A word breaks from the one before when its gap holds any break character, as in a
            // row.
            spans.push_back(WordMarks::wordOf(QStringView(folded).mid(at, length),
                                              std::any_of(gap.begin(), gap.end(), WordMarks::isBreak)));
            // As in a query: one cut short is no preposition.
            stop.push_back(SearchWordClasses::isStopWord(spans.back().text) &&
                           !SearchWordClasses::isCutShort(folded, at, length));
            previousEnd = at + length;
        });
        if (!stop.empty())
            stop.back() = false; // a letter at the end is no preposition either
        const std::vector<WordMarks::Marks> marks = WordMarks::mark(spans);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (stop[i])
                continue;
            const QString word = spans[i].text.toString();
            // The index's words are words the search knows: never corrected, and targets of
            // corrections themselves. A "не"-word is keyed as its base denied, as in a query.
            int polarity = marks[i].polarity;
            QString keyed = deniedBase(word);
            if (keyed.isEmpty())
                keyed = word;
            else
                polarity = -1;
            const int id = m_vocabulary.add(keyed);
            const int stem = m_vocabulary.word(id).stem;
            // Key words are the term's words stripped to stems and marked with polarity, so a
            // query's words meet them in any inflected form; m_termWords keeps the words
            // themselves for the comparison as typed.
            key << polarKey(termKey(keyed, stem >= 0 ? m_vocabulary.stem(stem) : QString()), polarity);
            m_termWords[t] << keyed;
        }
        if (key.isEmpty())
            continue;
        m_termKeys[t] = key;
        // Found by the exact order of its keys, and, for several words, by the sorted keys too, so
        // words given in another order still find the term.
        m_termsByKey[key.join(u' ')].append(int(t));
        if (key.size() > 1) {
            QStringList sorted = key;
            sorted.sort();
            m_termsBySortedKeys[sorted.join(u' ')].append(int(t));
        }
        m_longestTerm = std::max(m_longestTerm, int(key.size()));
    }
}

QString SearchCorpus::termKey(const QString& word, const QString& stem) const
{
    // A word WordMarks reads as a number is keyed by that number, "#" followed by it, whatever its
    // spelling.
    if (const int number = WordMarks::numberOf(word); number >= 0)
        return u'#' + QString::number(number);
    if (stem.size() < SearchVocabulary::minimumStem)
        return word;
    // The stemmer takes more from some words as written than from their other forms
    // ("ринофарингит" -> "ринофаринг", "ринофарингита" -> "ринофарингит"): stemmed until nothing
    // more comes off, every form has one key. The words a key brings together are compared as
    // typed afterwards.
    QString key = stem;
    // Stemming repeats while it still shortens the key and stays at least minimumStem long.
    for (QString again = m_vocabulary.stemOf(key);
         again.size() < key.size() && again.size() >= SearchVocabulary::minimumStem; again = m_vocabulary.stemOf(key))
        key = again;
    return m_vocabulary.canonicalStem(key);
}

QStringView SearchCorpus::foldedRow(int row) const
{
    const std::size_t r = std::size_t(row);
    // The row's folded text without the separator that follows it.
    return QStringView(m_folded).mid(m_rowStart[r], m_rowStart[r + 1] - m_rowStart[r] - 1);
}

int SearchCorpus::rowAt(qsizetype offset) const
{
    // The row whose span holds the offset; a separator belongs to the row before it. With starts
    // [0,6,10], offset 6 gives row 1.
    return int(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), int(offset)) - m_rowStart.begin()) - 1;
}

QString SearchCorpus::shownText(int row) const
{
    const std::size_t r = std::size_t(row);
    // The length is the folded row's, equal to the trimmed text's.
    return rows().texts[r].mid(m_trimStart[r], m_rowStart[r + 1] - m_rowStart[r] - 1);
}

std::span<const SearchCorpus::Word> SearchCorpus::words(int row) const
{
    const std::size_t r = std::size_t(row);
    return {m_words.data() + m_firstWord[r], m_words.data() + m_firstWord[r + 1]};
}

int SearchCorpus::rowOfId(qint64 id) const
{
    const std::span<const int> found = m_index->rowsWithId(id);
    // The first row with that id, or -1 when none has it.
    return found.empty() ? -1 : found.front();
}

int SearchCorpus::parentRow(int row) const
{
    const qint64 parent = rows().parentIds[std::size_t(row)];
    // A parent id of 0 or noParent means no parent; an id with no row also gives -1.
    return parent == 0 || parent == ClassifierRows::noParent ? -1 : rowOfId(parent);
}

std::span<const int> SearchCorpus::childRows(int row) const
{
    return m_index->childRows(rows().ids[std::size_t(row)]);
}
