add_library(mkb_settings STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PlacementStoreValues.cpp ${CMAKE_CURRENT_LIST_DIR}/PlacementStoreValues.h
    ${CMAKE_CURRENT_LIST_DIR}/PlacementStore.cpp ${CMAKE_CURRENT_LIST_DIR}/PlacementStore.h
    ${CMAKE_CURRENT_LIST_DIR}/FormStoragePlacement.cpp ${CMAKE_CURRENT_LIST_DIR}/FormStoragePlacement.h
    ${CMAKE_CURRENT_LIST_DIR}/FormStorageWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/FormStorageWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/FontStorageIdents.cpp ${CMAKE_CURRENT_LIST_DIR}/FontStorageIdents.h
    ${CMAKE_CURRENT_LIST_DIR}/FontStorage.cpp ${CMAKE_CURRENT_LIST_DIR}/FontStorage.h
    ${CMAKE_CURRENT_LIST_DIR}/FormStorage.cpp ${CMAKE_CURRENT_LIST_DIR}/FormStorage.h
    ${CMAKE_CURRENT_LIST_DIR}/BalloonHint.cpp ${CMAKE_CURRENT_LIST_DIR}/BalloonHint.h)
target_include_directories(mkb_settings PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mkb_settings PUBLIC mkb_text Qt6::Widgets)
