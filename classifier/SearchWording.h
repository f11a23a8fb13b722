#pragma once

#include "SearchOutcome.h"

#include <QString>
#include <QStringList>

// The search's answer in the words the window and mkb10-search show: the engine gives what it
// found and why it doubts; the sentences are made here, once.
namespace SearchWording {

// "найдено по коду S42.3", "исправлено: пневмания → пневмония", "не найдено: ст".
QString finding(const SearchFinding& finding);
QStringList findings(const SearchOutcome& outcome);
// "Найдено: 12", then the findings after "; "; "Ничего не найдено" when there are no hits.
QString description(const SearchOutcome& outcome);
// "Найдено: 12".
QString found(int count);
// "Ничего не найдено".
QString nothingFound();
// Why the first line may not be the code meant, in words a clerk understands ("не все слова
// поняты: …", "найдено по части слов", "близкие варианты: …"); empty when it is sure.
QString doubt(const SearchOutcome& outcome);
// How the entry was found when that says more than its stage: "по указателю: аднексит".
QString hitNote(const SearchHit& hit);

} // namespace SearchWording
