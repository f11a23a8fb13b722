#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include "WordMarks.h"

#include <span>
#include <vector>

class RussianStemmer;

// The distinct words the search knows (folded): every word of the classification's texts, with
// the number of entries holding it, and the words of the terms index. Each word is stemmed once.
class SearchVocabulary
{
public:
    struct Word
    {
        QString text;
        int stem = -1;   // index into stems(); -1 when the stem is too short to compare
        int rows = 0;    // entries whose text holds the word
        int number = -1; // WordMarks::numberOf(text)
        WordMarks::Attribute attribute = WordMarks::Attribute::None; // WordMarks::attributeOf(text)
    };

    // A stem shorter than this says too little: "осы" and "оси" share the stem "ос".
    static constexpr int minimumStem = 3;

    explicit SearchVocabulary(const RussianStemmer& stemmer) : m_stemmer(stemmer) {}

    // The word's id, adding the word when it is new.
    int add(const QString& word);
    // Counts one more entry holding the word (call once an entry and word).
    void countRow(int id) { ++m_words[std::size_t(id)].rows; }
    // To be called once every word is in: prepares the look-ups below.
    void finish();

    int size() const { return int(m_words.size()); }
    const Word& word(int id) const { return m_words[std::size_t(id)]; }
    int idOf(QStringView word) const { return m_ids.value(word.toString(), -1); }
    // The id of a stem, -1 when no word has it or it is too short.
    int stemIdOf(const QString& stem) const;
    const QString& stem(int id) const { return m_stems[std::size_t(id)]; }
    QString stemOf(QStringView word) const;

    // Whether some word begins with text (text itself included).
    bool hasWordStartingWith(QStringView text) const { return !wordsStartingWith(text).empty(); }
    // The ids of the words that begin with text (text itself included).
    std::span<const int> wordsStartingWith(QStringView text) const;
    // The ids of the words that hold fragment (the words equal to it included), in id order.
    std::vector<int> wordsContaining(QStringView fragment) const;
    // The ids of the words with this stem.
    std::span<const int> wordsWithStem(int stem) const;
    // The stem ids of the same word, its fleeting vowel aside: "почек" and "почк" (почки), "пальц"
    // and "палец", "ребер" and "ребр"; empty when the stem has no such twin.
    QList<int> stemsOfSameWord(const QString& stem) const;
    // The stem one form of a word with a fleeting vowel is keyed by: "почек" -> "почк".
    QString canonicalStem(const QString& stem) const;
    // The ids of the words that are this number ("3", "iii", "третьей").
    std::span<const int> wordsWithNumber(int number) const;

    // The nearest word to a misspelt one, at most maxCost away as typos happen (TypoDistance); of
    // the nearest, the one held by the most entries. -1 when none is near enough.
    int nearest(QStringView misspelt, double maxCost) const;

private:
    const RussianStemmer& m_stemmer;
    std::vector<Word> m_words;
    QHash<QString, int> m_ids;
    std::vector<QString> m_stems;
    QHash<QString, int> m_stemIds;
    std::vector<int> m_sorted; // ids in the order of their texts
    std::vector<int> m_byStem; // ids by stem; the stem's first index in m_stemStart
    std::vector<int> m_stemStart;
    // ids by the length of their text, for the nearest-word search
    std::vector<std::vector<int>> m_byLength;
    QHash<QString, QList<int>> m_twinStems; // by stem: the stems of the same word, fleeting vowel aside
    QHash<int, QList<int>> m_numbers;       // by number: the words that say it
    QString m_joined;                       // every word followed by '\n', in id order
    std::vector<int> m_joinedStart;         // id -> start in m_joined
};
