#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// Dual coding: an etiology entry (the dagger, †) and the manifestation entry (the asterisk, *)
// that statistics records only together with it. The published reference marks such entries in its
// column ADDL_CODE (1 †, 2 *), and many names say their partner in brackets after the name:
// "Туберкулезный менингит (G01*)", "Менингококковый артрит (A39.8+)", "Диабетическая
// ретинопатия (E10-E14+ с общим четвертым знаком .3)".
namespace DualCoding {

enum class Mark : quint8 { None = 0, Etiology = 1, Manifestation = 2 };

// The value ADDL_CODE holds for the mark (0 for none) and back; anything else is no mark.
inline Mark markOf(qint64 addlCode)
{
    return addlCode == 1 ? Mark::Etiology : addlCode == 2 ? Mark::Manifestation : Mark::None;
}
// "†", "*", or empty.
QString sign(Mark mark);
// The code with its mark after it: "A17.0†", "G01*"; the code alone for no mark.
QString markedCode(const QString& code, Mark mark);

// One code or range of codes that a name points to.
struct Partner
{
    QString first;          // "G01", "A39.8", "E10", "C00"; a category written "G30.-" or "E03-" is "G30", "E03"
    QString last;           // the range's end ("E14", "D48", "M07.3"); equal to first for one code
    QChar fourth;           // the fourth character common to a range of categories ('3'); null when none
    Mark mark = Mark::None; // of the partner, as the name writes it ("+" and "†" both read as †)
    QString written;        // as the name has it: "E10-E14+ с общим четвертым знаком .3"
    qsizetype at = 0;       // where written starts in the text read

    bool isRange() const { return first != last; }
    bool operator==(const Partner&) const = default;
};

// What the entry's text (code and name, or the name alone) points to, in the order written; empty
// when no bracket of it is a list of partner codes. A bracket counts only when every item in it is
// a code or range followed by +, † or *. Codes are read as the reference means them: a Cyrillic
// letter that looks like a Latin one as that letter ("Е84.1" is E84.1), four characters without
// the point with it ("J021" is J02.1).
std::vector<Partner> partners(QStringView text);

// The codes a partner stands for, without marks: the code; for a range of categories with a common
// fourth character each category's subcategory ("E10.3", "E11.3", ... "E14.3"); for another range
// the range itself ("C00-D48", "M07.0-M07.3").
QStringList codes(const Partner& partner);
// The codes of every partner the text points to, in order, without repeats.
QStringList codes(QStringView text);

// Where each entry of the classification is: the row with this code ("A17.0", "C00-D48"), -1 for
// none.
using RowOfCode = std::function<int(const QString& code)>;

// The entries a partner may mean, the one to take without other clues first: the entry with the
// code; for a range of categories with a common fourth character, each such subcategory there is,
// in order (E10.3 first); for another range, the entry whose code is the range (a block, a class)
// when there is one, else the first code of the range that there is (I60 for "I60-I67"). Empty when
// none of them is there.
std::vector<int> partnerRows(const Partner& partner, const RowOfCode& rowOfCode);

} // namespace DualCoding
