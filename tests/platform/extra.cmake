# The window test talks to the X server itself (finding, grabbing, resizing and closing the
# window), so the platform tests link Xlib.
find_package(X11 REQUIRED)
if(TARGET test_platform)
    target_link_libraries(test_platform PRIVATE X11::X11)
endif()
