# Font tables for the browser build: the font generator runs on the build machine, so it is
# compiled with the host compiler (KV_HOST_CXX, linked with the host's zlib), not with emcc.
# Sets KV_FONT_SOURCES and KV_FONT_INCLUDE_DIR as cmake/fonts.cmake does.

set(KV_FONT_PSF8 "/usr/share/consolefonts/Uni2-VGA8.psf.gz" CACHE FILEPATH "8 x 8 VGA console font")
set(KV_FONT_PSF16 "/usr/share/consolefonts/Uni2-VGA16.psf.gz" CACHE FILEPATH "8 x 16 VGA console font")
set(KV_FONT_PSF8_EXTRA "/usr/share/consolefonts/FullGreek-VGA8.psf.gz" CACHE FILEPATH
    "8 x 8 VGA console font for the glyphs the first one lacks")
set(KV_FONT_PSF16_EXTRA "/usr/share/consolefonts/FullGreek-VGA16.psf.gz" CACHE FILEPATH
    "8 x 16 VGA console font for the glyphs the first one lacks")
set(KV_FONT_ROMAN "/usr/share/hershey-fonts/rowmans.jhf" CACHE FILEPATH "Hershey simplex roman font")
set(KV_FONT_GREEK "/usr/share/hershey-fonts/greeks.jhf" CACHE FILEPATH "Hershey simplex Greek font")
foreach(var KV_FONT_PSF8 KV_FONT_PSF16 KV_FONT_PSF8_EXTRA KV_FONT_PSF16_EXTRA KV_FONT_ROMAN
            KV_FONT_GREEK)
    if(NOT EXISTS "${${var}}")
        message(FATAL_ERROR "Font file ${${var}} is missing: install console-setup-linux and "
                            "hershey-fonts-data or set ${var}.")
    endif()
endforeach()

set(kv_host_fontgen ${CMAKE_BINARY_DIR}/host/kv_fontgen)
add_custom_command(
    OUTPUT ${kv_host_fontgen}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${KV_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR}/src
            ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp -lz -o ${kv_host_fontgen}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp ${PROJECT_SOURCE_DIR}/src/platform/cp437.h
    COMMENT "Building the font generator with the host compiler"
    VERBATIM)

set(KV_FONT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
set(KV_FONT_SOURCES ${KV_FONT_INCLUDE_DIR}/font_tables.cpp)
add_custom_command(
    OUTPUT ${KV_FONT_INCLUDE_DIR}/font_tables.cpp ${KV_FONT_INCLUDE_DIR}/font_tables.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_FONT_INCLUDE_DIR}
    COMMAND ${kv_host_fontgen}
            --psf8 ${KV_FONT_PSF8} --psf8-extra ${KV_FONT_PSF8_EXTRA}
            --psf16 ${KV_FONT_PSF16} --psf16-extra ${KV_FONT_PSF16_EXTRA}
            --psf-package console-setup-linux
            --roman ${KV_FONT_ROMAN} --greek ${KV_FONT_GREEK} --hershey-package hershey-fonts-data
            --out-cpp ${KV_FONT_INCLUDE_DIR}/font_tables.cpp
            --out-h ${KV_FONT_INCLUDE_DIR}/font_tables.h
    DEPENDS ${kv_host_fontgen} ${KV_FONT_PSF8} ${KV_FONT_PSF8_EXTRA} ${KV_FONT_PSF16}
            ${KV_FONT_PSF16_EXTRA} ${KV_FONT_ROMAN} ${KV_FONT_GREEK}
    COMMENT "Generating font tables from the Debian font files"
    VERBATIM)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/fonts.cpp PROPERTIES
    OBJECT_DEPENDS ${KV_FONT_INCLUDE_DIR}/font_tables.h)
