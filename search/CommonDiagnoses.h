#pragma once

#include <QString>
#include <QStringView>

// The categories a polyclinic codes most (acute respiratory infections, hypertension, back pain,
// diabetes and the like), written from practice: when the few letters typed so far may begin
// several diagnoses, the one coders mean most often comes first.
namespace CommonDiagnoses {

// Whether the code (any case; a subcategory's too: "J18.9") is of such a category.
bool isCommon(QStringView code);

} // namespace CommonDiagnoses
