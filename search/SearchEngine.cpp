/*
 * Runs one search over the prepared classification and turns what it finds into a ranked list of
 * hits. Each call to suggest or search builds a Run and feeds it through stages in a fixed order:
 * literal ids, the folded text as a fragment, codes, word readings, a retyped keyboard layout,
 * then partial matches. Every stage adds rows to one candidate table, and the first stage to find
 * a row names that row's stage. outcome then scores every candidate through SearchRanking and
 * sorts them. It lifts final codes, recordable entries and etiologies above the entries they
 * belong to, and adds the findings and the doubt the list raises.
 */
#include "SearchEngine.h"

#include "CodeQuery.h"
#include "DualCoding.h"
#include "KeyboardLayout.h"
#include "QueryAnalyzer.h"
#include "SearchCorpus.h"
#include "SearchFolding.h"
#include "SearchRanking.h"
#include "SearchRules.h"
#include "SearchText.h"
#include "TextHelpers.h"
#include "Win1251.h"
#include "WordMatcher.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

namespace {

// The corpus ends each row's folded text with this character, so a fragment holding it would match
// across two entries; addFragment refuses such fragments.
constexpr QChar separator = u'\n';
using SearchRules::termsNoted;

// Every occurrence of pattern in text; '_' in the pattern stands for any character when wildcard.
std::vector<HighlightRange> findAll(QStringView text, QStringView pattern, bool wildcard)
{
    // Occurrences never overlap: after a hit the scan resumes past it, so "aa" in "aaa" gives one
    // range at 0, not two. An empty pattern gives no ranges rather than a match at every position.
    std::vector<HighlightRange> out;
    if (pattern.isEmpty())
        return out;
    for (qsizetype start = 0; start + pattern.size() <= text.size();) {
        qsizetype i = 0;
        // Compares position by position, so a '_' in the pattern accepts any one character of text
        // only when wildcard is set; otherwise '_' must match itself.
        while (i < pattern.size() && (pattern[i] == text[start + i] || (wildcard && pattern[i] == u'_')))
            ++i;
        if (i == pattern.size()) {
            out.push_back({int(start), int(pattern.size())});
            start += pattern.size();
        } else {
            ++start;
        }
    }
    return out;
}

} // namespace

// Fixed keys for the stages; a value outside the enum gives an empty string.
QString stageName(SearchStage stage)
{
    switch (stage) {
    case SearchStage::Literal:
        return QStringLiteral("literal");
    case SearchStage::Yo:
        return QStringLiteral("yo");
    case SearchStage::Code:
        return QStringLiteral("code");
    case SearchStage::Words:
        return QStringLiteral("words");
    case SearchStage::Layout:
        return QStringLiteral("layout");
    case SearchStage::TermsIndex:
        return QStringLiteral("index");
    case SearchStage::Typo:
        return QStringLiteral("typo");
    }
    return {};
}

QString placementName(SearchPlacement placement)
{
    switch (placement) {
    case SearchPlacement::Relevance:
        return QStringLiteral("relevance");
    case SearchPlacement::FinalCode:
        return QStringLiteral("finalCode");
    case SearchPlacement::AboveBlock:
        return QStringLiteral("aboveBlock");
    case SearchPlacement::Etiology:
        return QStringLiteral("etiology");
    }
    return {};
}

QString doubtName(SearchDoubt doubt)
{
    switch (doubt) {
    case SearchDoubt::None:
        return QStringLiteral("none");
    case SearchDoubt::NothingFound:
        return QStringLiteral("nothingFound");
    case SearchDoubt::LiteralOnly:
        return QStringLiteral("literalOnly");
    case SearchDoubt::WordsNotUnderstood:
        return QStringLiteral("wordsNotUnderstood");
    case SearchDoubt::PartOfWords:
        return QStringLiteral("partOfWords");
    case SearchDoubt::Corrected:
        return QStringLiteral("corrected");
    case SearchDoubt::ReadByPart:
        return QStringLiteral("readByPart");
    case SearchDoubt::CategoryWithSubdivisions:
        return QStringLiteral("categoryWithSubdivisions");
    case SearchDoubt::NotIndexTermOrTitle:
        return QStringLiteral("notIndexTermOrTitle");
    case SearchDoubt::CodedOtherwise:
        return QStringLiteral("codedOtherwise");
    case SearchDoubt::CloseReadings:
        return QStringLiteral("closeReadings");
    }
    return {};
}

// One search: the candidates each stage finds, their features, and the list they make.
class SearchEngine::Run
{
public:
    // m_candidateOf gets one slot per row, all -1, so isCandidate is a plain lookup. The three
    // query flags are computed once here because featuresOf reads them for every candidate.
    Run(const SearchCorpus& corpus, const SearchQuery& query)
        : m_corpus(corpus), m_query(query), m_candidateOf(std::size_t(corpus.rowCount()), -1),
          m_newbornsAsked(SearchCorpus::speaksOfNewborns(query.folded)),
          m_tumourAsked(corpus.speaksOfMalignancy(query)), m_oneWordBegun(oneWordBegun(query))
    {
    }

    void addLiteral(const std::vector<qint64>& ids);
    void addFragment(const QString& folded, SearchStage stage);
    void addCodes();
    void addReadings();
    void addPartial();
    void addOtherLayout();
    // limit: the hits listed at most.
    SearchOutcome outcome(std::size_t limit = std::numeric_limits<std::size_t>::max());

private:
    struct Candidate
    {
        int row = -1;
        SearchStage stage = SearchStage::Words;
        SearchRanking::CodeMatch code = SearchRanking::CodeMatch::None;
        int codeReading = 0;
        const WordMatcher* matcher = nullptr;
        WordMatcher::RowMatch match;
        double relevance = 0;
        std::vector<HighlightRange> fragment; // the fragment's occurrences, for the literal stages
        bool partial = false;
        SearchPlacement placement = SearchPlacement::Relevance;
    };
    Candidate& candidate(int row, SearchStage stage);
    void addWords(const WordMatcher& matcher, const std::vector<WordMatcher::RowMatch>& matches);
    double bestRelevance(const WordMatcher& matcher, const std::vector<WordMatcher::RowMatch>& matches) const;
    bool mayBeOtherLayout() const;
    std::vector<int> finalCodesFirst(const std::vector<int>& order);
    // Moves a block or class from the first place below the first entry that can be recorded.
    void noBlockFirst(std::vector<int>& order);
    // Puts the etiology (†) a first manifestation (*) points to above it.
    void etiologyFirst(std::vector<int>& order);
    // The candidate for row, made when it is none, found the way the candidate by was.
    int listedFor(int row, int by);
    // indexChoices: the final codes listed that a term of the index names as its first choice.
    int finalCodeUnder(int category, const std::vector<int>& indexChoices);
    bool isCategory(int row) const;
    // Whether row lies under ancestor, a few levels down at most.
    bool lies(int row, int ancestor) const;
    bool isCandidate(int row) const { return m_candidateOf[std::size_t(row)] >= 0; }
    bool foundInForce() const;
    SearchRanking::Features featuresOf(const Candidate& c) const;
    double relevanceOf(const Candidate& c) const { return SearchRanking::relevance(featuresOf(c)); }
    // Why the first line may not be the code meant, None when it can be trusted; values get what
    // the doubt names.
    SearchDoubt doubtOf(const std::vector<const Candidate*>& listed, QStringList& values) const;
    SearchStage stageOf(const WordMatcher::RowMatch& m, const WordMatcher& matcher) const;
    void attach(Candidate& c, const WordMatcher& matcher, const WordMatcher::RowMatch& m);
    std::vector<HighlightRange> highlightsOf(const Candidate& c) const;
    std::vector<SearchFinding> findings(const std::vector<const Candidate*>& listed) const;
    QStringList correctionsOf(const std::vector<const Candidate*>& listed) const;

    const SearchCorpus& m_corpus;
    const SearchQuery& m_query;
    std::vector<int> m_candidateOf; // row -> index in m_candidates, -1 when none
    bool m_newbornsAsked = false;   // the query speaks of a newborn or a fetus
    bool m_tumourAsked = false;     // the query speaks of a malignant tumour
    bool m_oneWordBegun = false;    // a text being typed that is one word begun so far ("пнев")

    // True only for a query being typed whose first reading has exactly one non-stop word, that
    // word is still being completed, and it has no vocabulary id. For "пнев" this gives true.
    // "панкреатит" has an id, and "острая пнев" has two content words, so both give false.
    static bool oneWordBegun(const SearchQuery& query)
    {
        if (!query.typing || query.variants.empty())
            return false;
        const std::vector<QueryWord>& words = query.variants.front().words;
        // Only begun: a word the classification or the index has whole ("панкреатит", "ХГС") is
        // meant as it is.
        const auto content = std::count_if(words.begin(), words.end(), [](const QueryWord& w) { return !w.stop; });
        // words.back() is reached only after content == 1, which proves words is not empty.
        return content == 1 && words.back().completing && words.back().vocabularyId < 0;
    }
    std::vector<Candidate> m_candidates;
    // Deques keep their elements in place as more are added, so the pointers to matchers held by
    // candidates and m_partial, and the variants those matchers were built from, stay valid for
    // the whole run.
    std::deque<QueryVariant> m_extraVariants;
    std::deque<WordMatcher> m_matchers;
    std::vector<std::pair<const WordMatcher*, WordMatcher::RowMatch>> m_partial;
    QStringList m_corrections; // of the corrected reading, when it was kept
    bool m_complete = false;   // some entry matched every word
};

// Returns the row's candidate, making it on first use; a later call with another stage returns the
// existing one unchanged, so the first stage to find a row keeps it. Adding a candidate may
// reallocate m_candidates, which invalidates any Candidate reference taken before.
SearchEngine::Run::Candidate& SearchEngine::Run::candidate(int row, SearchStage stage)
{
    int& index = m_candidateOf[std::size_t(row)];
    if (index < 0) {
        index = int(m_candidates.size());
        Candidate& c = m_candidates.emplace_back();
        c.row = row;
        c.stage = stage;
    }
    return m_candidates[std::size_t(index)];
}

// A literal hit counts even on a withdrawn entry; any other stage counts only on an entry in
// force.
bool SearchEngine::Run::foundInForce() const
{
    return std::any_of(m_candidates.begin(), m_candidates.end(), [this](const Candidate& c) {
        return c.stage == SearchStage::Literal || !m_corpus.rows().isWithdrawn(c.row);
    });
}

// Ids with no row and rows already found are skipped. Each hit's highlights are every occurrence
// of the pattern in its folded row, with '_' as a wildcard.
void SearchEngine::Run::addLiteral(const std::vector<qint64>& ids)
{
    // The statement compared the fragment as the database stores text; the highlight does too.
    const QString pattern = SearchFolding::fold(Win1251::fold(m_query.cleaned));
    for (qint64 id : ids) {
        const int row = m_corpus.rowOfId(id);
        if (row >= 0 && !isCandidate(row))
            candidate(row, SearchStage::Literal).fragment = findAll(m_corpus.foldedRow(row), pattern, true);
    }
}

void SearchEngine::Run::addFragment(const QString& folded, SearchStage stage)
{
    // An empty fragment would match at every offset.
    if (folded.isEmpty() || folded.contains(separator))
        return;
    const QString& text = m_corpus.folded();
    qsizetype from = 0;
    // After a hit the search jumps to the next row's start, so each row is visited once and
    // findAll gathers all its occurrences. rowStart(row + 1) is valid even for the last row,
    // because the corpus keeps one extra start at the end.
    while ((from = text.indexOf(folded, from)) >= 0) {
        const int row = m_corpus.rowAt(from);
        if (!isCandidate(row))
            candidate(row, stage).fragment = findAll(m_corpus.foldedRow(row), folded, false);
        from = m_corpus.rowStart(row + 1);
    }
}

// The codes that name an entry exactly come first. codeReading is the place among those found
// codes, not among the query's: with the codes "x99" and "a01", where only "a01" exists, "a01"
// gets reading 0. The highlight covers the entry's whole code.
void SearchEngine::Run::addCodes()
{
    std::vector<int> exact;
    using SearchRanking::CodeMatch;
    for (const QString& code : m_query.foldedCodes) {
        const int row = m_corpus.rowOfCode(code);
        if (row < 0)
            continue;
        exact.push_back(row);
        Candidate& c = candidate(row, SearchStage::Code);
        c.code = CodeMatch::Exact;
        c.codeReading = int(exact.size()) - 1;
        c.fragment = {{0, m_corpus.codeLength(row)}};
    }
    // No entry has any of the codes: the entries whose code begins with one.
    if (exact.empty()) {
        // This fallback scans every row once per code typed.
        for (int reading = 0; reading < m_query.foldedCodes.size(); ++reading) {
            const QString& key = m_query.foldedCodes[reading];
            for (int r = 0; r < m_corpus.rowCount(); ++r) {
                // A range of codes only when it lies wholly under the beginning typed: "A0" lists
                // the block A00-A09, not the class A00-B99.
                const QStringView code = m_corpus.foldedRow(r).left(m_corpus.codeLength(r));
                const qsizetype dash = code.indexOf(u'-');
                // The code must be at least as long as the beginning and start with it. A range
                // must also end with it: for "a0", "a00-a09" passes because "a09" starts with
                // "a0", but "a00-b99" fails on "b99".
                if (code.size() >= key.size() && code.startsWith(key) &&
                    (dash < 0 || code.mid(dash + 1).startsWith(key))) {
                    const bool found = isCandidate(r);
                    Candidate& c = candidate(r, SearchStage::Code);
                    // A row that matches several beginnings keeps the lowest reading. std::max
                    // keeps the larger CodeMatch value, so a second match never lowers it.
                    c.codeReading = found ? std::min(c.codeReading, reading) : reading;
                    c.code = std::max(c.code, CodeMatch::Under);
                    c.fragment = {{0, int(key.size())}};
                }
            }
        }
    }
    // The direct subdivisions of each exact code are added as Under; a subdivision found earlier
    // keeps its stage.
    for (int parent : exact) {
        for (int child : m_corpus.childRows(parent)) {
            Candidate& c = candidate(child, SearchStage::Code);
            c.code = std::max(c.code, CodeMatch::Under);
        }
    }
}

// Precedence when a match qualifies for several stages: a retyped layout wins, then an index term
// the match needed, then a typo correction. Anything else is a plain word match.
SearchStage SearchEngine::Run::stageOf(const WordMatcher::RowMatch& m, const WordMatcher& matcher) const
{
    if (matcher.variant().retyped)
        return SearchStage::Layout;
    if (m.indexLevel > 0 && m.indexNeeded)
        return SearchStage::TermsIndex;
    if (m.corrected)
        return SearchStage::Typo;
    return SearchStage::Words;
}

// The penalties for perinatal, malignant and common entries apply only to candidates not found by
// code, so a typed code is never pushed down by them.
SearchRanking::Features SearchEngine::Run::featuresOf(const Candidate& c) const
{
    SearchRanking::Features f;
    f.code = c.code;
    f.codeReading = c.codeReading;
    f.depth = m_corpus.depth(c.row);
    if (c.matcher) {
        const WordMatcher::RowMatch& m = c.match;
        f.matchedWeight = m.matchedWeight;
        f.complete = m.complete;
        f.nameEqualsQuery = m.nameEqualsQuery;
        f.indexLevel = m.indexLevel;
        f.indexCodeRank = m.indexCodeRank;
        f.indexUntyped = m.indexUntyped;
        f.indexWholeQuery = m.indexWholeQuery;
        f.inOrder = m.inOrder;
        f.extraWords = m.extraWords;
        f.contradiction = m.contradiction;
    }
    // Each penalty applies only when the query does not itself ask for that kind of entry.
    f.unaskedPerinatal = !m_newbornsAsked && c.code == SearchRanking::CodeMatch::None && m_corpus.isPerinatal(c.row);
    f.unaskedMalignant = !m_tumourAsked && c.code == SearchRanking::CodeMatch::None && m_corpus.isMalignant(c.row);
    f.commonWhileTyping = m_oneWordBegun && c.code == SearchRanking::CodeMatch::None && m_corpus.isCommon(c.row);
    return f;
}

// The first match attached is always kept. A later one replaces it only when it scores strictly
// higher, so on a tie the earlier reading stays.
void SearchEngine::Run::attach(Candidate& c, const WordMatcher& matcher, const WordMatcher::RowMatch& m)
{
    Candidate trial = c;
    trial.matcher = &matcher;
    trial.match = m;
    if (!c.matcher || relevanceOf(trial) > relevanceOf(c)) {
        c.matcher = &matcher;
        c.match = m;
    }
}

// A match on a row already listed can only improve it. A new row is listed when the match is
// complete or comes through the index. Otherwise the match is kept aside for addPartial, provided
// some word weighed in and one matched at least as CorrectedTypo.
void SearchEngine::Run::addWords(const WordMatcher& matcher, const std::vector<WordMatcher::RowMatch>& matches)
{
    if (matcher.variant().retyped)
        addFragment(matcher.variant().folded, SearchStage::Layout);
    for (const WordMatcher::RowMatch& m : matches) {
        if (isCandidate(m.row)) {
            attach(m_candidates[std::size_t(m_candidateOf[std::size_t(m.row)])], matcher, m);
        } else if (m.complete || m.indexLevel > 0) {
            attach(candidate(m.row, stageOf(m, matcher)), matcher, m);
        } else if (m.matchedWeight > 0 &&
                   std::any_of(m.matches.begin(), m.matches.end(), [](SearchRanking::WordMatch w) {
                       return w >= SearchRanking::WordMatch::CorrectedTypo;
                   })) {
            m_partial.emplace_back(&matcher, m);
        }
        // Every complete match counts, even one on a row that another stage already listed;
        // addPartial relies on this.
        m_complete = m_complete || m.complete;
    }
}

double SearchEngine::Run::bestRelevance(const WordMatcher& matcher,
                                        const std::vector<WordMatcher::RowMatch>& matches) const
{
    // Starts at minus infinity, so a reading with no matches loses to any reading that has some.
    double best = -std::numeric_limits<double>::infinity();
    // The trial has no code match, so only the word features decide the score.
    Candidate trial;
    trial.matcher = &matcher;
    for (const WordMatcher::RowMatch& m : matches) {
        trial.row = m.row;
        trial.match = m;
        best = std::max(best, relevanceOf(trial));
    }
    return best;
}

// Variants are taken in the query's order. A retyped variant, or a corrected one met before any
// as-typed one, is added at once. A corrected variant after that competes with the reading kept so
// far and replaces it only when its best row scores strictly higher, so successive corrections
// compete in a chain. Only the survivor is added, at the end.
void SearchEngine::Run::addReadings()
{
    // The reading as typed; the one with misspelt words corrected only when it matches better.
    const WordMatcher* asTyped = nullptr;
    std::vector<WordMatcher::RowMatch> asTypedMatches;
    for (const QueryVariant& variant : m_query.variants) {
        // Built in the deque, so the matcher's address stays valid after later readings are added.
        const WordMatcher& matcher = m_matchers.emplace_back(m_corpus, variant);
        std::vector<WordMatcher::RowMatch> matches = matcher.matchAll();
        if (!variant.retyped && !variant.corrected) {
            asTyped = &matcher;
            asTypedMatches = std::move(matches);
            continue;
        }
        if (!variant.retyped && asTyped) {
            if (bestRelevance(matcher, matches) > bestRelevance(*asTyped, asTypedMatches)) {
                // Kept only for the winner; correctionsOf reports them.
                m_corrections = matcher.corrections();
                asTyped = &matcher;
                asTypedMatches = std::move(matches);
            }
            continue;
        }
        addWords(matcher, matches);
    }
    if (asTyped)
        addWords(*asTyped, asTypedMatches);
}

// Partial matches are listed only when no entry matched every word. A match must weigh at least
// partialShareOfBest of the heaviest partial match; for example, with a best weight of 4 and a
// share of 0.5, matches under 2 are dropped.
void SearchEngine::Run::addPartial()
{
    if (m_complete || m_partial.empty())
        return;
    double best = 0;
    for (const auto& [matcher, m] : m_partial)
        best = std::max(best, m.matchedWeight);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < m_partial.size(); ++i) {
        if (m_partial[i].second.matchedWeight < SearchRanking::partialShareOfBest * best)
            continue;
        Candidate trial;
        trial.row = m_partial[i].second.row;
        trial.matcher = m_partial[i].first;
        trial.match = m_partial[i].second;
        // The relevance is negated so that an ascending sort puts the best first; ties fall to the
        // lower index in m_partial.
        order.emplace_back(-relevanceOf(trial), i);
    }
    std::sort(order.begin(), order.end());
    // The first partialLimit places of the order are used, including those skipped because the row
    // is already listed, so fewer than partialLimit rows may be added.
    for (std::size_t k = 0; k < order.size() && k < SearchRanking::partialLimit; ++k) {
        const auto& [matcher, m] = m_partial[order[k].second];
        if (isCandidate(m.row))
            continue;
        Candidate& c = candidate(m.row, stageOf(m, *matcher));
        attach(c, *matcher, m);
        c.partial = true;
    }
}

// The text must have Cyrillic letters and no Latin ones. Then it may be meant in the other layout
// only when none of its words with Cyrillic letters reads as plausible Russian; one plausible word
// rules the retyping out.
bool SearchEngine::Run::mayBeOtherLayout() const
{
    // Cyrillic letters meant as Latin ones: no word of the text may be Russian as typed.
    if (!KeyboardLayout::hasCyrillicLetter(m_query.typed) || KeyboardLayout::hasLatinLetter(m_query.typed))
        return false;
    bool plausible = false;
    SearchFolding::forEachWord(m_query.folded, [&](qsizetype at, qsizetype length) {
        const QStringView word = QStringView(m_query.folded).mid(at, length);
        plausible =
            plausible || (KeyboardLayout::hasCyrillicLetter(word) && QueryAnalyzer::isPlausibleRussian(word, m_corpus));
    });
    return !plausible;
}

// Runs after the readings, so foundInForce sees everything they found. The retyped variant lives
// in m_extraVariants, which keeps it alive and in place for the matcher built from it.
void SearchEngine::Run::addOtherLayout()
{
    // Only when the text finds nothing as it is.
    if (foundInForce() || !mayBeOtherLayout())
        return;
    const QueryVariant& variant =
        m_extraVariants.emplace_back(QueryAnalyzer::retyped(KeyboardLayout::russianToLatin(m_query.cleaned), m_corpus));
    const WordMatcher& matcher = m_matchers.emplace_back(m_corpus, variant);
    addWords(matcher, matcher.matchAll());
}

// Literal, Yo and Code hits highlight their fragment, as does any candidate carrying one. Only
// word matches with no fragment ask their matcher which words to highlight.
std::vector<HighlightRange> SearchEngine::Run::highlightsOf(const Candidate& c) const
{
    if (c.stage == SearchStage::Literal || c.stage == SearchStage::Yo || c.stage == SearchStage::Code ||
        !c.fragment.empty() || !c.matcher)
        return c.fragment;
    return c.matcher->highlights(c.match);
}

// Starts from the corrections of the reading kept by addReadings, then adds those of retyped
// readings whose listed match needed a correction, each correction once.
QStringList SearchEngine::Run::correctionsOf(const std::vector<const Candidate*>& listed) const
{
    // Every correction of the reading the list was made from, and of a retyped one that found some.
    QStringList corrections = m_corrections;
    for (const Candidate* c : listed)
        if (c->matcher && c->matcher->variant().retyped && c->match.corrected)
            for (const QString& correction : c->matcher->corrections())
                if (!corrections.contains(correction))
                    corrections << correction;
    return corrections;
}

// Findings follow a fixed order: ё ignored, codes, words, layout, index terms, corrections,
// unmatched words. Each kind is reported only when some listed hit came from its stage.
std::vector<SearchFinding> SearchEngine::Run::findings(const std::vector<const Candidate*>& listed) const
{
    using Kind = SearchFinding::Kind;
    const auto has = [&listed](SearchStage stage) {
        return std::any_of(listed.begin(), listed.end(), [stage](const Candidate* c) { return c->stage == stage; });
    };
    std::vector<SearchFinding> out;
    if (has(SearchStage::Yo))
        out.push_back({Kind::IgnoringYo, {}});
    if (has(SearchStage::Code)) {
        QStringList existing;
        // Names the codes that exist. When none do, the code matches were by beginning, so all
        // codes typed are named.
        for (const QString& code : m_query.codes)
            if (m_corpus.rowOfCode(SearchFolding::fold(code)) >= 0)
                existing << code;
        out.push_back({Kind::ByCode, existing.isEmpty() ? m_query.codes : existing});
    }
    const bool partial = std::any_of(listed.begin(), listed.end(), [](const Candidate* c) { return c->partial; });
    if (has(SearchStage::Words))
        out.push_back({partial ? Kind::PartOfWords : Kind::WordsInAnyOrder, {}});
    if (has(SearchStage::Layout)) {
        for (const WordMatcher& matcher : m_matchers)
            if (matcher.variant().retyped)
                out.push_back({Kind::LayoutRetyped, {matcher.variant().text}});
    }
    QStringList terms;
    // At most termsNoted distinct terms are noted, in list order; the size check runs before each
    // addition.
    for (const Candidate* c : listed)
        if (c->stage == SearchStage::TermsIndex && terms.size() < termsNoted) {
            const QString term = m_corpus.terms().entries()[std::size_t(c->match.term)].term;
            if (!terms.contains(term))
                terms << term;
        }
    for (const QString& term : terms)
        out.push_back({Kind::IndexTerm, {term}});
    const QStringList corrections = correctionsOf(listed);
    for (const QString& correction : corrections)
        out.push_back({Kind::Corrected, {correction}});
    // The words of the reading that found the first entry.
    for (const Candidate* c : listed) {
        if (!c->matcher)
            continue;
        const QStringList unmatched = c->matcher->unmatchedWords();
        if (!unmatched.isEmpty())
            out.push_back({Kind::NotFound, unmatched});
        break;
    }
    return out;
}

// Needs a code as well as children, so an uncoded heading with entries under it does not count.
bool SearchEngine::Run::isCategory(int row) const
{
    // A category, or a block: an entry with a code (or a range of codes) and entries under it.
    return m_corpus.codeLength(row) > 0 && !m_corpus.childRows(row).empty();
}

// Climbs at most finalCodeLevels + 1 parents, from the parent up. With finalCodeLevels of 2, the
// parent, grandparent and great-grandparent are checked.
bool SearchEngine::Run::lies(int row, int ancestor) const
{
    for (int r = m_corpus.parentRow(row), level = 0; r >= 0 && level <= SearchRanking::finalCodeLevels;
         r = m_corpus.parentRow(r), ++level)
        if (r == ancestor)
            return true;
    return false;
}

// Reads the relevance stored on candidates, so outcome must have scored them first. Returns -1
// unless the descent ends on an entry with no subdivisions that is not the category itself.
int SearchEngine::Run::finalCodeUnder(int category, const std::vector<int>& indexChoices)
{
    // A coder codes to the final character: of the subdivisions, the one that matches all the
    // category matched, best first; else the one the classification leaves unspecified (".9",
    // "неуточненный"), for an injury not said to be open the closed one. Never one that says the
    // opposite of the query.
    const Candidate& c = m_candidates[std::size_t(m_candidateOf[std::size_t(category)])];
    const WordMatcher* matcher = c.matcher;
    // A child must match about as much as the category did: within sameWeight of this weight.
    const double matched = c.matcher ? c.match.matchedWeight : 0;
    // A plain substring test, so any form of "открыт" in the folded query counts.
    const bool open = m_query.folded.contains(u"открыт");
    // Without a matcher for the category, no subdivision is treated as contradicting the query.
    const auto contradicts = [matcher](int row) {
        WordMatcher::RowMatch m;
        return matcher && matcher->matchRow(row, m) && m.contradiction;
    };
    // The index's first choice for the words the category matched, when it lies under it.
    for (int row : indexChoices)
        if (lies(row, category))
            return row;
    // A block's categories are no subdivisions of one thing: only the index chooses under it.
    if (m_corpus.isBlock(category))
        return -1;
    int current = category;
    // Descends at most finalCodeLevels levels, and stops early at an entry with no children.
    for (int level = 0; level < SearchRanking::finalCodeLevels && !m_corpus.childRows(current).empty(); ++level) {
        int chosen = -1;
        double best = -std::numeric_limits<double>::infinity();
        for (int child : m_corpus.childRows(current)) {
            const int index = m_candidateOf[std::size_t(child)];
            if (index < 0 || m_corpus.rows().isWithdrawn(child))
                continue;
            const Candidate& d = m_candidates[std::size_t(index)];
            // Children that are not candidates, are withdrawn, have no word match, contradict the
            // query or match much less are passed over. Among the rest, the highest relevance
            // wins, and on a tie the earlier child.
            if (!d.matcher || d.match.contradiction || d.match.matchedWeight + SearchRanking::sameWeight < matched ||
                d.relevance <= best)
                continue;
            chosen = child;
            best = d.relevance;
        }
        // No child was found by words, so the ranking picks a default subdivision. A rank must be
        // above 0 to count, and on equal ranks the earlier child stays.
        if (chosen < 0) {
            int rank = 0;
            for (int child : m_corpus.childRows(current)) {
                if (m_corpus.rows().isWithdrawn(child) || contradicts(child))
                    continue;
                const QStringView text = m_corpus.foldedRow(child);
                const QStringView code = text.left(m_corpus.codeLength(child));
                const int childRank = SearchRanking::defaultSubdivisionRank(code, text, open);
                if (childRank > rank) {
                    rank = childRank;
                    chosen = child;
                }
            }
        }
        if (chosen < 0)
            break;
        current = chosen;
    }
    // For a category whose chain of choices reaches a leaf, such as J18 then J18.9, the leaf's row
    // comes back. A descent stopped at an entry that still has children gives -1.
    return current == category || !m_corpus.childRows(current).empty() ? -1 : current;
}

// The index's first choices are leaves in force, named by a term's first code at index level 1,
// that contradict nothing. Walking the sorted order, each category gets its final code placed just
// above it. placed keeps any row from appearing twice, so a final code already listed higher stays
// where it is.
std::vector<int> SearchEngine::Run::finalCodesFirst(const std::vector<int>& order)
{
    std::vector<int> indexChoices;
    for (const Candidate& d : m_candidates)
        if (d.matcher && d.match.indexLevel == 1 && d.match.indexCodeRank == 0 && !d.match.contradiction &&
            m_corpus.childRows(d.row).empty() && !m_corpus.rows().isWithdrawn(d.row))
            indexChoices.push_back(d.row);
    std::vector<int> out;
    out.reserve(order.size());
    std::vector<bool> placed(std::size_t(m_corpus.rowCount()), false);
    for (int index : order) {
        const int row = m_candidates[std::size_t(index)].row;
        if (placed[std::size_t(row)])
            continue;
        if (isCategory(row)) {
            const int finalRow = finalCodeUnder(row, indexChoices);
            if (finalRow >= 0 && !placed[std::size_t(finalRow)]) {
                // listedFor may add candidates, so this uses indexes rather than references into
                // m_candidates.
                out.push_back(listedFor(finalRow, index));
                m_candidates[std::size_t(out.back())].placement = SearchPlacement::FinalCode;
                placed[std::size_t(finalRow)] = true;
            }
        }
        out.push_back(index);
        placed[std::size_t(row)] = true;
    }
    return out;
}

// Gives the row's candidate index, making a candidate for a row that had none. found is a copy
// because candidate() may reallocate m_candidates, which would invalidate a reference to by. The
// new one does not inherit the TermsIndex stage, since the term did not name this row. If the
// matcher cannot match the row, it keeps no matcher. Its relevance is set here because outcome
// scored the others earlier.
int SearchEngine::Run::listedFor(int row, int by)
{
    if (!isCandidate(row)) {
        const Candidate found = m_candidates[std::size_t(by)];
        // Listed for another entry: found the way that one was.
        Candidate& d = candidate(row, found.stage == SearchStage::TermsIndex ? SearchStage::Words : found.stage);
        d.matcher = found.matcher;
        if (found.matcher && found.matcher->matchRow(row, d.match))
            d.stage = stageOf(d.match, *found.matcher);
        else
            d.matcher = nullptr;
        d.relevance = relevanceOf(d);
    }
    return m_candidateOf[std::size_t(row)];
}

// Applies only when the first line is a manifestation not found by code.
void SearchEngine::Run::etiologyFirst(std::vector<int>& order)
{
    // A manifestation (*) is never recorded alone: the etiology (†) its name points to comes
    // first, the one the query's words say best ("... при сахарном диабете 2 типа": E11.3), else
    // the first the name allows; the manifestation right after it. A code typed stays first.
    if (order.empty())
        return;
    const int firstIndex = order.front();
    const Candidate& first = m_candidates[std::size_t(firstIndex)];
    if (first.code != SearchRanking::CodeMatch::None ||
        m_corpus.rows().mark(first.row) != DualCoding::Mark::Manifestation)
        return;
    const ClassifierIndex& index = m_corpus.index();
    int chosen = -1;
    // Every etiology the manifestation's text names is tried. A block cannot be recorded and is
    // skipped, and a category is replaced by its final code when one is found, chosen without
    // index choices. The highest relevance wins, and on a tie the first tried.
    for (const DualCoding::Partner& partner : DualCoding::partners(m_corpus.rows().texts[std::size_t(first.row)])) {
        if (partner.mark != DualCoding::Mark::Etiology)
            continue;
        for (int row :
             DualCoding::partnerRows(partner, [&index](const QString& code) { return index.rowOfCode(code); })) {
            if (m_corpus.isBlock(row))
                continue;
            if (isCategory(row)) {
                listedFor(row, firstIndex);
                if (const int finalRow = finalCodeUnder(row, {}); finalRow >= 0)
                    row = finalRow;
            }
            const int candidate = listedFor(row, firstIndex);
            if (chosen < 0 ||
                m_candidates[std::size_t(candidate)].relevance > m_candidates[std::size_t(chosen)].relevance)
                chosen = candidate;
        }
    }
    if (chosen < 0)
        return;
    m_candidates[std::size_t(chosen)].placement = SearchPlacement::Etiology;
    // The etiology is moved to the front wherever it stood, so the former first line, the
    // manifestation, becomes second.
    std::erase(order, chosen);
    order.insert(order.begin(), chosen);
}

// Only a block on the first line found without a code triggers this, and only when some non-block
// is listed.
void SearchEngine::Run::noBlockFirst(std::vector<int>& order)
{
    // A block or a class cannot be recorded: the first entry that can stands above it, unless its
    // range was typed.
    if (order.empty())
        return;
    const Candidate& first = m_candidates[std::size_t(order.front())];
    if (first.code != SearchRanking::CodeMatch::None || !m_corpus.isBlock(first.row))
        return;
    const auto recordable = std::find_if(order.begin(), order.end(), [this](int index) {
        return !m_corpus.isBlock(m_candidates[std::size_t(index)].row);
    });
    if (recordable != order.end()) {
        m_candidates[std::size_t(*recordable)].placement = SearchPlacement::AboveBlock;
        // rotate moves the first recordable entry to the front and shifts the entries before it
        // down by one: [B1, B2, R, X] becomes [R, B1, B2, X].
        std::rotate(order.begin(), recordable, recordable + 1);
    }
}

SearchOutcome SearchEngine::Run::outcome(std::size_t limit)
{
    SearchOutcome out;
    for (Candidate& c : m_candidates)
        c.relevance = relevanceOf(c);
    std::vector<int> inForce;
    std::vector<int> withdrawn;
    for (int i = 0; i < int(m_candidates.size()); ++i) {
        const Candidate& c = m_candidates[std::size_t(i)];
        (c.stage != SearchStage::Literal && m_corpus.rows().isWithdrawn(c.row) ? withdrawn : inForce).push_back(i);
    }
    // Entries in force are listed whenever there are any. Withdrawn ones are listed only when
    // nothing else was found, and then the final-code and etiology moves are skipped.
    std::vector<int> order = inForce.empty() ? withdrawn : inForce;
    out.withdrawnOnly = inForce.empty() && !withdrawn.empty();
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const Candidate& x = m_candidates[std::size_t(a)];
        const Candidate& y = m_candidates[std::size_t(b)];
        // Equal relevance falls back to row order, so ties are listed the same way on every run.
        return x.relevance != y.relevance ? x.relevance > y.relevance : x.row < y.row;
    });
    if (!out.withdrawnOnly)
        order = finalCodesFirst(order);
    noBlockFirst(order);
    if (!out.withdrawnOnly)
        etiologyFirst(order);
    // The limit is applied after reordering, so entries lifted to the top are always among those
    // listed.
    if (order.size() > limit)
        order.resize(limit);
    std::vector<const Candidate*> listed;
    listed.reserve(order.size());
    for (int index : order)
        listed.push_back(&m_candidates[std::size_t(index)]);
    out.hits.reserve(listed.size());
    for (const Candidate* c : listed) {
        SearchHit hit;
        hit.row = c->row;
        hit.stage = c->stage;
        hit.highlights = highlightsOf(*c);
        hit.relevance = c->relevance;
        hit.features = featuresOf(*c);
        hit.placement = c->placement;
        if (c->matcher)
            hit.matchedWords = c->matcher->matchedWords(c->match);
        // The term is shown only on the entries it names (or that lie under one it names), never
        // on a sibling or a parent that it only brought into the list.
        if (c->matcher && c->match.indexLevel > 0 && c->match.term >= 0 && c->match.indexNamed)
            hit.term = m_corpus.terms().entries()[std::size_t(c->match.term)].term;
        out.hits.push_back(std::move(hit));
    }
    // With no hits nothing more is computed; doubtOf reads listed.front() and needs at least one
    // hit.
    if (out.hits.empty())
        return out;
    out.findings = findings(listed);
    out.corrections = correctionsOf(listed);
    if (out.withdrawnOnly)
        out.findings.push_back({SearchFinding::Kind::WithdrawnOnly, {}});
    out.doubt = doubtOf(listed, out.doubtValues);
    return out;
}

// The checks run in a fixed order and the first that applies decides. An exact code means no
// doubt; no matcher means a literal hit; then come unmatched words, an incomplete match, a
// correction or retyping, a word read by parts, a category with subdivisions, a text that is
// neither an index term nor the title, another category the term codes to, and a close rival.
SearchDoubt SearchEngine::Run::doubtOf(const std::vector<const Candidate*>& listed, QStringList& values) const
{
    const Candidate& first = *listed.front();
    if (first.code == SearchRanking::CodeMatch::Exact)
        return SearchDoubt::None;
    if (!first.matcher)
        return SearchDoubt::LiteralOnly;
    const QStringList unmatched = first.matcher->unmatchedWords();
    if (!unmatched.isEmpty()) {
        values = unmatched;
        return SearchDoubt::WordsNotUnderstood;
    }
    if (!first.match.complete)
        return SearchDoubt::PartOfWords;
    const std::vector<QueryWord>& words = first.matcher->variant().words;
    // A correction that only changed the inflection does not count as a correction.
    const bool corrected =
        std::any_of(words.begin(), words.end(), [](const QueryWord& w) { return w.correction >= 0 && !w.inflection; });
    if (corrected || first.matcher->variant().retyped)
        return SearchDoubt::Corrected;
    for (const QueryWord& w : words)
        if (w.byPart) {
            values = {w.typed, w.text};
            return SearchDoubt::ReadByPart;
        }
    if (!m_corpus.childRows(first.row).empty())
        return SearchDoubt::CategoryWithSubdivisions;
    // Sure only when the text is an index term as a whole or the entry's very name: words that
    // merely occur in a title may be meant otherwise.
    if (!first.match.indexWholeQuery && first.match.nameEqualsQuery == 0)
        return SearchDoubt::NotIndexTermOrTitle;
    // The category is the first three characters of the code, or the whole code when shorter:
    // "j18.9" gives "j18".
    const auto category = [this](int row) {
        return m_corpus.foldedRow(row).left(std::min(3, m_corpus.codeLength(row)));
    };
    const QStringView firstCategory = category(first.row);
    // The index gives the term codes of other categories too: coders record it either way.
    if (first.match.indexWholeQuery && first.match.term >= 0) {
        QStringList others;
        for (const SearchCorpus::TermCode& c : m_corpus.termCodes(first.match.term))
            if (category(c.row) != firstCategory && !m_corpus.isBlock(c.row))
                others << m_corpus.shownText(c.row).section(u' ', 0, 0);
        if (!others.isEmpty()) {
            values = others;
            return SearchDoubt::CodedOtherwise;
        }
    }
    // Another category about as likely as the first line's: the text may mean either.
    double best = first.relevance;
    for (const Candidate* c : listed)
        if (category(c->row) == firstCategory)
            best = std::max(best, c->relevance);
    for (std::size_t i = 1; i < listed.size(); ++i) {
        const Candidate& other = *listed[i];
        // A block is no other reading: it cannot be recorded, and holds the first line if anything.
        if (category(other.row) != firstCategory && !m_corpus.isBlock(other.row) &&
            other.relevance >= best - SearchRanking::closeReadings) {
            values = {m_corpus.shownText(other.row).section(u' ', 0, 0)};
            return SearchDoubt::CloseReadings;
        }
    }
    return SearchDoubt::None;
}

// The engine owns the corpus, and every Run borrows it by reference.
SearchEngine::SearchEngine(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms,
                           std::shared_ptr<const Lexicon> lexicon)
    : m_corpus(std::make_unique<SearchCorpus>(std::move(index), std::move(terms), std::move(lexicon)))
{
}

SearchEngine::~SearchEngine() = default;

SearchQuery SearchEngine::analyse(const QString& boxText) const
{
    return QueryAnalyzer::analyse(boxText, *m_corpus);
}

// Same as analyse, but marks the query as being typed, which lets the last word be read as begun.
SearchQuery SearchEngine::analyseTyping(const QString& boxText) const
{
    return QueryAnalyzer::analyse(boxText, *m_corpus, true);
}

// A query with codes is searched by code alone, and an index-only reading by its readings alone.
// Otherwise the readings come first, then the other layout, which checks what the readings found,
// then the partial matches, which need m_complete from all of them.
SearchOutcome SearchEngine::suggest(const SearchQuery& query, std::size_t limit) const
{
    Run run(*m_corpus, query);
    const bool indexOnly = !query.variants.empty() && query.variants.front().indexOnly;
    if (!query.codes.isEmpty()) {
        run.addCodes();
    } else if (indexOnly) {
        run.addReadings();
    } else {
        // Words are matched by their beginnings; the fragment inside words is left to the search.
        run.addReadings();
        run.addOtherLayout();
        run.addPartial();
    }
    return run.outcome(limit);
}

// Literal ids come first, so their rows keep the Literal stage. The whole folded text is then
// matched as a fragment under the Yo stage before codes or words. The list has no limit.
SearchOutcome SearchEngine::search(const SearchQuery& query, const std::vector<qint64>& literalIds) const
{
    Run run(*m_corpus, query);
    run.addLiteral(literalIds);
    run.addFragment(query.folded, SearchStage::Yo);
    if (!query.codes.isEmpty()) {
        run.addCodes();
    } else {
        run.addReadings();
        run.addOtherLayout();
        run.addPartial();
    }
    return run.outcome();
}

const ClassifierIndex& SearchEngine::index() const
{
    return m_corpus->index();
}
const ClassifierRows& SearchEngine::rows() const
{
    return m_corpus->rows();
}
const TermsIndex& SearchEngine::terms() const
{
    return m_corpus->terms();
}
int SearchEngine::shownStart(int row) const
{
    return m_corpus->shownStart(row);
}
int SearchEngine::rowOfId(qint64 id) const
{
    return m_corpus->rowOfId(id);
}
QString SearchEngine::shownText(int row) const
{
    return m_corpus->shownText(row);
}
int SearchEngine::depth(int row) const
{
    return m_corpus->depth(row);
}
// Whether the row has any entries under it in the tree.
bool SearchEngine::hasChildren(int row) const
{
    return !m_corpus->childRows(row).empty();
}
