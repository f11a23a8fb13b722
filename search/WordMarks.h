#pragma once

#include <QStringView>
#include <QtGlobal>

#include <span>
#include <vector>

// What words say beyond themselves, read the same way in a query, a title and a term: the number
// a numeral stands for and what it counts ("третьей степени", "ФК II", "5 пальца"), and whether a
// word is asserted or denied ("с кровотечением", "без эзофагита", "вне обострения"). Words are
// folded (SearchFolding).
namespace WordMarks {

// What a number counts.
enum class Attribute : quint8 {
    None,
    Type,          // "1 типа"
    Degree,        // "III степени"
    Stage,         // "стадия 4"
    DegreeOrStage, // "2 ст." says either
    Class,         // "ФК II", "II класса"
    Finger,        // "5 пальца"
    Vertebra,      // "первого шейного позвонка", "C5"
    Rib,           // "7 ребра"
    Week,          // "35 недель"
};

// Whether a number bound to a and a title's number bound to b count the same thing (a stage and
// a degree do).
bool sameAttribute(Attribute a, Attribute b);

// The number a numeral says: digits, a Roman numeral, an ordinal or cardinal word in any form, a
// number with a letter after it ("3а", "IIIb": stage 3); -1 for other words.
int numberOf(QStringView word);
// The attribute a word names ("степени", "ст", "стадии", "фк", "пальца", ...); None for others.
Attribute attributeOf(QStringView word);

// Whether a character between two words parts them (a comma, semicolon or colon): "с" and "без"
// reach no further, and no number binds across it.
inline bool isBreak(QChar c)
{
    return c == u',' || c == u';' || c == u':';
}

struct Word
{
    QStringView text;
    bool breakBefore = false;              // a comma, semicolon or colon stands before it
    int number = -1;                       // numberOf(text)
    Attribute attribute = Attribute::None; // attributeOf(text)
};

// A word read once (the classification's words are read once a distinct word, not once a title).
inline Word wordOf(QStringView text, bool breakBefore)
{
    return {text, breakBefore, numberOf(text), attributeOf(text)};
}

struct Marks
{
    int number = -1;                    // the word's number
    Attribute counts = Attribute::None; // what the number counts, when a word beside it says
    qint8 polarity = 0;                 // -1 denied ("без", "вне", "не"), +1 asserted ("с", "со")
    bool marker = false;                // the word is "с", "без", "вне", "не" itself
};

// Marks every word of a sequence.
std::vector<Marks> mark(std::span<const Word> words);

// Whether a word with this polarity and one with that disagree: one denied, the other not.
inline bool disagree(int a, int b)
{
    return (a < 0) != (b < 0);
}

// The numbers a title allows for one attribute: bit n for number n (0..63); none at all for
// "неуточненной степени".
struct Constraint
{
    Attribute attribute = Attribute::None;
    quint64 allowed = 0;
};

// What a title says of its numbers ("первой степени", "стадия 4", "большого пальца", "других
// шейных позвонков", "до 37 полных недель", "неуточненной степени").
std::vector<Constraint> constraintsOf(std::span<const Word> words, std::span<const Marks> marks);

// Whether the title's constraints exclude this number for this attribute.
bool contradicts(std::span<const Constraint> title, Attribute attribute, int number);

} // namespace WordMarks
