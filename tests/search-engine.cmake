mkb_add_test(test_searchengine SOURCES test_searchengine.cpp LIBS mkb_classifier)
mkb_add_test(test_mkb10search SOURCES test_mkb10search.cpp LIBS mkb_classifier)
add_dependencies(test_mkb10search mkb10-search)
mkb_add_test(test_search_natural SOURCES test_search_natural.cpp LIBS mkb_classifier)
target_compile_definitions(test_search_natural PRIVATE
    MKB10_NATURAL_QUERIES="${CMAKE_CURRENT_SOURCE_DIR}/data/natural-queries.tsv" MKB10_BUILD_DIR="${CMAKE_BINARY_DIR}"
    MKB10_MEDICAL_WORDS="${CMAKE_CURRENT_SOURCE_DIR}/data/medical-words.txt"
    MKB10_MISSPELLINGS="${CMAKE_CURRENT_SOURCE_DIR}/data/misspellings.tsv")
mkb_add_test(test_lexicon SOURCES test_lexicon.cpp LIBS mkb_search)
