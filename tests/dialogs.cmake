mkb_add_test(test_messagedialog SOURCES test_messagedialog.cpp LIBS mkb_dialogs)

# The dialog's first showing under a window manager, which tells the frame only once a window is mapped.
mkb_add_wm_test(test_messagedialog_wm test_messagedialog firstShowingMatchesLater)
