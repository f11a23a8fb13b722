# The installed program: one directory holding the executable with everything it expects beside
# it (DB/, html/, the language files), a launcher on the PATH, a desktop entry and icons.
include(GNUInstallDirs)

set(MKB10_PROGRAM_DIR "lib/zemrion-mkb10" CACHE STRING
    "Directory of the program, relative to the installation prefix")

install(TARGETS ZemrionMkb10 mkb10-search mkb10-import RUNTIME DESTINATION "${MKB10_PROGRAM_DIR}")
# A clinic's server: the reading login and the alias, a new edition put in service (run as root).
install(PROGRAMS "${PROJECT_SOURCE_DIR}/tools/setup-clinic-server.sh" "${PROJECT_SOURCE_DIR}/tools/switch-clinic-edition.sh"
    DESTINATION "${MKB10_PROGRAM_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/tools/clinic-server-lib.sh" DESTINATION "${MKB10_PROGRAM_DIR}")
# Where the database is and how to log in, for every user of the machine: all commented out, the
# program's own defaults. The administrator's edits survive upgrades (a conffile).
install(FILES "${PROJECT_SOURCE_DIR}/data/connection.conf" DESTINATION /etc/zemrion-mkb10)
file(WRITE "${CMAKE_BINARY_DIR}/debian/conffiles" "/etc/zemrion-mkb10/connection.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian/conffiles")
install(FILES
        "${CMAKE_BINARY_DIR}/lang.itf" "${CMAKE_BINARY_DIR}/lang.rus.itf" "${CMAKE_BINARY_DIR}/lang.eng.itf"
    DESTINATION "${MKB10_PROGRAM_DIR}")
install(FILES "${CMAKE_BINARY_DIR}/html/index.html" "${CMAKE_BINARY_DIR}/html/help.html"
    DESTINATION "${MKB10_PROGRAM_DIR}/html")
install(FILES "${CMAKE_BINARY_DIR}/data/terms.tsv" "${CMAKE_BINARY_DIR}/data/lexicon-medical.txt"
        DESTINATION "${MKB10_PROGRAM_DIR}/data")
# Owned by root and in read-only mode: the program only reads it.
install(FILES "${CMAKE_BINARY_DIR}/DB/MKB10.GDB" DESTINATION "${MKB10_PROGRAM_DIR}/DB"
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The launcher: a relative link, so the program still finds its files beside its resolved path.
file(RELATIVE_PATH launcher_target "/${CMAKE_INSTALL_BINDIR}" "/${MKB10_PROGRAM_DIR}/ZemrionMkb10")
file(CREATE_LINK "${launcher_target}" "${CMAKE_BINARY_DIR}/zemrion-mkb10" SYMBOLIC)
install(FILES "${CMAKE_BINARY_DIR}/zemrion-mkb10" DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The search tool the same way: it finds DB/ and data/ beside its resolved path.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/links")
file(RELATIVE_PATH search_target "/${CMAKE_INSTALL_BINDIR}" "/${MKB10_PROGRAM_DIR}/mkb10-search")
file(CREATE_LINK "${search_target}" "${CMAKE_BINARY_DIR}/links/mkb10-search" SYMBOLIC)
install(FILES "${CMAKE_BINARY_DIR}/links/mkb10-search" DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${PROJECT_SOURCE_DIR}/app/zemrion-mkb10.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 24 32 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/app/icons/${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME zemrion-mkb10.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemrion-mkb10)
set(CPACK_PACKAGE_VENDOR "Zemrion")
if(MKB10_SUPPORT_EMAIL)
    set(CPACK_PACKAGE_CONTACT "Zemrion support <${MKB10_SUPPORT_EMAIL}>")
else()
    set(CPACK_PACKAGE_CONTACT "Zemrion support")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "МКБ-10: reference browser for the Russian edition of ICD-10")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the International Classification of Diseases, 10th revision (Russian edition), as a tree,\n finds entries by a fragment of their text and copies the selected diagnosis with its code.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Beyond the linked libraries: Qt's platform plugins, Qt's own translations (its standard dialogs in
# the interface language), the Firebird client and engine for the embedded database (the client is
# loaded when the classification is, not linked); a Firebird server is only the fallback. The
# stemmer of the search (libstemmer0d, loaded the same way) and the dictionary that tells its real
# words from typos (hunspell-ru). The clinic server's scripts use the server and its tools.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libfbclient2, firebird3.0-server-core, firebird3.0-common, libstemmer0d, hunspell-ru")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "firebird3.0-server, firebird3.0-utils")
include(CPack)
