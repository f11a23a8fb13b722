#include "SearchRanking.h"

#include "SearchWordClasses.h"

#include <algorithm>
#include <cmath>

namespace SearchRanking {

namespace {

// The weights, strongest first. A change of order is a change of one line here.
constexpr double exactCodeWeight = 1000;     // the code typed is the entry's code
constexpr double underCodeWeight = 500;      // the entry lies under the code typed
constexpr double codeReadingPenalty = 1;     // ... read a less likely way
constexpr double matchedWeightWeight = 10;   // the whole query matched, word by word
constexpr double nameEqualsWeight = 8;       // the entry is named just what was typed
constexpr double nameAlmostEqualsWeight = 3; // ... but for "неуточненный" and the like
constexpr double indexWeight = 4;            // the terms index names the entry
constexpr double indexLevelPenalty = 1.0;    // ... a level further down from the one it names
constexpr double indexCodeRankPenalty = 1.0; // ... as a further choice of the term: the index's default first
constexpr double indexPartShare = 0.25;      // ... for an entry that lacks other words of the query
constexpr double indexUntypedPenalty = 1.0;  // ... for each word of the term not yet typed
constexpr int indexUntypedCounted = 3;
// The query is an index term as a whole: the code the index gives first, which a coder chooses,
// above an entry whose own words happen to say the query too ("гипертоническая болезнь": I10,
// not I11.9's "[гипертоническая] болезнь").
constexpr double indexWholeQueryWeight = 6;
constexpr double inOrderWeight = 0.5;    // the words in the order typed
constexpr double extraWordPenalty = 0.3; // each word of the name the query lacks
constexpr int extraWordsCounted = 8;
constexpr double depthPenalty = 0.05; // the more general entry first
constexpr int indexCodeRanksCounted = 3;
// Below every entry without a contradiction, whatever else it has.
constexpr double contradictionPenalty = 100;
// A newborn's entry for words that do not speak of one: below the same words' other readings.
constexpr double unaskedPerinatalPenalty = 3;
// A malignant neoplasm for words that name no tumour: below the site's other diagnoses.
constexpr double unaskedMalignantPenalty = 3;
// A text being typed: an entry of a category coded most often, above a rarer one its words begin.
constexpr double commonWhileTypingWeight = 2.5;
// A qualifier's share of a word's weight.
constexpr double qualifierShare = 0.15;

} // namespace

double matchShare(WordMatch match)
{
    switch (match) {
    case WordMatch::WholeWord:
        return 1.0;
    case WordMatch::WordStart:
        return 0.93;
    case WordMatch::Stem:
        return 0.88;
    case WordMatch::DerivedForm:
        return 0.75;
    case WordMatch::TermsIndex:
        return 0.7;
    case WordMatch::CorrectedTypo:
        return 0.6;
    case WordMatch::InsideWord:
        return 0.25;
    case WordMatch::None:
        break;
    }
    return 0;
}

double wordWeight(int entriesHolding, int entries, bool qualifier)
{
    const double all = std::max(1, entries);
    const double n = std::min<double>(entriesHolding, all);
    return std::log(1.0 + (all - n + 0.5) / (n + 0.5)) * (qualifier ? qualifierShare : 1.0);
}

namespace {

// Calls add(feature, value, score) for every part of an entry's relevance. relevance() and
// explain() both read the weights through here, so an explanation always adds up.
template <typename Add> void addContributions(const Features& f, Add&& add)
{
    if (f.code != CodeMatch::None) {
        add("code", f.code == CodeMatch::Exact ? 2 : 1, f.code == CodeMatch::Exact ? exactCodeWeight : underCodeWeight);
        add("codeReading", f.codeReading, -codeReadingPenalty * f.codeReading);
    }
    add("matchedWeight", f.matchedWeight, matchedWeightWeight * f.matchedWeight);
    add("nameEqualsQuery", f.nameEqualsQuery,
        f.nameEqualsQuery == 2   ? nameEqualsWeight
        : f.nameEqualsQuery == 1 ? nameAlmostEqualsWeight
                                 : 0);
    if (f.indexLevel > 0) {
        const double share = f.complete ? 1.0 : indexPartShare;
        add("index", 1, indexWeight * share);
        add("indexLevel", f.indexLevel, -indexLevelPenalty * (f.indexLevel - 1) * share);
        add("indexCodeRank", f.indexCodeRank,
            -indexCodeRankPenalty * std::min(f.indexCodeRank, indexCodeRanksCounted) * share);
        add("indexUntyped", f.indexUntyped,
            -indexUntypedPenalty * std::min(f.indexUntyped, indexUntypedCounted) * share);
    }
    if (f.indexWholeQuery && f.indexLevel == 1 && f.indexCodeRank == 0 && f.complete)
        add("indexWholeQuery", 1, indexWholeQueryWeight);
    add("inOrder", f.inOrder, inOrderWeight * f.inOrder);
    add("extraWords", f.extraWords, -extraWordPenalty * std::min(f.extraWords, extraWordsCounted));
    add("depth", f.depth, -depthPenalty * f.depth);
    if (f.contradiction)
        add("contradiction", 1, -contradictionPenalty);
    if (f.unaskedPerinatal)
        add("unaskedPerinatal", 1, -unaskedPerinatalPenalty);
    if (f.unaskedMalignant)
        add("unaskedMalignant", 1, -unaskedMalignantPenalty);
    if (f.commonWhileTyping)
        add("commonWhileTyping", 1, commonWhileTypingWeight);
}

} // namespace

double relevance(const Features& f)
{
    double score = 0;
    addContributions(f, [&score](const char*, double, double part) { score += part; });
    return score;
}

std::vector<Contribution> explain(const Features& f)
{
    std::vector<Contribution> out;
    addContributions(f, [&out](const char* feature, double value, double score) {
        if (score != 0)
            out.push_back({feature, value, score});
    });
    return out;
}

int defaultSubdivisionRank(QStringView code, QStringView foldedText, bool openSaid)
{
    const bool unspecified = SearchWordClasses::saysUnspecified(foldedText);
    if (code.endsWith(u'9'))
        return unspecified ? 4 : 3;
    if (!openSaid && foldedText.contains(u"закрыт"))
        return 2;
    return unspecified ? 1 : 0;
}

} // namespace SearchRanking
