/*
 * Runs one search over a SearchCorpus and turns the entries it finds into a ranked SearchOutcome.
 * search() builds a Run, which analyses the box text once and then adds candidates stage by stage.
 * First come the statement's literal ids and the folded fragment, then either the codes the query
 * may mean or, when there are none, every word reading, the other keyboard layout and the partial
 * matches. A row becomes a candidate once and keeps the stage that first found it, while later
 * word matches replace its match only when they rank higher. outcome() ranks all candidates with
 * SearchRanking, lists the in-force ones (or the withdrawn ones when nothing else was found) and
 * builds the notes and the status line.
 */
#include "SearchEngine.h"

#include "CodeQuery.h"
#include "KeyboardLayout.h"
#include "QueryAnalyzer.h"
#include "Schema.h"
#include "SearchCorpus.h"
#include "SearchFolding.h"
#include "SearchRanking.h"
#include "SearchText.h"
#include "TextHelpers.h"
#include "Win1251.h"
#include "WordMatcher.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace {

constexpr QChar separator = u'\n';
// When no entry matches every word: the entries matching at least this share of the best one's
// weight, at most this many.
constexpr double partialShareOfBest = 0.5;
constexpr std::size_t partialLimit = 100;
// Index terms named in the status line.
constexpr int termsNoted = 3;

// Every occurrence of pattern in text; '_' in the pattern stands for any character when wildcard.
std::vector<HighlightRange> findAll(QStringView text, QStringView pattern, bool wildcard)
{
    std::vector<HighlightRange> out;
    if (pattern.isEmpty())
        return out;
    for (qsizetype start = 0; start + pattern.size() <= text.size();) {
        qsizetype i = 0;
        while (i < pattern.size() && (pattern[i] == text[start + i] || (wildcard && pattern[i] == u'_')))
            ++i;
        if (i == pattern.size()) {
            out.push_back({int(start), int(pattern.size())});
            // Occurrences never overlap: after a match the scan resumes past it, so "aa" in "aaa"
            // is found once, at 0.
            start += pattern.size();
        } else {
            ++start;
        }
    }
    return out;
}

} // namespace

// An enumerator the switch does not name gives an empty string.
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

// One search: the candidates each stage finds, their features, and the list they make.
class SearchEngine::Run
{
public:
    // m_candidateOf has one slot per corpus row, all -1, so any row index can be looked up before
    // anything is found.
    Run(const SearchCorpus& corpus, const QString& boxText) : m_corpus(corpus), m_boxText(boxText),
        m_query(QueryAnalyzer::analyse(boxText, corpus)), m_candidateOf(std::size_t(corpus.rowCount()), -1) {}

    void addLiteral(const std::vector<qint64>& ids);
    void addFragment(const QString& folded, SearchStage stage);
    void addCodes();
    void addWords(const QueryVariant& variant);
    void addPartial();
    void addOtherLayout();
    SearchOutcome outcome();

    const SearchQuery& query() const { return m_query; }

private:
    struct Candidate
    {
        int row = -1;
        SearchStage stage = SearchStage::Words;
        int code = 0; // as SearchRanking::Features::code
        // The code's position among the query's codes that have an exact entry, 0 for the first of
        // them.
        int codeReading = 0;
        // Points into m_matchers, a deque, so adding later matchers leaves it valid.
        const WordMatcher* matcher = nullptr;
        WordMatcher::RowMatch match;
        double relevance = 0;
        std::vector<HighlightRange> fragment; // the fragment's occurrences, for the literal stages
        // Set when addPartial listed the row, rather than a complete or index match.
        bool partial = false;
    };
    Candidate& candidate(int row, SearchStage stage);
    bool isCandidate(int row) const { return m_candidateOf[std::size_t(row)] >= 0; }
    bool foundInForce() const;
    double relevanceOf(const Candidate& c) const;
    SearchStage stageOf(const WordMatcher::RowMatch& m, const WordMatcher& matcher) const;
    void attach(Candidate& c, const WordMatcher& matcher, const WordMatcher::RowMatch& m);
    std::vector<HighlightRange> highlightsOf(const Candidate& c) const;
    QStringList notes(const std::vector<const Candidate*>& listed) const;

    const SearchCorpus& m_corpus;
    QString m_boxText;
    SearchQuery m_query;
    std::vector<int> m_candidateOf; // row -> index in m_candidates, -1 when none
    std::vector<Candidate> m_candidates;
    // Deques, so references to earlier elements stay valid as more are appended: candidates and
    // m_partial hold matcher pointers, and addOtherLayout keeps a reference to its variant.
    std::deque<QueryVariant> m_extraVariants;
    std::deque<WordMatcher> m_matchers;
    // Rows that match only some words, held back until addPartial chooses which to list.
    std::vector<std::pair<const WordMatcher*, WordMatcher::RowMatch>> m_partial;
    bool m_complete = false; // some entry matched every word
    bool m_partialListed = false;
};

// Returns the row's existing candidate unchanged, stage included, or appends one with this stage;
// the reference lasts only until the next append to m_candidates.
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

bool SearchEngine::Run::foundInForce() const
{
    return std::any_of(m_candidates.begin(), m_candidates.end(), [this](const Candidate& c) {
        // Literal hits count whatever their withdrawn flag, as they do in outcome().
        return c.stage == SearchStage::Literal || !m_corpus.rows().isWithdrawn(c.row);
    });
}

void SearchEngine::Run::addLiteral(const std::vector<qint64>& ids)
{
    // The statement compared the fragment as the database stores text; the highlight does too.
    const QString pattern = SearchFolding::fold(Win1251::fold(m_query.cleaned));
    // Ids without a row and rows already listed are skipped; the wildcard lets '_' in the pattern
    // match any character, as it does in SQL LIKE.
    for (qint64 id : ids) {
        const int row = m_corpus.rowOfId(id);
        if (row >= 0 && !isCandidate(row))
            candidate(row, SearchStage::Literal).fragment = findAll(m_corpus.foldedRow(row), pattern, true);
    }
}

void SearchEngine::Run::addFragment(const QString& folded, SearchStage stage)
{
    // A fragment holding the separator could span two rows, so it is ignored, as is an empty one.
    if (folded.isEmpty() || folded.contains(separator))
        return;
    const QString& text = m_corpus.folded();
    qsizetype from = 0;
    while ((from = text.indexOf(folded, from)) >= 0) {
        const int row = m_corpus.rowAt(from);
        if (!isCandidate(row))
            candidate(row, stage).fragment = findAll(m_corpus.foldedRow(row), folded, false);
        // After a hit the search jumps to the next row's start, so each row is taken once, and
        // findAll has already collected all its occurrences.
        from = m_corpus.rowStart(row + 1);
    }
}

void SearchEngine::Run::addCodes()
{
    std::vector<int> exact;
    // Each reading with an entry becomes a Code candidate with code 2 and the code highlighted;
    // codeReading counts only readings that found a row.
    for (int reading = 0; reading < m_query.codes.size(); ++reading) {
        const int row = m_corpus.rowOfCode(SearchFolding::fold(m_query.codes[reading]));
        if (row < 0)
            continue;
        exact.push_back(row);
        Candidate& c = candidate(row, SearchStage::Code);
        c.code = 2;
        c.codeReading = int(exact.size()) - 1;
        c.fragment = {{0, m_corpus.codeLength(row)}};
    }
    // No entry has any of the codes: the entries whose code begins with one.
    if (exact.empty()) {
        for (const QString& code : m_query.codes) {
            const QString key = SearchFolding::fold(code);
            for (int r = 0; r < m_corpus.rowCount(); ++r) {
                // The prefix must lie inside the row's own code: with key A0, a row opening with
                // A00.1 (code length 5) qualifies, and a row without a code (length 0) does not.
                if (m_corpus.codeLength(r) >= key.size() && m_corpus.foldedRow(r).startsWith(key)) {
                    Candidate& c = candidate(r, SearchStage::Code);
                    c.code = std::max(c.code, 1);
                    c.fragment = {{0, int(key.size())}};
                }
            }
        }
    }
    // Children of the exact entries join with code 1 and no highlight; after prefix matches this
    // loop has no rows.
    for (int parent : exact) {
        for (int child : m_corpus.childRows(parent)) {
            Candidate& c = candidate(child, SearchStage::Code);
            c.code = std::max(c.code, 1);
        }
    }
}

SearchStage SearchEngine::Run::stageOf(const WordMatcher::RowMatch& m, const WordMatcher& matcher) const
{
    // A retyped reading is Layout whatever it matched, then an index match that needed the index,
    // then a corrected word.
    if (matcher.variant().retyped)
        return SearchStage::Layout;
    if (m.indexLevel > 0 && m.indexNeeded)
        return SearchStage::TermsIndex;
    if (m.corrected)
        return SearchStage::Typo;
    return SearchStage::Words;
}

double SearchEngine::Run::relevanceOf(const Candidate& c) const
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
        f.inOrder = m.inOrder;
        f.extraWords = m.extraWords;
    }
    return SearchRanking::relevance(f);
}

void SearchEngine::Run::attach(Candidate& c, const WordMatcher& matcher, const WordMatcher::RowMatch& m)
{
    Candidate trial = c;
    trial.matcher = &matcher;
    trial.match = m;
    // The first match always attaches; a later one replaces it only when it ranks strictly higher,
    // so on a tie the earlier reading stays.
    if (!c.matcher || relevanceOf(trial) > relevanceOf(c)) {
        c.matcher = &matcher;
        c.match = m;
    }
}

void SearchEngine::Run::addWords(const QueryVariant& variant)
{
    const WordMatcher& matcher = m_matchers.emplace_back(m_corpus, variant);
    // A retyped reading is first tried as a plain fragment, so those rows enter as Layout with
    // fragment highlights.
    if (variant.retyped)
        addFragment(variant.folded, SearchStage::Layout);
    for (const WordMatcher::RowMatch& m : matcher.matchAll()) {
        // An existing candidate only compares the new match. A new row needs a complete or index
        // match, and the rest are held for addPartial when some word reached CorrectedTypo or
        // later in WordMatch's order.
        if (isCandidate(m.row)) {
            attach(m_candidates[std::size_t(m_candidateOf[std::size_t(m.row)])], matcher, m);
        } else if (m.complete || m.indexLevel > 0) {
            attach(candidate(m.row, stageOf(m, matcher)), matcher, m);
        } else if (m.matchedWeight > 0 && std::any_of(m.matches.begin(), m.matches.end(), [](SearchRanking::WordMatch w) {
                       return w >= SearchRanking::WordMatch::CorrectedTypo;
                   })) {
            m_partial.emplace_back(&matcher, m);
        }
        m_complete = m_complete || m.complete;
    }
}

void SearchEngine::Run::addPartial()
{
    // Runs only when no reading matched every word; weights 4, 3 and 1 give best 4 and a threshold
    // of 2, so the first two are ranked.
    if (m_complete || m_partial.empty())
        return;
    double best = 0;
    for (const auto& [matcher, m] : m_partial)
        best = std::max(best, m.matchedWeight);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < m_partial.size(); ++i) {
        if (m_partial[i].second.matchedWeight < partialShareOfBest * best)
            continue;
        Candidate trial;
        trial.row = m_partial[i].second.row;
        trial.matcher = m_partial[i].first;
        trial.match = m_partial[i].second;
        // Negated so the ascending sort puts the highest relevance first; equal ones keep
        // m_partial order through the index.
        order.emplace_back(-relevanceOf(trial), i);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size() && k < partialLimit; ++k) {
        const auto& [matcher, m] = m_partial[order[k].second];
        // A row already listed is skipped but still uses up one of the partialLimit places.
        if (isCandidate(m.row))
            continue;
        Candidate& c = candidate(m.row, stageOf(m, *matcher));
        attach(c, *matcher, m);
        c.partial = true;
        m_partialListed = true;
    }
}

void SearchEngine::Run::addOtherLayout()
{
    // Cyrillic letters meant as Latin ones only when the text finds nothing as it is.
    const QString typed = trimBlanks(m_boxText);
    if (foundInForce() || !KeyboardLayout::hasCyrillicLetter(typed) || KeyboardLayout::hasLatinLetter(typed))
        return;
    // Built from the cleaned query and stored in m_extraVariants, so it stays alive for the rest
    // of the run.
    const QueryVariant& variant =
        m_extraVariants.emplace_back(QueryAnalyzer::variant(KeyboardLayout::russianToLatin(m_query.cleaned), true, m_corpus));
    addWords(variant);
}

std::vector<HighlightRange> SearchEngine::Run::highlightsOf(const Candidate& c) const
{
    // Literal, Yo and Code candidates keep their own ranges, as does any candidate with fragment
    // ranges or no matcher; a Code child therefore gets no highlight.
    if (c.stage == SearchStage::Literal || c.stage == SearchStage::Yo || c.stage == SearchStage::Code ||
        !c.fragment.empty() || !c.matcher)
        return c.fragment;
    return c.matcher->highlights(c.match);
}

QStringList SearchEngine::Run::notes(const std::vector<const Candidate*>& listed) const
{
    const auto has = [&listed](SearchStage stage) {
        return std::any_of(listed.begin(), listed.end(), [stage](const Candidate* c) { return c->stage == stage; });
    };
    QStringList out;
    if (has(SearchStage::Yo))
        out << QStringLiteral("найдено без различия е и ё");
    if (has(SearchStage::Code)) {
        QStringList existing;
        // Names the codes that have an entry, or every query code when only prefix matches were
        // found.
        for (const QString& code : m_query.codes)
            if (m_corpus.rowOfCode(SearchFolding::fold(code)) >= 0)
                existing << code;
        out << QStringLiteral("найдено по коду %1").arg((existing.isEmpty() ? m_query.codes : existing).join(u", "));
    }
    // One partial candidate turns the words note into the part-of-words one.
    const bool partial = std::any_of(listed.begin(), listed.end(), [](const Candidate* c) { return c->partial; });
    if (has(SearchStage::Words))
        out << (partial ? QStringLiteral("найдено по части слов") : QStringLiteral("найдено по словам в любом порядке"));
    if (has(SearchStage::Layout)) {
        for (const WordMatcher& matcher : m_matchers)
            if (matcher.variant().retyped)
                out << QStringLiteral("раскладка исправлена: %1").arg(matcher.variant().text);
    }
    QStringList terms;
    // Up to termsNoted distinct terms, in list order.
    for (const Candidate* c : listed)
        if (c->stage == SearchStage::TermsIndex && terms.size() < termsNoted) {
            const QString term = m_corpus.terms().entries()[std::size_t(c->match.term)].term;
            if (!terms.contains(term))
                terms << term;
        }
    for (const QString& term : terms)
        out << QStringLiteral("по указателю: %1").arg(term);
    QStringList corrections;
    // The corrections of every listed candidate that used one, each named once.
    for (const Candidate* c : listed)
        if (c->matcher && c->match.corrected)
            for (const QString& correction : c->matcher->corrections())
                if (!corrections.contains(correction))
                    corrections << correction;
    for (const QString& correction : corrections)
        out << QStringLiteral("исправлено: %1").arg(correction);
    // The words of the reading that found the first entry.
    for (const Candidate* c : listed) {
        if (!c->matcher)
            continue;
        const QStringList unmatched = c->matcher->unmatchedWords();
        if (!unmatched.isEmpty())
            out << QStringLiteral("не найдено: %1").arg(unmatched.join(u", "));
        break;
    }
    return out;
}

SearchOutcome SearchEngine::Run::outcome()
{
    SearchOutcome out;
    // Relevance is computed once per candidate, before sorting.
    for (Candidate& c : m_candidates)
        c.relevance = relevanceOf(c);
    std::vector<const Candidate*> inForce;
    std::vector<const Candidate*> withdrawn;
    for (const Candidate& c : m_candidates)
        (c.stage != SearchStage::Literal && m_corpus.rows().isWithdrawn(c.row) ? withdrawn : inForce).push_back(&c);
    std::vector<const Candidate*>& listed = inForce.empty() ? withdrawn : inForce;
    out.withdrawnOnly = inForce.empty() && !withdrawn.empty();
    std::sort(listed.begin(), listed.end(), [](const Candidate* a, const Candidate* b) {
        // Higher relevance first; ties go to the lower row index, which makes the order stable.
        return a->relevance != b->relevance ? a->relevance > b->relevance : a->row < b->row;
    });
    out.hits.reserve(listed.size());
    for (const Candidate* c : listed) {
        SearchHit hit;
        hit.row = c->row;
        hit.stage = c->stage;
        hit.highlights = highlightsOf(*c);
        hit.relevance = c->relevance;
        if (c->matcher)
            hit.matchedWords = c->matcher->matchedWords(c->match);
        if (c->stage == SearchStage::TermsIndex)
            hit.note = QStringLiteral("по указателю: %1").arg(m_corpus.terms().entries()[std::size_t(c->match.term)].term);
        out.hits.push_back(std::move(hit));
    }
    if (out.hits.empty()) {
        out.description = QStringLiteral("Ничего не найдено");
        return out;
    }
    out.notes = notes(listed);
    if (out.withdrawnOnly)
        out.notes << QStringLiteral("только записи, исключённые из классификации");
    out.description = QStringLiteral("Найдено: %1").arg(out.hits.size());
    for (const QString& note : out.notes)
        out.description += QStringLiteral("; ") + note;
    return out;
}

SearchEngine::SearchEngine(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms)
    : m_corpus(std::make_unique<SearchCorpus>(std::move(index), std::move(terms)))
{
}

SearchEngine::~SearchEngine() = default;

SearchQuery SearchEngine::analyse(const QString& boxText) const
{
    return QueryAnalyzer::analyse(boxText, *m_corpus);
}

SearchOutcome SearchEngine::search(const QString& boxText, const std::vector<qint64>& literalIds) const
{
    Run run(*m_corpus, boxText);
    run.addLiteral(literalIds);
    run.addFragment(run.query().folded, SearchStage::Yo);
    // A query read as a code never runs word, layout or partial matching. addOtherLayout comes
    // before addPartial, so the retyped reading's partial matches are weighed with the rest and
    // m_complete covers every reading.
    if (!run.query().codes.isEmpty()) {
        run.addCodes();
    } else {
        for (const QueryVariant& variant : run.query().variants)
            run.addWords(variant);
        run.addOtherLayout();
        run.addPartial();
    }
    return run.outcome();
}

std::vector<qint64> SearchEngine::idsOf(const ResultSet& statementResult)
{
    std::vector<qint64> ids;
    const int column = statementResult.columnIndex(QString::fromLatin1(Schema::recordId));
    // Without an id column the list is empty, and the search adds no literal entries.
    if (column < 0)
        return ids;
    ids.reserve(std::size_t(statementResult.rowCount()));
    for (int row = 0; row < statementResult.rowCount(); ++row)
        ids.push_back(statementResult.value(row, column).toLongLong());
    return ids;
}

const ClassifierIndex& SearchEngine::index() const { return m_corpus->index(); }
const ClassifierRows& SearchEngine::rows() const { return m_corpus->rows(); }
const TermsIndex& SearchEngine::terms() const { return m_corpus->terms(); }
int SearchEngine::shownStart(int row) const { return m_corpus->shownStart(row); }
int SearchEngine::rowOfId(qint64 id) const { return m_corpus->rowOfId(id); }
QString SearchEngine::shownText(int row) const { return m_corpus->shownText(row); }
int SearchEngine::depth(int row) const { return m_corpus->depth(row); }
bool SearchEngine::hasChildren(int row) const { return !m_corpus->childRows(row).empty(); }
