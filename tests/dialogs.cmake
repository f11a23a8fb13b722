mkb_add_test(test_zemdialogs SOURCES test_zemdialogs.cpp LIBS mkb_dialogs)
