# Font tables for the browser build: the font generator runs on the build machine, so it is
# compiled with the host compiler (KV_HOST_CXX, linked with the host's zlib), not with emcc;
# cmake/fonts.cmake then generates the tables with it (KV_FONT_SOURCES, KV_FONT_INCLUDE_DIR).

set(KV_FONTGEN ${CMAKE_BINARY_DIR}/host/kv_fontgen)
add_custom_command(
    OUTPUT ${KV_FONTGEN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${KV_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR}/src
            ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp -lz -o ${KV_FONTGEN}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/fontgen.cpp ${PROJECT_SOURCE_DIR}/src/platform/cp437.h
    COMMENT "Building the font generator with the host compiler"
    VERBATIM)
include(${PROJECT_SOURCE_DIR}/cmake/fonts.cmake)
