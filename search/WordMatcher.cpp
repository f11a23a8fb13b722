#include "WordMatcher.h"

#include "SearchCorpus.h"
#include "SearchRules.h"
#include "SearchWordClasses.h"

#include <algorithm>
#include <cmath>

using SearchRanking::WordMatch;

namespace {

using SearchRules::minimumEntryStemPrefix;
using SearchRules::minimumPrefix;
using SearchRules::minimumQueryStemPrefix;

} // namespace

WordMatcher::WordMatcher(const SearchCorpus& corpus, const QueryVariant& variant) : m_corpus(corpus), m_variant(variant)
{
    const std::vector<QueryWord>& words = variant.words;
    const bool onlyStopWords = std::all_of(words.begin(), words.end(), [](const QueryWord& w) { return w.stop; });
    const bool onlyQualifiers =
        std::all_of(words.begin(), words.end(), [](const QueryWord& w) { return w.stop || w.qualifier; });
    const SearchVocabulary& vocabulary = corpus.vocabulary();
    for (int id = 0; id < vocabulary.size(); ++id)
        if (const int stem = vocabulary.word(id).stem; stem >= 0)
            m_longestStem = std::max(m_longestStem, vocabulary.stem(stem).size());
    for (int i = 0; i < int(words.size()) && int(m_slots.size()) < maximumWords; ++i) {
        const QueryWord& q = words[std::size_t(i)];
        if (q.stop && !onlyStopWords)
            continue;
        Slot slot{i,
                  0,
                  !q.qualifier || onlyQualifiers,
                  std::vector<WordMatch>(std::size_t(vocabulary.size())),
                  0,
                  q.marks.polarity,
                  q.marks.number >= 0};
        // A text too short for the titles is answered by the terms index alone.
        if (!variant.indexOnly)
            fillMatches(slot.byVocabulary, q);
        for (int id = 0; id < vocabulary.size(); ++id)
            if (slot.byVocabulary[std::size_t(id)] >= WordMatch::CorrectedTypo)
                slot.entries += vocabulary.word(id).rows;
        slot.weight = SearchRanking::wordWeight(slot.entries, corpus.rowCount(), !slot.heavy);
        m_totalWeight += slot.weight;
        m_slots.push_back(std::move(slot));
    }
    markIndexedRows();
}

void WordMatcher::fillMatches(std::vector<WordMatch>& byVocabulary, const QueryWord& q) const
{
    // From the weakest kind to the strongest, each raising what the words before it set.
    const SearchVocabulary& vocabulary = m_corpus.vocabulary();
    const auto raise = [&byVocabulary](int id, WordMatch m) {
        WordMatch& slot = byVocabulary[std::size_t(id)];
        slot = std::max(slot, m);
    };
    if (!q.shorthand && !q.completing && q.text.size() >= minimumPrefix) {
        for (int id : vocabulary.wordsContaining(q.text))
            if (vocabulary.word(id).text.size() > q.text.size())
                raise(id, WordMatch::InsideWord);
    }
    if (!q.shorthand && q.correction >= 0) {
        const WordMatch corrected = q.inflection ? WordMatch::Stem : WordMatch::CorrectedTypo;
        raise(q.correction, corrected);
        for (int id : vocabulary.wordsWithStem(vocabulary.word(q.correction).stem))
            raise(id, corrected);
    }
    if (!q.shorthand) {
        if (q.stem.size() >= minimumQueryStemPrefix)
            for (int id : vocabulary.wordsStartingWith(q.stem))
                raise(id, WordMatch::DerivedForm);
        // An entry word whose stem begins the query word ("алкоголя", stem "алкогол", for
        // "алкогольная"); no stem is longer than the longest the vocabulary has, so a word however
        // long costs no more than that.
        const qsizetype longest = std::min(q.text.size(), m_longestStem);
        for (qsizetype length = minimumEntryStemPrefix; length <= longest; ++length) {
            const int stem = vocabulary.stemIdOf(q.text.left(length));
            for (int id : vocabulary.wordsWithStem(stem))
                raise(id, WordMatch::DerivedForm);
        }
        // The same stem is the same word only when the two differ in their endings alone.
        for (int id : vocabulary.wordsWithStem(q.stemId))
            raise(id, SearchWordClasses::sameWordInflected(q.text, vocabulary.word(id).text) ? WordMatch::Stem
                                                                                             : WordMatch::DerivedForm);
        // One word but for a fleeting vowel: "почек" and "почки", "пальца" and "палец".
        if (q.stem.size() >= SearchVocabulary::minimumStem)
            for (int twin : vocabulary.stemsOfSameWord(q.stem))
                for (int id : vocabulary.wordsWithStem(twin))
                    raise(id, WordMatch::Stem);
    }
    // A word typed whole that the classification or the index has as a word of its own begins a
    // longer one only as a fragment: "липома" is not "липоматоз". Such a match counts as a derived
    // form, below the whole word's own matches. A word still being typed, a shorthand, or a word
    // known only to the dictionary ("прост" for "простатит") begins words fully.
    const int same = vocabulary.idOf(q.text);
    const bool wordOfItsOwn = !q.completing && !q.shorthand && same >= 0;
    if (q.text.size() >= minimumPrefix || q.shorthand || q.completing)
        for (int id : vocabulary.wordsStartingWith(q.text))
            raise(id, wordOfItsOwn && !SearchWordClasses::sameWordInflected(q.text, vocabulary.word(id).text)
                          ? WordMatch::DerivedForm
                          : WordMatch::WordStart);
    // "I степени" for "первой степени", "третьей" for "3".
    if (q.marks.number >= 0)
        for (int id : vocabulary.wordsWithNumber(q.marks.number))
            raise(id, WordMatch::Stem);
    if (same >= 0)
        raise(same, WordMatch::WholeWord);
    // Words of the terms index alone are in no entry.
    for (int id = 0; id < vocabulary.size(); ++id)
        if (vocabulary.word(id).rows == 0)
            byVocabulary[std::size_t(id)] = WordMatch::None;
}

void WordMatcher::markIndexedRows()
{
    for (const TermHit& hit : m_variant.terms) {
        quint32 covered = 0;
        for (std::size_t s = 0; s < m_slots.size(); ++s)
            if (m_slots[s].word >= hit.firstWord && m_slots[s].word <= hit.lastWord)
                covered |= 1u << s;
        if (!covered)
            continue;
        for (const SearchCorpus::TermCode& code : m_corpus.termCodes(hit.term)) {
            // The category above the named one (not a block or class), a less likely choice than
            // one a level down.
            const int parent = m_corpus.parentRow(code.row);
            const bool underCategory = parent >= 0 && m_corpus.codeLength(parent) > 0 && !m_corpus.isBlock(parent);
            if (underCategory && !m_indexed.contains(parent))
                m_indexed.insert(
                    parent, {SearchRanking::indexCategoryAboveLevel, code.rank, hit.untyped, hit.term, covered, false});
            // A named entry that says another number than the query ("ожог" names T30.0, of
            // unspecified degree; "третьей степени" was typed): its siblings that say the number.
            // Likewise when it says no number and a sibling says the query's ("АВ-блокада 2
            // степени": I44.3 named, I44.1 "второй степени").
            std::vector<int> named{code.row};
            if (!m_variant.numbers.empty() && underCategory) {
                std::vector<int> numbered;
                for (int sibling : m_corpus.childRows(parent))
                    if (sibling != code.row && saysQueryNumbers(sibling))
                        numbered.push_back(sibling);
                if (!numbered.empty() && (contradictsNumbers(code.row) || !saysQueryNumbers(code.row)))
                    named = std::move(numbered);
            }
            // The named entry's siblings, weakly: further words of the query may choose one ("СД 1
            // типа с кетоацидозом": the term names E10.9, the words E10.1).
            if (underCategory)
                for (int sibling : m_corpus.childRows(parent))
                    if (!m_indexed.contains(sibling))
                        m_indexed.insert(sibling, {SearchRanking::indexSiblingLevel, code.rank, hit.untyped, hit.term,
                                                   covered, false});
            // The named entry and the entries under it, a few levels down.
            std::vector<int> level = named;
            for (int depth = 1; depth <= 1 + SearchRanking::indexLevelsDown && !level.empty(); ++depth) {
                std::vector<int> next;
                for (int row : level) {
                    auto it = m_indexed.find(row);
                    if (it == m_indexed.end()) {
                        m_indexed.insert(row, {depth, code.rank, hit.untyped, hit.term, covered, true});
                    } else if (std::tie(depth, hit.untyped, code.rank) <
                               std::tie(it->level, it->untyped, it->codeRank)) {
                        *it = {depth, code.rank, hit.untyped, hit.term, covered | it->covered, true};
                    } else {
                        it->covered |= covered;
                        // Named by this term, the entry shows a term that names it: this one when
                        // the mark it has is a sibling's or a parent's.
                        if (!it->named) {
                            it->term = hit.term;
                            it->named = true;
                        }
                    }
                    for (int child : m_corpus.childRows(row))
                        next.push_back(child);
                }
                level = std::move(next);
            }
        }
    }
}

bool WordMatcher::matchRow(int row, RowMatch& out) const
{
    const std::span<const SearchCorpus::Word> words = m_corpus.words(row);
    const std::size_t slotCount = m_slots.size();
    out.matches.fill(WordMatch::None);
    bool any = false;
    int extra = 0;
    int otherWords = 0;
    // Per slot: some word of the entry that is the query's word agrees with it on being asserted
    // or denied, or disagrees.
    quint32 agreeing = 0;
    quint32 disagreeing = 0;
    const int codeEnd = m_corpus.rowStart(row) + m_corpus.codeLength(row);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SearchCorpus::Word& word = words[i];
        const bool inCode = word.start < codeEnd;
        WordMatch best = WordMatch::None;
        for (std::size_t s = 0; s < slotCount; ++s) {
            const Slot& slot = m_slots[s];
            // The digits of a code ("S42.3") are no number of the title.
            if (inCode && slot.numeral)
                continue;
            WordMatch m = slot.byVocabulary[std::size_t(word.vocabularyId)];
            int polarity = word.polarity;
            // "нетоксического" is "токсического" denied.
            if (word.baseId >= 0) {
                const WordMatch base = slot.byVocabulary[std::size_t(word.baseId)];
                if (base >= WordMatch::DerivedForm && base > m) {
                    m = base;
                    polarity = -1;
                }
            }
            if (m >= WordMatch::DerivedForm && m != WordMatch::TermsIndex)
                (WordMarks::disagree(slot.polarity, polarity) ? disagreeing : agreeing) |= 1u << s;
            if (m > out.matches[s]) {
                out.matches[s] = m;
                out.position[s] = short(std::min<std::size_t>(i, 32767));
            }
            best = std::max(best, m);
        }
        any = any || best != WordMatch::None;
        if (best < WordMatch::CorrectedTypo) {
            extra += word.significant ? 1 : 0;
            otherWords += word.inName ? 1 : 0;
        }
    }
    const auto mark = m_indexed.constFind(row);
    const bool indexed = mark != m_indexed.cend();
    if (!any && !indexed)
        return false;
    out.row = row;
    out.indexLevel = 0;
    out.indexCodeRank = 0;
    out.indexUntyped = 0;
    out.term = -1;
    out.indexNamed = false;
    out.indexNeeded = false;
    out.indexWholeQuery = false;
    if (indexed) {
        const quint32 all = slotCount >= 32 ? ~0u : (1u << slotCount) - 1;
        // With a number in the query, the number chooses among the term's entries.
        out.indexWholeQuery = mark->named && all != 0 && (mark->covered & all) == all && m_variant.numbers.empty();
        out.indexLevel = mark->level;
        out.indexCodeRank = mark->codeRank;
        out.indexUntyped = mark->untyped;
        out.term = mark->term;
        out.indexNamed = mark->named;
        for (std::size_t s = 0; s < slotCount; ++s) {
            if (!(mark->covered & (1u << s)))
                continue;
            out.indexNeeded = out.indexNeeded || out.matches[s] < WordMatch::Stem;
            out.matches[s] = std::max(out.matches[s], WordMatch::TermsIndex);
        }
    }
    double matched = 0;
    bool complete = true;
    bool strong = true;
    out.corrected = false;
    for (std::size_t s = 0; s < slotCount; ++s) {
        const WordMatch m = out.matches[s];
        matched += m_slots[s].weight * SearchRanking::matchShare(m);
        if (m_slots[s].heavy) {
            complete = complete && m >= WordMatch::CorrectedTypo;
            strong = strong && m >= WordMatch::Stem;
        } else if (m_slots[s].numeral && m < WordMatch::Stem) {
            strong = false; // a name without the number given is not what was typed
        }
        // A misspelt word counts as corrected wherever it matched as more than a fragment.
        const QueryWord& q = m_variant.words[std::size_t(m_slots[s].word)];
        out.corrected = out.corrected || (m >= WordMatch::CorrectedTypo && m != WordMatch::TermsIndex &&
                                          q.correction >= 0 && !q.inflection);
    }
    out.matchedWeight = m_totalWeight > 0 ? matched / m_totalWeight : 0;
    out.complete = complete;
    out.extraWords = extra;
    out.nameEqualsQuery = !(complete && strong && extra == 0) ? 0 : otherWords == 0 ? 2 : 1;
    // The words found in the entry's own text, in the order typed.
    int pairs = 0;
    int ordered = 0;
    int previous = -1;
    for (std::size_t s = 0; s < slotCount; ++s) {
        const WordMatch m = out.matches[s];
        if (m < WordMatch::CorrectedTypo || m == WordMatch::TermsIndex || !m_slots[s].heavy)
            continue;
        if (previous >= 0) {
            ++pairs;
            ordered += out.position[s] > previous ? 1 : 0;
        }
        previous = out.position[s];
    }
    out.inOrder = pairs == 0 ? 1.0 : double(ordered) / pairs;
    out.contradiction = (disagreeing & ~agreeing) != 0 || contradictsNumbers(row);
    return true;
}

bool WordMatcher::saysQueryNumbers(int row) const
{
    const std::span<const WordMarks::Constraint> title = m_corpus.constraints(row);
    return !title.empty() && !contradictsNumbers(row) &&
           std::any_of(m_variant.numbers.begin(), m_variant.numbers.end(), [&title](const GivenNumber& n) {
               return std::any_of(title.begin(), title.end(), [&n](const WordMarks::Constraint& c) {
                   return WordMarks::sameAttribute(c.attribute, n.attribute);
               });
           });
}

bool WordMatcher::contradictsNumbers(int row) const
{
    const std::span<const WordMarks::Constraint> title = m_corpus.constraints(row);
    if (title.empty())
        return false;
    return std::any_of(m_variant.numbers.begin(), m_variant.numbers.end(),
                       [&title](const GivenNumber& n) { return WordMarks::contradicts(title, n.attribute, n.number); });
}

std::vector<WordMatcher::RowMatch> WordMatcher::matchAll() const
{
    std::vector<RowMatch> found;
    if (m_slots.empty())
        return found;
    // Only the rows holding a word some query word matches, or that a term names, can match. A
    // word of a letter or two read as a beginning ("л/з", "камни желчного п") begins words in
    // most entries: it only ranks the entries the other words find, when there are others.
    const auto broad = [this](const Slot& slot) {
        const QueryWord& q = m_variant.words[std::size_t(slot.word)];
        return (q.shorthand || q.completing) && q.text.size() < minimumPrefix;
    };
    const bool narrowed = !std::all_of(m_slots.begin(), m_slots.end(), broad);
    std::vector<bool> holding(std::size_t(m_corpus.rowCount()), false);
    for (const Slot& slot : m_slots)
        for (std::size_t id = 0; id < slot.byVocabulary.size() && !(narrowed && broad(slot)); ++id)
            if (slot.byVocabulary[id] != WordMatch::None)
                for (int row : m_corpus.rowsWithWord(int(id)))
                    holding[std::size_t(row)] = true;
    for (auto it = m_indexed.cbegin(); it != m_indexed.cend(); ++it)
        holding[std::size_t(it.key())] = true;
    RowMatch match;
    for (int row = 0; row < m_corpus.rowCount(); ++row)
        if (holding[std::size_t(row)] && matchRow(row, match))
            found.push_back(match);
    return found;
}

QStringList WordMatcher::unmatchedWords() const
{
    QStringList out;
    for (const Slot& slot : m_slots) {
        const bool indexed = std::any_of(m_variant.terms.begin(), m_variant.terms.end(), [&](const TermHit& h) {
            return slot.word >= h.firstWord && slot.word <= h.lastWord && !m_corpus.termCodes(h.term).empty();
        });
        const bool inside = std::any_of(slot.byVocabulary.begin(), slot.byVocabulary.end(),
                                        [](WordMatch m) { return m != WordMatch::None; });
        if (!indexed && !inside)
            out << m_variant.words[std::size_t(slot.word)].text;
    }
    return out;
}

std::vector<HighlightRange> WordMatcher::highlights(const RowMatch& match) const
{
    std::vector<HighlightRange> out;
    const int rowStart = m_corpus.rowStart(match.row);
    for (const SearchCorpus::Word& word : m_corpus.words(match.row)) {
        WordMatch best = WordMatch::None;
        const QueryWord* by = nullptr;
        for (const Slot& slot : m_slots) {
            const WordMatch m = slot.byVocabulary[std::size_t(word.vocabularyId)];
            if (m > best) {
                best = m;
                by = &m_variant.words[std::size_t(slot.word)];
            }
        }
        const int start = word.start - rowStart;
        switch (best) {
        case WordMatch::WordStart:
            out.push_back({start, int(by->text.size())});
            break;
        case WordMatch::InsideWord: {
            const QStringView text = QStringView(m_corpus.folded()).mid(word.start, word.length);
            out.push_back({start + int(text.indexOf(by->text)), int(by->text.size())});
            break;
        }
        case WordMatch::None:
        case WordMatch::TermsIndex:
            break;
        default:
            out.push_back({start, word.length});
        }
    }
    return out;
}

QStringList WordMatcher::matchedWords(const RowMatch& match) const
{
    QStringList out;
    for (std::size_t s = 0; s < m_slots.size(); ++s)
        if (match.matches[s] != WordMatch::None)
            out << m_variant.words[std::size_t(m_slots[s].word)].text;
    return out;
}

QStringList WordMatcher::corrections() const
{
    QStringList out;
    for (const Slot& slot : m_slots) {
        const QueryWord& q = m_variant.words[std::size_t(slot.word)];
        if (q.correction >= 0 && !q.inflection)
            out << QStringLiteral("%1 → %2").arg(q.text, m_corpus.vocabulary().word(q.correction).text);
    }
    return out;
}
