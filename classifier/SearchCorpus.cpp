/*
 * Builds the arrays a search scans, once for each loaded classification. Every row's shown text is
 * folded into one string with a separator after each row. Alongside it go each row's words with
 * their vocabulary ids and flags, the code that opens the row, the row's depth in the tree and the
 * index terms keyed by stems. The constructor fills these in row order through prepareRow, then
 * closes m_rowStart and m_firstWord with one extra entry each, so row r spans [start[r],
 * start[r+1]). computeDepths resolves parents through the ClassifierIndex, prepareTerms needs
 * m_rowOfCode complete, and m_vocabulary.finish() runs last, after the terms have added their
 * words.
 */
#include "SearchCorpus.h"

#include "SearchFolding.h"
#include "SearchWordClasses.h"
#include "TextHelpers.h"

#include <algorithm>

namespace {

constexpr QChar separator = u'\n';

bool looksLikeCode(QStringView word)
{
    // A code is at least three characters, a letter then a digit, and at most 255 so its length
    // fits the quint8 in m_codeLength; A00.1 qualifies, while 12 or A0 does not.
    return word.size() >= 3 && word.size() <= 255 && word[0].isLetter() && word[1].isDigit();
}

} // namespace

SearchCorpus::SearchCorpus(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms)
    : m_index(std::move(index)), m_stemmer(std::make_unique<RussianStemmer>()), m_vocabulary(*m_stemmer),
      m_terms(std::move(terms))
{
    const ClassifierRows& r = rows();
    const std::size_t count = std::size_t(r.size());
    m_rowStart.reserve(count + 1);
    m_trimStart.reserve(count);
    m_firstWord.reserve(count + 1);
    m_codeLength.reserve(count);
    qsizetype total = 0;
    // The +1 is the separator each row gets, so m_folded is reserved once.
    for (const QString& text : r.texts)
        total += text.size() + 1;
    m_folded.reserve(total);
    m_words.reserve(count * 8);

    // The last row each word was counted for, so a word repeated within one row raises its row
    // count once.
    QHash<QString, int> lastRowOfWord;
    for (int row = 0; row < int(count); ++row)
        prepareRow(row, lastRowOfWord);
    m_rowStart.push_back(int(m_folded.size()));
    m_firstWord.push_back(int(m_words.size()));
    m_words.shrink_to_fit();
    computeDepths();
    prepareTerms();
    m_vocabulary.finish();
}

void SearchCorpus::prepareRow(int row, QHash<QString, int>& lastRowOfWord)
{
    const QString& text = rows().texts[std::size_t(row)];
    const QStringView shown = blanksTrimmed(text);
    const int start = int(m_folded.size());
    m_rowStart.push_back(start);
    // The offset of the shown text inside the stored one; shownText and shownStart read it back.
    m_trimStart.push_back(int(shown.data() - text.data()));
    for (QChar c : shown)
        m_folded += SearchFolding::foldChar(c);
    m_folded += separator;

    const QStringView folded = QStringView(m_folded).mid(start, shown.size());
    qsizetype codeEnd = 0;
    // The code is the run of characters above space at the row's start; when it does not look like
    // a code its length is 0, and every word may count as a name word.
    while (codeEnd < folded.size() && folded[codeEnd].unicode() > 0x20)
        ++codeEnd;
    const QStringView code = folded.left(codeEnd);
    const int codeLength = looksLikeCode(code) ? int(code.size()) : 0;
    m_codeLength.push_back(quint8(std::min(codeLength, 255)));
    // The first row with a code keeps it; later rows with the same code do not replace it.
    if (codeLength && !m_rowOfCode.contains(code.toString()))
        m_rowOfCode.insert(code.toString(), row);

    m_firstWord.push_back(int(m_words.size()));
    int brackets = 0;
    qsizetype scanned = 0;
    SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
        // Counts the brackets opened before this word; an unmatched closing bracket never takes
        // the count below zero, and words inside brackets are not significant.
        for (; scanned < at; ++scanned) {
            const QChar c = folded[scanned];
            if (c == u'(' || c == u'[')
                ++brackets;
            else if ((c == u')' || c == u']') && brackets > 0)
                --brackets;
        }
        const QString word = folded.mid(at, length).toString();
        const int id = m_vocabulary.add(word);
        int& last = lastRowOfWord[word];
        // The rows == 0 test covers row 0: there lastRowOfWord default-inserts 0, which already
        // equals the row, so without it the first row's words would never be counted.
        if (m_vocabulary.word(id).rows == 0 || last != row) {
            m_vocabulary.countRow(id);
            last = row;
        }
        const bool inName = at >= codeLength && !SearchWordClasses::isStopWord(word);
        const bool significant = inName && brackets == 0 && !SearchWordClasses::isNeutralNameWord(word);
        m_words.push_back({start + int(at), int(length), id, significant, inName});
    });
}

void SearchCorpus::computeDepths()
{
    // Walking up to the nearest row whose depth is known; a loop of parents counts as the top.
    const int count = rowCount();
    std::vector<int> depth(std::size_t(count), -1);
    std::vector<int> chain;
    // Each row walks up through rows of unknown depth until it meets a known one (base is its
    // depth + 1) or the top (base 0), then numbers the chain from the top down; with C under B
    // under top-level A, row C yields A=0, B=1, C=2.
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

void SearchCorpus::prepareTerms()
{
    const std::vector<TermsIndex::Entry>& entries = m_terms.entries();
    m_termCodes.resize(entries.size());
    m_termWords.resize(entries.size());
    for (std::size_t t = 0; t < entries.size(); ++t) {
        const TermsIndex::Entry& entry = entries[t];
        // rank is the code's position in the term's list; codes no row has are dropped but the
        // others keep their original ranks.
        for (int rank = 0; rank < entry.codes.size(); ++rank) {
            const int row = rowOfCode(SearchFolding::fold(entry.codes[rank]));
            if (row >= 0)
                m_termCodes[t].push_back({row, rank});
        }
        const QString folded = SearchFolding::fold(entry.term);
        QStringList key;
        qsizetype lastWord = 0;
        // A first pass only finds where the last word starts, so a stop word at the end of a term
        // is still kept.
        SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype) { lastWord = at; });
        SearchFolding::forEachWord(folded, [&](qsizetype at, qsizetype length) {
            const QString word = folded.mid(at, length);
            // As in a query: a letter at the end, or one cut short, is no preposition.
            if (SearchWordClasses::isStopWord(word) && !SearchWordClasses::isCutShort(folded, at, length) && at != lastWord)
                return;
            // The index's words are words the search knows: never corrected, and targets of
            // corrections themselves.
            const int id = m_vocabulary.add(word);
            const int stem = m_vocabulary.word(id).stem;
            key << termKey(word, stem >= 0 ? m_vocabulary.stem(stem) : QString());
            m_termWords[t] << word;
        });
        if (key.isEmpty())
            continue;
        // Terms with the same sequence of keys share one list, and m_longestTerm records the most
        // keys any term has.
        m_termsByKey[key.join(u' ')].append(int(t));
        m_longestTerm = std::max(m_longestTerm, int(key.size()));
    }
}

QString SearchCorpus::termKey(const QString& word, const QString& stem)
{
    // A stem shorter than SearchVocabulary::minimumStem gives way to the whole word as the key.
    return stem.size() >= SearchVocabulary::minimumStem ? stem : word;
}

QStringView SearchCorpus::foldedRow(int row) const
{
    const std::size_t r = std::size_t(row);
    // The -1 leaves out the row's separator.
    return QStringView(m_folded).mid(m_rowStart[r], m_rowStart[r + 1] - m_rowStart[r] - 1);
}

int SearchCorpus::rowAt(qsizetype offset) const
{
    // upper_bound finds the first row starting past the offset, so the row before it holds the
    // offset; a separator's offset maps to the row it ends.
    return int(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), int(offset)) - m_rowStart.begin()) - 1;
}

QString SearchCorpus::shownText(int row) const
{
    const std::size_t r = std::size_t(row);
    // The same length as the folded row, taken from the stored text at the trimmed start.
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
    return found.empty() ? -1 : found.front();
}

int SearchCorpus::parentRow(int row) const
{
    const qint64 parent = rows().parentIds[std::size_t(row)];
    // Both 0 and noParent mean a top-level entry; a parent id no row has also gives -1.
    return parent == 0 || parent == ClassifierRows::noParent ? -1 : rowOfId(parent);
}

std::span<const int> SearchCorpus::childRows(int row) const
{
    return m_index->childRows(rows().ids[std::size_t(row)]);
}
