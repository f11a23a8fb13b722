# lang.itf and the language files live beside the executable; configure_file re-copies them whenever
# they change.
foreach(lang_file lang.itf lang.rus.itf lang.eng.itf)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/lang/${lang_file} ${CMAKE_BINARY_DIR}/${lang_file} COPYONLY)
endforeach()
