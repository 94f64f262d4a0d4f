# Font tables compiled into the program: kv_fontgen turns Debian's VGA console fonts
# (console-setup-linux, console-data) and Hershey simplex fonts (hershey-fonts-data) into
# generated sources.
# Sets KV_FONT_SOURCES (sources for kv_platform) and KV_FONT_INCLUDE_DIR (its private include dir).

set(KV_FONT_PSF8 "/usr/share/consolefonts/Uni2-VGA8.psf.gz" CACHE FILEPATH
    "8 x 8 VGA console font (Debian package console-setup-linux)")
set(KV_FONT_PSF16 "/usr/share/consolefonts/Uni2-VGA16.psf.gz" CACHE FILEPATH
    "8 x 16 VGA console font (Debian package console-setup-linux)")
# The Uni2 fonts show the double-line box characters (and a few arrows and triangles) with
# single-line or shared glyphs; the FullGreek VGA fonts of the same package have the real ones.
set(KV_FONT_PSF8_EXTRA "/usr/share/consolefonts/FullGreek-VGA8.psf.gz" CACHE FILEPATH
    "8 x 8 VGA console font for the glyphs the first one lacks (console-setup-linux)")
set(KV_FONT_PSF16_EXTRA "/usr/share/consolefonts/FullGreek-VGA16.psf.gz" CACHE FILEPATH
    "8 x 16 VGA console font for the glyphs the first one lacks (console-setup-linux)")
# The 8-pixel console-setup fonts draw most Greek letters with wrong bitmaps (sigma as a
# less-or-equal sign, alpha as a sharp s): the 8 x 8 Greek letters come from the ISO 8859-7 font
# of console-data. Its code page 865 font (437 but for three bytes; no Unicode table, glyphs by
# byte) gives the 8 x 8 box-drawing pieces (the console-setup ones mix two line designs that do
# not meet) and the few 8 x 8 signs that no font with a Unicode table holds (the peseta sign,
# the reversed not sign, infinity, intersection, identical to).
set(KV_FONT_PSF8_GREEK "/usr/share/consolefonts/iso07.f08.psf.gz" CACHE FILEPATH
    "8 x 8 ISO 8859-7 console font for the Greek letters (Debian package console-data)")
set(KV_FONT_PSF8_CP865 "/usr/share/consolefonts/cp865-8x8.psf.gz" CACHE FILEPATH
    "8 x 8 code page 865 console font (Debian package console-data)")
set(KV_FONT_ROMAN "/usr/share/hershey-fonts/rowmans.jhf" CACHE FILEPATH
    "Hershey simplex roman font (Debian package hershey-fonts-data)")
set(KV_FONT_GREEK "/usr/share/hershey-fonts/greeks.jhf" CACHE FILEPATH
    "Hershey simplex Greek font (Debian package hershey-fonts-data)")

foreach(pair IN ITEMS "KV_FONT_PSF8|console-setup-linux" "KV_FONT_PSF16|console-setup-linux"
                      "KV_FONT_PSF8_EXTRA|console-setup-linux" "KV_FONT_PSF16_EXTRA|console-setup-linux"
                      "KV_FONT_PSF8_GREEK|console-data" "KV_FONT_PSF8_CP865|console-data"
                      "KV_FONT_ROMAN|hershey-fonts-data" "KV_FONT_GREEK|hershey-fonts-data")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 var)
    list(GET pair 1 package)
    if(NOT EXISTS "${${var}}")
        message(FATAL_ERROR "Font file ${${var}} is missing: install the Debian package "
                            "${package} (sudo apt-get install ${package}) or set ${var}.")
    endif()
endforeach()

# The generator runs on the build machine: the target built here, or (cross builds) the program
# KV_FONTGEN that the including file built with the host compiler.
if(NOT KV_FONTGEN)
    add_executable(kv_fontgen ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp)
    target_link_libraries(kv_fontgen PRIVATE ZLIB::ZLIB)
    target_include_directories(kv_fontgen PRIVATE ${PROJECT_SOURCE_DIR}/src)
    set(KV_FONTGEN kv_fontgen)
endif()

set(KV_FONT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
set(KV_FONT_SOURCES ${KV_FONT_INCLUDE_DIR}/font_tables.cpp)
add_custom_command(
    OUTPUT ${KV_FONT_INCLUDE_DIR}/font_tables.cpp ${KV_FONT_INCLUDE_DIR}/font_tables.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_FONT_INCLUDE_DIR}
    COMMAND ${KV_FONTGEN}
            --psf8 ${KV_FONT_PSF8} --psf8-extra ${KV_FONT_PSF8_EXTRA}
            --psf8-greek ${KV_FONT_PSF8_GREEK} --psf8-cp865 ${KV_FONT_PSF8_CP865}
            --psf8-package console-data
            --psf16 ${KV_FONT_PSF16} --psf16-extra ${KV_FONT_PSF16_EXTRA}
            --psf-package console-setup-linux
            --roman ${KV_FONT_ROMAN} --greek ${KV_FONT_GREEK} --hershey-package hershey-fonts-data
            --out-cpp ${KV_FONT_INCLUDE_DIR}/font_tables.cpp
            --out-h ${KV_FONT_INCLUDE_DIR}/font_tables.h
    DEPENDS ${KV_FONTGEN} ${KV_FONT_PSF8} ${KV_FONT_PSF8_EXTRA} ${KV_FONT_PSF8_GREEK}
            ${KV_FONT_PSF8_CP865} ${KV_FONT_PSF16} ${KV_FONT_PSF16_EXTRA}
            ${KV_FONT_ROMAN} ${KV_FONT_GREEK}
    COMMENT "Generating font tables from the Debian font files"
    VERBATIM)
# fonts.cpp includes the generated header: make sure it exists before that file compiles.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/fonts.cpp PROPERTIES
    OBJECT_DEPENDS ${KV_FONT_INCLUDE_DIR}/font_tables.h)

# The font test decodes the same files itself and compares the tables with them; it learns their
# paths when the test targets exist, at the end of the top-level directory.
function(kv_font_test_paths)
    if(TARGET test_platform)
        target_compile_definitions(test_platform PRIVATE
            KV_FONT_PSF8="${KV_FONT_PSF8}" KV_FONT_PSF8_EXTRA="${KV_FONT_PSF8_EXTRA}"
            KV_FONT_PSF8_GREEK="${KV_FONT_PSF8_GREEK}" KV_FONT_PSF8_CP865="${KV_FONT_PSF8_CP865}"
            KV_FONT_PSF16="${KV_FONT_PSF16}" KV_FONT_PSF16_EXTRA="${KV_FONT_PSF16_EXTRA}"
            KV_FONT_ROMAN="${KV_FONT_ROMAN}" KV_FONT_GREEK="${KV_FONT_GREEK}")
    endif()
endfunction()
cmake_language(DEFER CALL kv_font_test_paths)
