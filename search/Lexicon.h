#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

// The real Russian words, to tell a correctly spelled word from a typo: the stems of a Hunspell
// dictionary with their affix rules, and a medical word list of our own. A medical word listed with
// an example, a word of the dictionary that it declines like, takes the example's affix rules; the
// forms of the others are found through the Snowball stemmer. Words are asked for folded (SearchFolding). Loaded once,
// then only read: the const functions may be called from several threads at once.
class Lexicon
{
public:
    // An empty lexicon: knows no word.
    Lexicon();
    Lexicon(Lexicon&&) noexcept;
    Lexicon& operator=(Lexicon&&) noexcept;
    Lexicon(const Lexicon&) = delete;
    Lexicon& operator=(const Lexicon&) = delete;
    ~Lexicon();

    // A file that cannot be read leaves its source empty; it and any skipped lines are told in
    // warnings(). An empty path leaves the source out without a warning.
    static Lexicon load(const QString& hunspellDicPath, const QString& hunspellAffPath, const QString& medicalListPath);
    // Where Debian puts the Hunspell dictionaries (ru_RU.dic, ru_RU.aff).
    static QString defaultHunspellDir();

    bool contains(QStringView foldedWord) const;
    // The lemmas the word can be a form of ("почек" -> "почка"), folded, each once; empty when
    // the word is not known.
    QStringList lemmas(QStringView foldedWord) const;
    // Lemmas in all sources.
    int size() const;
    const QStringList& warnings() const { return m_warnings; }

private:
    struct Stem
    {
        std::uint32_t offset = 0; // in m_text
        std::uint16_t length = 0;
        std::uint16_t flags = 0; // index of its flag set
    };
    // A slot of the stem table: 0 when free, else the stem's index plus one in the low bits and
    // the top bits of its hash above them, so that a probe seldom has to read the stem itself.
    using Slot = std::uint32_t;
    static constexpr int slotIndexBits = 20;
    static constexpr std::uint32_t slotIndexMask = (1u << slotIndexBits) - 1;
    static constexpr std::size_t maximumStems = slotIndexMask - 1;
    struct Affix
    {
        QString strip;
        QString add;
        std::uint32_t condition = 0; // first class in m_classes
        std::uint16_t conditionLength = 0;
        char16_t flag = 0;
        bool cross = false;
    };
    struct CharClass
    {
        QString chars;
        bool negated = false;
        bool any = false;
    };
    // Affixes read backwards: a trie over the added strings, from the word's end for suffixes
    // and from its start for prefixes, so a look-up tries only the word's own endings.
    struct AffixTrie
    {
        struct Node
        {
            std::vector<std::pair<char16_t, std::uint32_t>> children;
            std::vector<std::uint32_t> affixes;
        };
        static constexpr std::uint32_t none = ~std::uint32_t(0);
        std::vector<Node> nodes{Node()};
        void insert(QStringView add, bool fromEnd, std::uint32_t affix);
        // The node one letter further, none when no affix goes on with it.
        std::uint32_t child(std::uint32_t node, char16_t c) const;
    };
    class Loader;

    int findStem(QStringView stem) const;
    bool stemHasFlag(int stem, char16_t flag) const;
    bool conditionHolds(const Affix& affix, QStringView stem, bool atEnd) const;
    // Calls found(stem index) for each dictionary stem the word is formed from, until it
    // returns true; returns whether one did.
    template <typename Found> bool forEachHunspellStem(QStringView word, Found&& found) const;
    template <typename Found> bool forEachSuffixStem(QStringView word, char16_t prefixFlag, Found&& found) const;

    // Hunspell: folded stems in one text, found through an open-addressing table.
    std::u16string m_text;
    std::vector<Stem> m_stems;
    std::vector<Slot> m_table; // size a power of two
    std::vector<char16_t> m_flagText;
    std::vector<std::uint32_t> m_flagSets; // start of each set in m_flagText, plus the end
    std::vector<Affix> m_suffixes;
    std::vector<Affix> m_prefixes;
    std::vector<CharClass> m_classes;
    AffixTrie m_suffixTrie;
    AffixTrie m_prefixTrie;

    // The medical list: its lemmas, and for each Snowball stem the lemmas having it.
    QStringList m_medical;
    QHash<QString, int> m_medicalIndex;
    QHash<QString, QList<int>> m_medicalStems;

    QStringList m_warnings;
};
