mkb_add_test(test_interfacestrings SOURCES test_interfacestrings.cpp LIBS mkb_text)

# Runs the program's start from a directory without its language files.
mkb_add_test(test_missing_lang SOURCES test_missing_lang.cpp LIBS mkb_app)
