mkb_add_test(test_about SOURCES test_about.cpp LIBS mkb_about)
target_compile_definitions(test_about PRIVATE MKB10_EXPECTED_VERSION="${PROJECT_VERSION}"
    MKB10_EXPECTED_SITE_URL="${MKB10_SITE_URL}" MKB10_EXPECTED_SUPPORT_EMAIL="${MKB10_SUPPORT_EMAIL}")
