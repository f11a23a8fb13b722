mkb_add_test(test_searchtext SOURCES test_searchtext.cpp LIBS mkb_classifier)
mkb_add_test(test_search SOURCES test_search.cpp LIBS mkb_browser)
mkb_add_test(test_search_official SOURCES test_search_official.cpp LIBS mkb_browser)
mkb_add_test(test_loader SOURCES test_loader.cpp LIBS mkb_classifier)
