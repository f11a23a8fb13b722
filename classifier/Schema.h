#pragma once

// The classification table as every part of the program names it. Existing databases hold
// exactly these names.
namespace Schema {

inline constexpr const char* table = "MKB10";
inline constexpr const char* recordId = "VALUES_UID"; // the entry's own id
inline constexpr const char* parentId = "TREE_ID";    // the parent's id, 0 at the top level
inline constexpr const char* text = "MKB_VALUES";     // code and name, as the tree shows them
inline constexpr const char* code = "MKB_CODE";
// Written by the importer; a database made before them (or by hand) lacks them and still opens.
inline constexpr const char* sortOrder = "SORT_ORDER"; // the entry's place in classification order
inline constexpr const char* withdrawn = "WITHDRAWN";  // 1 for an entry no longer in force
// Dual coding as the published reference has it: 1 for an etiology entry (†), 2 for a
// manifestation entry (*), NULL for neither.
inline constexpr const char* mark = "ADDL_CODE";
inline constexpr const char* changeDate = "CHANGE_DATE"; // the entry's last change: added, renamed, withdrawn

// The entries whose text contains a fragment regardless of letter case; the pattern is bound.
inline constexpr const char* searchQuery = "select * from mkb10 where upper(MKB_VALUES collate PXW_CYRL) like ?";

} // namespace Schema
