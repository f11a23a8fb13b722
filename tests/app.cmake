mkb_add_test(test_terminationsignals SOURCES test_terminationsignals.cpp LIBS mkb_app)
mkb_add_test(test_splash SOURCES test_splash.cpp LIBS mkb_app)
target_compile_definitions(test_splash PRIVATE MKB10_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
