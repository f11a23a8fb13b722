# End-to-end tests: the real executable under Xvfb, driven with xdotool and xclip.
function(mkb_add_e2e_test name script)
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "MKB10_BUILD_DIR=${CMAKE_BINARY_DIR};MKB10_OFFICIAL_CSV=${MKB10_OFFICIAL_CSV};MKB10_DEMO_CSV=${PROJECT_SOURCE_DIR}/data/mkb10-demo.csv;${MKB10_SANITIZER_ENV}"
        ENVIRONMENT_MODIFICATION "${MKB10_TEST_QT_UNSET}"
        SKIP_RETURN_CODE 77
        TIMEOUT 180
        RUN_SERIAL TRUE)
endfunction()

mkb_add_e2e_test(e2e_copy_first_entry copy_first_entry.sh)
mkb_add_e2e_test(e2e_second_copy second_copy.sh)
mkb_add_e2e_test(e2e_termination_signals termination_signals.sh)
mkb_add_e2e_test(e2e_display_gone display_gone.sh)
mkb_add_e2e_test(e2e_instance_per_user instance_per_user.sh)
mkb_add_e2e_test(e2e_broken_database broken_database.sh)
mkb_add_e2e_test(e2e_missing_database missing_database.sh)
mkb_add_e2e_test(e2e_coder_keyboard coder_keyboard.sh)
mkb_add_e2e_test(e2e_stopped_server stopped_server.sh)
mkb_add_e2e_test(e2e_reading_login reading_login.sh)
mkb_add_e2e_test(e2e_clinic_clients clinic_clients.sh)
mkb_add_e2e_test(e2e_clinic_refusals clinic_refusals.sh)
mkb_add_e2e_test(e2e_clinic_interrupted clinic_interrupted.sh)
mkb_add_e2e_test(e2e_partner_link partner_link.sh)
