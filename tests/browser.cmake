mkb_add_test(test_tree SOURCES test_tree.cpp LIBS mkb_browser)
mkb_add_test(test_mainwindow SOURCES test_mainwindow.cpp LIBS mkb_browser mkb_about)
mkb_add_test(test_errorreporter SOURCES test_errorreporter.cpp LIBS mkb_dialogs mkb_classifier)
mkb_add_test(test_hover SOURCES test_hover.cpp LIBS mkb_browser)
mkb_add_test(test_coderwork SOURCES test_coderwork.cpp LIBS mkb_browser)
# The balloon over the tree with the real pointer, through an X server under a window manager.
mkb_add_wm_test(test_hover_wm test_hover jumpOntoEntryUnderBalloonFollows)
mkb_add_test(test_itempaint SOURCES test_itempaint.cpp LIBS mkb_browser)
mkb_add_test(test_suggestions SOURCES test_suggestions.cpp LIBS mkb_browser)
