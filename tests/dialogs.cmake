mkb_add_test(test_messagedialog SOURCES test_messagedialog.cpp LIBS mkb_dialogs)

# The dialog's first showing under a real window manager, which tells the frame only once a window
# is mapped.
add_test(NAME test_messagedialog_wm
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with-window-manager.sh $<TARGET_FILE:test_messagedialog>
        firstShowingMatchesLater)
set_tests_properties(test_messagedialog_wm PROPERTIES
    ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/test_messagedialog_wm/config;${MKB10_SANITIZER_ENV}"
    SKIP_RETURN_CODE 77
    TIMEOUT 120
    RUN_SERIAL TRUE)
