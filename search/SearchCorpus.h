#pragma once

#include "ClassifierIndex.h"
#include "RussianStemmer.h"
#include "SearchVocabulary.h"
#include "TermsIndex.h"
#include "WordMarks.h"

#include <QHash>
#include <QString>

#include <memory>
#include <span>
#include <vector>

// The classification prepared once for the search: every entry's text folded, cut into words
// that point into one vocabulary, the codes the entries open with, their depth in the tree, and
// the terms index resolved to the entries its codes name.
class Lexicon;

struct SearchQuery;

class SearchCorpus
{
public:
    struct Word
    {
        int start; // in folded()
        int length;
        int vocabularyId;
        bool significant; // part of the entry's name proper: not its code, not in brackets, not
                          // a stop word or a word such as "неуточненный"
        bool inName;      // not its code, not a stop word
        qint8 polarity; // -1 denied ("без кровотечения", "нетоксического"), +1 asserted ("с эзофагитом")
        int baseId;     // for a "не"-word, its base in the vocabulary ("токсического"); -1 otherwise
    };
    struct TermCode
    {
        int row;  // the first entry with the code
        int rank; // the code's place in the term's list
    };

    // lexicon: the real words of the language, for telling a typo from a word the classification
    // lacks; may be null.
    SearchCorpus(std::shared_ptr<const ClassifierIndex> index, TermsIndex terms,
                 std::shared_ptr<const Lexicon> lexicon = {});
    SearchCorpus(const SearchCorpus&) = delete;
    SearchCorpus& operator=(const SearchCorpus&) = delete;

    const ClassifierIndex& index() const { return *m_index; }
    const ClassifierRows& rows() const { return m_index->rows(); }
    int rowCount() const { return rows().size(); }

    const QString& folded() const { return m_folded; }
    int rowStart(int row) const { return m_rowStart[std::size_t(row)]; }
    QStringView foldedRow(int row) const;
    // Whether the entry is of a category a polyclinic codes most (CommonDiagnoses).
    bool isCommon(int row) const { return m_common[std::size_t(row)]; }
    // Whether the entry is of the perinatal chapter (P00-P96): a newborn's or a fetus's.
    bool isPerinatal(int row) const;
    // Whether a folded query speaks of a newborn, a fetus or the perinatal period.
    static bool speaksOfNewborns(QStringView folded);
    // Whether the entry is a malignant neoplasm or one in situ (C00-D09).
    bool isMalignant(int row) const;
    // Whether a folded query speaks of a tumour, or names one through a term of the index.
    bool speaksOfMalignancy(const SearchQuery& query) const;
    // The row whose folded text holds this offset of folded().
    int rowAt(qsizetype offset) const;
    // Where the shown text starts in the stored one: the blanks left out before it.
    int shownStart(int row) const { return m_trimStart[std::size_t(row)]; }
    // The entry's text as the tree shows it: blanks and control characters at the ends left out.
    QString shownText(int row) const;

    std::span<const Word> words(int row) const;
    // The rows holding the word (or a "не"-word denying it), in order.
    std::span<const int> rowsWithWord(int vocabularyId) const;
    // Length of the code that opens the entry's folded text; 0 for none.
    int codeLength(int row) const { return m_codeLength[std::size_t(row)]; }
    // The first entry with this folded code, -1 when none.
    int rowOfCode(const QString& foldedCode) const { return m_rowOfCode.value(foldedCode, -1); }
    // The first entry with this id, -1 when none.
    int rowOfId(qint64 id) const;
    // Whether the entry's code is a range of codes: a block or a class.
    bool isBlock(int row) const;
    // Levels above the entry in the tree: 0 for the classes.
    int depth(int row) const { return m_depth[std::size_t(row)]; }
    std::span<const int> childRows(int row) const;
    // The first entry with the row's parent id; -1 at the top.
    int parentRow(int row) const;

    // The numbers the entry's title allows ("стадия 4", "первой степени"), with those of the
    // categories above it.
    std::span<const WordMarks::Constraint> constraints(int row) const;

    const SearchVocabulary& vocabulary() const { return m_vocabulary; }
    // Whether the word is a real word of the language, in any form.
    bool isRealWord(QStringView word) const;
    const RussianStemmer& stemmer() const { return *m_stemmer; }

    const TermsIndex& terms() const { return m_terms; }
    // The entries the term's codes name, first code first; codes no entry has are left out.
    const std::vector<TermCode>& termCodes(int term) const { return m_termCodes[std::size_t(term)]; }
    // The terms whose words read as this key (termKey of each word but stop words, joined by
    // blanks).
    QList<int> termsWithKey(const QString& key) const { return m_termsByKey.value(key); }
    // The terms whose words' keys are these in some order ("гастрит хронический" for
    // "хронический гастрит"): keys sorted, joined by blanks.
    QList<int> termsWithKeysInAnyOrder(const QString& sortedKeys) const
    {
        return m_termsBySortedKeys.value(sortedKeys);
    }
    // The words of the term's key as written (folded).
    const QStringList& termWords(int term) const { return m_termWords[std::size_t(term)]; }
    // The keys of those words, one each (their joined form is the term's key).
    const QStringList& termWordKeys(int term) const { return m_termKeys[std::size_t(term)]; }
    int longestTerm() const { return m_longestTerm; }
    // The terms naming some entry whose first word (as termWords writes it) begins with text, or
    // whose first word has this key.
    std::span<const int> termsWithFirstWordStarting(QStringView text) const;
    QList<int> termsWithFirstKey(const QString& key) const { return m_termsByFirstKey.value(key); }
    // How a word of a term or a query enters a term's key: its stem, or the word itself when the
    // stem is too short to tell words apart.
    // A numeral is keyed by its number ("первого", "1", "I": "#1").
    QString termKey(const QString& word, const QString& stem) const;
    // The known word a "не"-word of a query or a term denies ("неинсулинозависимый":
    // "инсулинозависимый"); empty when it is no such word or the classification has it as it is.
    QString deniedBase(const QString& word) const;
    // A "не"-word cut short ("неалк", "нетокс"), when whatever it may begin is a "не"-word denying a
    // known word: the beginning of that word ("алк", "токс"); empty when it may also begin another
    // word ("нефр", "непроход", "нейтроп") or begins nothing known.
    QString deniedBeginning(const QString& word) const;
    // A key marked as asserted ("+") or denied ("-").
    static QString polarKey(const QString& key, int polarity);

private:
    void prepareRow(int row, QHash<QString, int>& lastRowOfWord);
    void computeDepths();
    void inheritConstraints();
    void markNegatedWords();
    void prepareTerms();
    void indexRowsByWord();
    void indexTermsByFirstWord();

    std::shared_ptr<const ClassifierIndex> m_index;
    std::unique_ptr<RussianStemmer> m_stemmer;
    SearchVocabulary m_vocabulary;
    TermsIndex m_terms;
    std::shared_ptr<const Lexicon> m_lexicon;

    QString m_folded;             // every row's shown text folded, each followed by a separator
    std::vector<int> m_rowStart;  // row -> start in m_folded; one more at the end
    std::vector<int> m_trimStart; // row -> blanks left out at the start of the stored text
    std::vector<Word> m_words;
    std::vector<int> m_firstWord; // row -> first index in m_words; one more at the end
    std::vector<quint8> m_codeLength;
    std::vector<bool> m_common; // by row: isCommon
    std::vector<quint8> m_depth;
    std::vector<WordMarks::Constraint> m_constraints;
    std::vector<int> m_firstConstraint; // row -> first index in m_constraints; one more at the end
    QHash<QString, int> m_rowOfCode;

    std::vector<std::vector<TermCode>> m_termCodes;
    QHash<QString, QList<int>> m_termsByKey;
    QHash<QString, QList<int>> m_termsBySortedKeys;
    std::vector<QStringList> m_termWords;
    std::vector<QStringList> m_termKeys;
    int m_longestTerm = 0;
    std::vector<int> m_termsByFirstWord; // sorted by the first word
    QHash<QString, QList<int>> m_termsByFirstKey;
    std::vector<int> m_firstRowOfWord; // vocabulary id -> first index in m_rowsOfWord; one more at the end
    std::vector<int> m_rowsOfWord;
};
