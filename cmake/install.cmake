# Installing like a native program: the desktop entry (share/applications), the icon in the
# hicolor theme sizes (share/icons/hicolor/NxN/apps/kelvanor.png, drawn at build time by
# tools/icongen.cpp), the manual pages, the licence files and a Debian package made with cpack.
# The executables and the winding files are installed by the root CMakeLists.txt.
#
# The program looks for a winding file in the current folder, then in the data folder beside its
# own executable (KV_DATA_DIR seen from the installed bin folder, ../share/kelvanor by default),
# then in KV_DATA_DIR itself, the absolute data folder compiled in. A staged (DESTDIR) install,
# a moved prefix or an unpacked package thus finds its data.

file(RELATIVE_PATH KV_DATA_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${KV_DATA_DIR})
target_compile_definitions(kv_winding PRIVATE KV_DATA_DIR_FROM_BIN="${KV_DATA_DIR_FROM_BIN}")

add_executable(kv_icongen ${PROJECT_SOURCE_DIR}/tools/icongen.cpp)
target_link_libraries(kv_icongen PRIVATE PNG::PNG)

set(KV_ICON_SIZES 32 48 64 128 256)
set(KV_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(KV_ICON_FILES)
foreach(size IN LISTS KV_ICON_SIZES)
    set(icon ${KV_ICON_DIR}/${size}x${size}/kelvanor.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_ICON_DIR}/${size}x${size}
        COMMAND kv_icongen ${size} ${icon}
        DEPENDS kv_icongen
        COMMENT "Drawing the ${size} x ${size} icon"
        VERBATIM)
    list(APPEND KV_ICON_FILES ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(kv_icons ALL DEPENDS ${KV_ICON_FILES})

install(FILES ${PROJECT_SOURCE_DIR}/data/kelvanor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Debian package: kelvanor_<version>_<arch>.deb from `cpack` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvanor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvanor")
set(CPACK_PACKAGE_CONTACT "Kelvanor maintainers <kelvanor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive teaching program on electrical machines")
set(CPACK_PACKAGE_DESCRIPTION "German text menus and twelve graphics demonstrations: DC \
machine coil currents, the rotating field, phasor diagrams of induction and synchronous \
machines, a load-step transient and the curves of a three-phase winding with their Fourier \
table. Driven by the keyboard alone; F12 saves the window as a PNG.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16, zlib1g, libstdc++6, libc6")
set(CPACK_STRIP_FILES ON)
include(CPack)
