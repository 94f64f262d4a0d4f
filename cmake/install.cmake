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

# Manual pages, installed gzipped in share/man/man1; the licence as the Debian copyright file
# (LICENSE and NOTICE of the source tree) and the Debian changelog in share/doc/kelvanor.
set(KV_PACKAGE_MAINTAINER "Kelvanor developers <kelvanor@localhost>" CACHE STRING
    "Maintainer name and mail address of the Debian package")
set(KV_PACKAGE_RELEASE 1)
find_program(KV_GZIP gzip REQUIRED)
set(KV_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${KV_DOC_BUILD_DIR})

file(READ ${PROJECT_SOURCE_DIR}/LICENSE KV_LICENSE_TEXT)
file(READ ${PROJECT_SOURCE_DIR}/NOTICE KV_NOTICE_TEXT)
string(STRIP "${KV_LICENSE_TEXT}" KV_LICENSE_TEXT)
string(STRIP "${KV_NOTICE_TEXT}" KV_NOTICE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE)
configure_file(${PROJECT_SOURCE_DIR}/doc/debian/copyright.in ${KV_DOC_BUILD_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/doc/debian/changelog.in ${KV_DOC_BUILD_DIR}/changelog.Debian
    @ONLY)

# gzip -9n: best compression and no name or time stamp in the header, so that the same input
# gives the same bytes.
set(KV_GZIPPED_DOCS)
foreach(doc IN ITEMS ${PROJECT_SOURCE_DIR}/doc/kelvanor.1 ${PROJECT_SOURCE_DIR}/doc/kelvanor-headless.1
                     ${KV_DOC_BUILD_DIR}/changelog.Debian)
    get_filename_component(name ${doc} NAME)
    set(gz ${KV_DOC_BUILD_DIR}/${name}.gz)
    add_custom_command(
        OUTPUT ${gz}
        COMMAND sh -c "'${KV_GZIP}' -9n -c '${doc}' > '${gz}'"
        DEPENDS ${doc}
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND KV_GZIPPED_DOCS ${gz})
endforeach()
add_custom_target(kv_docs ALL DEPENDS ${KV_GZIPPED_DOCS})
install(FILES ${KV_DOC_BUILD_DIR}/kelvanor.1.gz ${KV_DOC_BUILD_DIR}/kelvanor-headless.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KV_DOC_BUILD_DIR}/copyright ${KV_DOC_BUILD_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvanor)

# Debian package: kelvanor_<version>-<release>_<arch>.deb from `cpack` in the build folder
# (tools/make-deb.sh). The description lines stay within lintian's 80 columns.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvanor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvanor")
set(CPACK_PACKAGE_CONTACT "${KV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KV_PACKAGE_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive teaching program on electrical machines")
# The summary is the synopsis line; the description holds the lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "German text menus and twelve graphics demonstrations: DC machine coil
currents, the rotating field, phasor diagrams of induction and synchronous
machines, a load-step transient and the curves of a three-phase winding with
their Fourier table. Driven by the keyboard alone; F12 saves the window as a
PNG picture. kelvanor-headless runs the same program from a key script,
without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16, zlib1g, libstdc++6, libc6")
set(CPACK_STRIP_FILES ON)
include(CPack)
