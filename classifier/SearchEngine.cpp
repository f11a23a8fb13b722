#include "SearchEngine.h"

#include "CodeQuery.h"
#include "KeyboardLayout.h"
#include "RussianStemmer.h"
#include "Schema.h"
#include "SearchFolding.h"
#include "SearchText.h"
#include "TextHelpers.h"
#include "Win1251.h"

#include <algorithm>
#include <tuple>

namespace {

// A stem shorter than this says too little: "осы" and "оси" share the stem "ос".
constexpr int minimumStem = 3;
// A stem at least this long also matches the words it starts ("перелом" of "переломы" starts
// "перелом", whose own stem is "перел").
constexpr int minimumStemPrefix = 4;
// A shorter query word matches only a whole word.
constexpr int minimumPrefix = 3;
constexpr QChar separator = u'\n';

enum Match { NoMatch, StemMatch, PrefixMatch };

// Words a query needs no entry to contain, unless it has nothing else.
bool isStopWord(QStringView word)
{
    static constexpr QStringView words[] = {u"в",  u"во", u"с",  u"со", u"и",   u"или", u"на", u"по",
                                            u"при", u"без", u"для", u"от", u"до", u"из", u"к",  u"у",
                                            u"о",   u"об", u"не", u"а",  u"но"};
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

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
            start += pattern.size();
        } else {
            ++start;
        }
    }
    return out;
}

void mergeRanges(std::vector<HighlightRange>& ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const HighlightRange& a, const HighlightRange& b) {
        return a.start < b.start;
    });
    std::vector<HighlightRange> merged;
    for (const HighlightRange& r : ranges) {
        if (!merged.empty() && r.start <= merged.back().start + merged.back().length)
            merged.back().length = std::max(merged.back().length, r.start + r.length - merged.back().start);
        else
            merged.push_back(r);
    }
    ranges = std::move(merged);
}

bool looksLikeCode(QStringView word)
{
    return word.size() >= 3 && word.size() <= 255 && word[0].isLetter() && word[1].isDigit();
}

} // namespace

struct SearchEngine::QueryWord
{
    QString text; // folded
    QString stem;
    int stemId = -1;
    bool required = true;
};

// The entries found so far, each once.
class SearchEngine::Collector
{
public:
    struct Found
    {
        SearchHit hit;
        int tier; // 0 the exact code, 1 every word at a word start, 2 the rest
    };

    Collector(const ClassifierRows& rows) : m_rows(rows), m_taken(std::size_t(rows.size()), false) {}

    bool isTaken(int row) const { return m_taken[std::size_t(row)]; }
    void addLiteral(int row, std::vector<HighlightRange> highlights)
    {
        m_taken[std::size_t(row)] = true;
        literal.push_back({row, SearchStage::Literal, std::move(highlights)});
    }
    void add(int row, SearchStage stage, int tier, std::vector<HighlightRange> highlights)
    {
        m_taken[std::size_t(row)] = true;
        (m_rows.isWithdrawn(row) ? withdrawn : further).push_back({{row, stage, std::move(highlights)}, tier});
    }
    // Where the lists stand, to tell afterwards whether a stage added to them.
    std::pair<std::size_t, std::size_t> mark() const { return {further.size(), withdrawn.size()}; }
    void noteIfAdded(std::pair<std::size_t, std::size_t> before, const QString& note)
    {
        if (further.size() > before.first || withdrawn.size() > before.second)
            notes.push_back({note, further.size() > before.first, withdrawn.size() > before.second});
    }
    bool foundInForce() const { return !literal.empty() || !further.empty(); }

    std::vector<SearchHit> literal;
    std::vector<Found> further;
    std::vector<Found> withdrawn;
    struct Note
    {
        QString text;
        bool inForce;   // the stage added entries in force
        bool withdrawn; // the stage added withdrawn entries
    };
    std::vector<Note> notes;

private:
    const ClassifierRows& m_rows;
    std::vector<bool> m_taken;
};

SearchEngine::SearchEngine(const ClassifierRows& rows, AbbreviationDictionary abbreviations)
    : m_rows(&rows), m_abbreviations(std::move(abbreviations)), m_stemmer(std::make_unique<RussianStemmer>())
{
    const int count = rows.size();
    m_rowStart.reserve(std::size_t(count) + 1);
    m_trimStart.reserve(std::size_t(count));
    m_firstWord.reserve(std::size_t(count) + 1);
    m_codeLength.reserve(std::size_t(count));
    m_rowOfId.reserve(count);
    qsizetype total = 0;
    for (const QString& text : rows.texts)
        total += text.size() + 1;
    m_folded.reserve(total);

    // Texts repeat their words a great deal: each distinct word is stemmed once.
    QHash<QString, int> stemIdOfWord;
    const auto stemIdOf = [this](const QString& stem) {
        if (stem.size() < minimumStem)
            return -1;
        const auto it = m_stemIds.constFind(stem);
        if (it != m_stemIds.cend())
            return *it;
        const int id = int(m_stemIds.size());
        m_stemIds.insert(stem, id);
        return id;
    };
    for (int row = 0; row < count; ++row) {
        const QString& text = rows.texts[std::size_t(row)];
        const QStringView shown = blanksTrimmed(text);
        const int start = int(m_folded.size());
        m_rowStart.push_back(start);
        m_trimStart.push_back(int(shown.data() - text.data()));
        for (QChar c : shown)
            m_folded += SearchFolding::foldChar(c);
        m_folded += separator;

        const QStringView folded = QStringView(m_folded).mid(start, shown.size());
        qsizetype codeEnd = 0;
        while (codeEnd < folded.size() && folded[codeEnd].unicode() > 0x20)
            ++codeEnd;
        const QStringView code = folded.left(codeEnd);
        m_codeLength.push_back(looksLikeCode(code) ? quint8(code.size()) : 0);
        if (m_codeLength.back() && !m_rowOfCode.contains(code.toString()))
            m_rowOfCode.insert(code.toString(), row);

        m_firstWord.push_back(int(m_words.size()));
        SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
            const QString word = folded.mid(at, length).toString();
            auto known = stemIdOfWord.constFind(word);
            if (known == stemIdOfWord.cend())
                known = stemIdOfWord.insert(word, stemIdOf(m_stemmer->stem(word)));
            m_words.push_back({start + int(at), int(length), *known});
        });
        if (!m_rowOfId.contains(rows.ids[std::size_t(row)]))
            m_rowOfId.insert(rows.ids[std::size_t(row)], row);
    }
    m_rowStart.push_back(int(m_folded.size()));
    m_firstWord.push_back(int(m_words.size()));
    m_words.shrink_to_fit();

    // Depth by walking up to the nearest row whose depth is known; a loop of parents counts as top.
    std::vector<int> depth(std::size_t(count), -1);
    std::vector<int> chain;
    for (int row = 0; row < count; ++row) {
        chain.clear();
        int base = 0;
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
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            depth[std::size_t(*it)] = base++;
    }
    m_depth.reserve(std::size_t(count));
    for (int d : depth)
        m_depth.push_back(quint8(std::min(d, 255)));
}

SearchEngine::~SearchEngine() = default;

std::vector<qint64> SearchEngine::idsOf(const ResultSet& statementResult)
{
    std::vector<qint64> ids;
    const int column = statementResult.columnIndex(QString::fromLatin1(Schema::recordId));
    if (column < 0)
        return ids;
    ids.reserve(std::size_t(statementResult.rowCount()));
    for (int row = 0; row < statementResult.rowCount(); ++row)
        ids.push_back(statementResult.value(row, column).toLongLong());
    return ids;
}

QString SearchEngine::shownText(int row) const
{
    const std::size_t r = std::size_t(row);
    return m_rows->texts[r].mid(m_trimStart[r], m_rowStart[r + 1] - m_rowStart[r] - 1);
}

QStringView SearchEngine::foldedRow(int row) const
{
    const std::size_t r = std::size_t(row);
    return QStringView(m_folded).mid(m_rowStart[r], m_rowStart[r + 1] - m_rowStart[r] - 1);
}

int SearchEngine::parentRow(int row) const
{
    const qint64 parent = m_rows->parentIds[std::size_t(row)];
    if (parent == 0 || parent == ClassifierRows::noParent)
        return -1;
    return rowOfId(parent);
}

std::size_t SearchEngine::memoryUsage() const
{
    std::size_t bytes = std::size_t(m_folded.capacity()) * sizeof(QChar);
    bytes += (m_rowStart.capacity() + m_trimStart.capacity() + m_firstWord.capacity()) * sizeof(int);
    bytes += m_words.capacity() * sizeof(Word) + m_codeLength.capacity() + m_depth.capacity();
    // A hash node: the key's header and characters, the value, and the bucket's share.
    for (auto it = m_stemIds.cbegin(); it != m_stemIds.cend(); ++it)
        bytes += 48 + std::size_t(it.key().capacity()) * sizeof(QChar);
    for (auto it = m_rowOfCode.cbegin(); it != m_rowOfCode.cend(); ++it)
        bytes += 48 + std::size_t(it.key().capacity()) * sizeof(QChar);
    bytes += std::size_t(m_rowOfId.size()) * 24;
    return bytes;
}

std::vector<SearchEngine::QueryWord> SearchEngine::queryWords(const QString& folded) const
{
    std::vector<QueryWord> words;
    SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
        QueryWord word;
        word.text = folded.mid(at, length);
        word.stem = m_stemmer->stem(word.text);
        if (word.stem.size() >= minimumStem)
            word.stemId = m_stemIds.value(word.stem, -1);
        word.required = !isStopWord(word.text);
        words.push_back(std::move(word));
    });
    if (std::none_of(words.begin(), words.end(), [](const QueryWord& w) { return w.required; }))
        for (QueryWord& w : words)
            w.required = true;
    return words;
}

int SearchEngine::matchWord(const Word& word, const QueryWord& query) const
{
    const QChar* text = m_folded.constData() + word.start;
    const qsizetype length = query.text.size();
    if (word.length >= length && text[0] == query.text[0] &&
        (length >= minimumPrefix || word.length == length) && QStringView(text, length) == query.text)
        return PrefixMatch;
    if (query.stemId >= 0 && word.stem == query.stemId)
        return StemMatch;
    if (query.stem.size() >= minimumStemPrefix && word.length >= query.stem.size() && text[0] == query.stem[0] &&
        QStringView(text, query.stem.size()) == query.stem)
        return StemMatch;
    return NoMatch;
}

std::vector<HighlightRange> SearchEngine::wordHighlights(int row, const std::vector<QueryWord>& words) const
{
    std::vector<HighlightRange> out;
    const int rowStart = m_rowStart[std::size_t(row)];
    for (int w = m_firstWord[std::size_t(row)]; w < m_firstWord[std::size_t(row) + 1]; ++w) {
        const Word& word = m_words[std::size_t(w)];
        for (const QueryWord& q : words) {
            const int match = matchWord(word, q);
            if (match == PrefixMatch)
                out.push_back({word.start - rowStart, int(q.text.size())});
            else if (match == StemMatch)
                out.push_back({word.start - rowStart, word.length});
            if (match != NoMatch)
                break;
        }
    }
    mergeRanges(out);
    return out;
}

bool SearchEngine::allWordStarts(int row, const std::vector<QueryWord>& words) const
{
    for (const QueryWord& q : words) {
        if (!q.required)
            continue;
        bool found = false;
        for (int w = m_firstWord[std::size_t(row)]; !found && w < m_firstWord[std::size_t(row) + 1]; ++w)
            found = matchWord(m_words[std::size_t(w)], q) == PrefixMatch;
        if (!found)
            return false;
    }
    return !words.empty();
}

void SearchEngine::substringStage(const QString& folded, SearchStage stage, bool rank, Collector& found) const
{
    if (folded.isEmpty() || folded.contains(separator))
        return;
    const std::vector<QueryWord> words = rank ? queryWords(folded) : std::vector<QueryWord>{};
    qsizetype from = 0;
    while ((from = m_folded.indexOf(folded, from)) >= 0) {
        const int row = int(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), int(from)) - m_rowStart.begin()) - 1;
        if (!found.isTaken(row)) {
            const int tier = rank && allWordStarts(row, words) ? 1 : 2;
            found.add(row, stage, tier, findAll(foldedRow(row), folded, false));
        }
        from = m_rowStart[std::size_t(row) + 1];
    }
}

void SearchEngine::codeStage(const QStringList& codes, SearchStage stage, Collector& found) const
{
    std::vector<int> exact;
    for (const QString& code : codes) {
        const int row = m_rowOfCode.value(SearchFolding::fold(code), -1);
        if (row < 0)
            continue;
        exact.push_back(row);
        if (!found.isTaken(row))
            found.add(row, stage, 0, {{0, m_codeLength[std::size_t(row)]}});
    }
    // No entry has any of the codes: the entries whose code begins with one.
    for (const QString& code : exact.empty() ? codes : QStringList()) {
        const QString key = SearchFolding::fold(code);
        for (int r = 0; r < m_rows->size(); ++r)
            if (m_codeLength[std::size_t(r)] >= key.size() && !found.isTaken(r) && foldedRow(r).startsWith(key))
                found.add(r, stage, 2, {{0, int(key.size())}});
    }
    for (int parent : exact) {
        const qint64 id = m_rows->ids[std::size_t(parent)];
        for (int r = 0; r < m_rows->size(); ++r)
            if (m_rows->parentIds[std::size_t(r)] == id && !found.isTaken(r))
                found.add(r, stage, 2, {});
    }
}

void SearchEngine::wordStage(const std::vector<QueryWord>& words, SearchStage stage, Collector& found) const
{
    if (words.empty())
        return;
    const int count = m_rows->size();
    for (int row = 0; row < count; ++row) {
        if (found.isTaken(row))
            continue;
        const int first = m_firstWord[std::size_t(row)];
        const int last = m_firstWord[std::size_t(row) + 1];
        bool all = true;
        bool allPrefix = true;
        for (const QueryWord& q : words) {
            if (!q.required)
                continue;
            int best = NoMatch;
            for (int w = first; w < last && best != PrefixMatch; ++w)
                best = std::max(best, matchWord(m_words[std::size_t(w)], q));
            if (best == NoMatch) {
                all = false;
                break;
            }
            allPrefix = allPrefix && best == PrefixMatch;
        }
        if (all)
            found.add(row, stage, allPrefix ? 1 : 2, wordHighlights(row, words));
    }
}

void SearchEngine::abbreviationStage(const QString& folded, Collector& found) const
{
    if (m_abbreviations.isEmpty())
        return;
    const std::vector<QueryWord> words = queryWords(folded);
    // The whole query first (-1: a term of several words), then each word in turn when there are
    // several (one word is the whole query).
    const qsizetype lastWord = words.size() > 1 ? qsizetype(words.size()) : 0;
    for (qsizetype from = -1; from < lastWord; ++from) {
        const QString term = from < 0 ? trimBlanks(folded) : words[std::size_t(from)].text;
        for (const AbbreviationDictionary::Entry& entry : m_abbreviations.lookup(term)) {
            const auto before = found.mark();
            const QStringList codes = CodeQuery::candidates(entry.expansion);
            if (!codes.isEmpty()) {
                codeStage(codes, SearchStage::Abbreviation, found);
            } else {
                QString expanded = SearchFolding::fold(entry.expansion);
                for (std::size_t i = 0; from >= 0 && i < words.size(); ++i)
                    if (qsizetype(i) != from)
                        expanded += u' ' + words[i].text;
                wordStage(queryWords(expanded), SearchStage::Abbreviation, found);
            }
            found.noteIfAdded(before, QStringLiteral("найдено по сокращению: %1 — %2").arg(entry.term, entry.expansion));
        }
    }
}

SearchOutcome SearchEngine::search(const QString& boxText, const std::vector<qint64>& literalIds) const
{
    Collector found(*m_rows);
    const QString cleaned = SearchText::clean(boxText);
    const QString folded = SearchFolding::fold(cleaned);

    // The statement compared the fragment as the database stores text; the highlight does too.
    const QString literalPattern = SearchFolding::fold(Win1251::fold(cleaned));
    for (qint64 id : literalIds) {
        const int row = rowOfId(id);
        if (row >= 0 && !found.isTaken(row))
            found.addLiteral(row, findAll(foldedRow(row), literalPattern, true));
    }

    const QStringList codes = CodeQuery::candidates(cleaned);
    auto before = found.mark();
    substringStage(folded, SearchStage::Yo, codes.isEmpty(), found);
    found.noteIfAdded(before, QStringLiteral("найдено без различия е и ё"));
    if (!codes.isEmpty()) {
        before = found.mark();
        codeStage(codes, SearchStage::Code, found);
        QStringList existing;
        for (const QString& code : codes)
            if (m_rowOfCode.contains(SearchFolding::fold(code)))
                existing << code;
        found.noteIfAdded(before, QStringLiteral("найдено по коду %1").arg((existing.isEmpty() ? codes : existing).join(u", ")));
    } else {
        before = found.mark();
        wordStage(queryWords(folded), SearchStage::Words, found);
        found.noteIfAdded(before, QStringLiteral("найдено по словам в любом порядке"));

        const QString typed = trimBlanks(boxText);
        const bool latinOnly = KeyboardLayout::hasLatinLetter(typed) && !KeyboardLayout::hasCyrillicLetter(typed);
        const auto retyped = [&](const QString& corrected) {
            before = found.mark();
            const QString correctedFolded = SearchFolding::fold(corrected);
            substringStage(correctedFolded, SearchStage::Layout, true, found);
            wordStage(queryWords(correctedFolded), SearchStage::Layout, found);
            found.noteIfAdded(before, QStringLiteral("раскладка исправлена: %1").arg(corrected));
        };
        if (latinOnly)
            retyped(SearchText::clean(KeyboardLayout::latinToRussian(typed)));

        abbreviationStage(folded, found);

        // Cyrillic letters meant as Latin ones only when the text finds nothing as it is.
        const bool cyrillicOnly = KeyboardLayout::hasCyrillicLetter(typed) && !KeyboardLayout::hasLatinLetter(typed);
        if (cyrillicOnly && !found.foundInForce())
            retyped(KeyboardLayout::russianToLatin(cleaned));
    }

    SearchOutcome outcome;
    std::vector<Collector::Found>& further = found.further.empty() && found.literal.empty() ? found.withdrawn : found.further;
    outcome.withdrawnOnly = &further == &found.withdrawn && !further.empty();
    std::stable_sort(further.begin(), further.end(), [this](const Collector::Found& a, const Collector::Found& b) {
        const auto key = [this](const Collector::Found& f) {
            return std::tuple(f.tier, int(f.hit.stage), depth(f.hit.row), f.hit.row);
        };
        return key(a) < key(b);
    });
    // The statement returns its rows in no particular order: the list shows them as the tree does.
    std::stable_sort(found.literal.begin(), found.literal.end(),
                     [](const SearchHit& a, const SearchHit& b) { return a.row < b.row; });
    outcome.hits = std::move(found.literal);
    outcome.hits.reserve(outcome.hits.size() + further.size());
    for (Collector::Found& f : further)
        outcome.hits.push_back(std::move(f.hit));
    for (const Collector::Note& note : found.notes)
        if (outcome.withdrawnOnly ? note.withdrawn : note.inForce)
            outcome.notes.push_back(note.text);
    if (outcome.withdrawnOnly)
        outcome.notes.push_back(QStringLiteral("только записи, исключённые из классификации"));
    if (outcome.hits.empty()) {
        outcome.notes.clear();
        outcome.description = QStringLiteral("Ничего не найдено");
    } else {
        outcome.description = QStringLiteral("Найдено: %1").arg(outcome.hits.size());
        for (const QString& note : outcome.notes)
            outcome.description += QStringLiteral("; ") + note;
    }
    return outcome;
}
