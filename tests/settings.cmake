mkb_add_test(test_wraptext SOURCES test_wraptext.cpp LIBS mkb_text)
mkb_add_test(test_windowsettings SOURCES test_windowsettings.cpp LIBS mkb_settings)
mkb_add_test(test_worksettings SOURCES test_worksettings.cpp LIBS mkb_settings)
mkb_add_test(test_balloonhint SOURCES test_balloonhint.cpp LIBS mkb_browser)
mkb_add_test(test_placementautosave SOURCES test_placementautosave.cpp LIBS mkb_settings)
# Minimized, maximized and back under a window manager, which keeps the normal rectangle.
mkb_add_wm_test(test_windowsettings_wm test_windowsettings minimizedRoundTrip maximizedRoundTrip)
# The balloon lets the real pointer through to the window under it, through an X server.
mkb_add_wm_test(test_balloonhint_wm test_balloonhint pointerPassesThrough)
