# The browser build (emcmake cmake -S . -B build-web): the whole program compiled to WebAssembly,
# shown by the web backend on a canvas, delivered as one self-contained page
# (build-web/kelvanor.html), and the headless runner for Node.js (build-web/kelvanor-headless.js)
# that writes real files. Needs neither SDL nor libpng nor zlib: the page draws on the canvas and
# the runner writes its PNG files with a small stored-block encoder (src/platform/web/png.h).

set(KV_HOST_CXX "c++" CACHE STRING "Host C++ compiler that builds the font generator")
option(KV_WEB_EXCEPTIONS "Build the browser version with C++ exceptions" ON)

include(${PROJECT_SOURCE_DIR}/cmake/web_fonts.cmake)

file(GLOB kv_web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/*.cpp)
list(FILTER kv_web_sources EXCLUDE REGEX "/main_[a-z]+\\.cpp$")
list(FILTER kv_web_sources EXCLUDE REGEX "/platform/backend_(sdl|terminal|web)\\.cpp$")

set(kv_web_compile_flags -fexceptions)
set(kv_web_link_flags -fexceptions)

# Every folder's sources once, shared by the page and the Node.js runner.
add_library(kv_web_core STATIC ${kv_web_sources} ${KV_FONT_SOURCES})
target_include_directories(kv_web_core PUBLIC ${PROJECT_SOURCE_DIR}/src
    PRIVATE ${KV_FONT_INCLUDE_DIR})
# The PNG writer's libpng calls resolve to the stored-block encoder of the web folder.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/png_writer.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src/platform/web)
target_compile_options(kv_web_core PUBLIC ${kv_web_compile_flags})

# The Node.js runner: kelvanor-headless with the real file system.
add_executable(kelvanor-headless src/shell/main_headless.cpp)
target_link_libraries(kelvanor-headless PRIVATE kv_web_core)
target_link_options(kelvanor-headless PRIVATE ${kv_web_link_flags} -sNODERAWFS=1 -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# The page's module.
file(GLOB KV_WINDING_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.DAT)
set(kv_embed_flags)
foreach(file IN LISTS KV_WINDING_FILES)
    get_filename_component(name ${file} NAME)
    list(APPEND kv_embed_flags "SHELL:--embed-file ${file}@/${name}")
endforeach()
set(kv_web_js ${PROJECT_SOURCE_DIR}/src/platform/web/kelvanor_web.js)
add_executable(kelvanor-web src/shell/main_web.cpp src/platform/backend_web.cpp)
set_target_properties(kelvanor-web PROPERTIES OUTPUT_NAME kelvanor SUFFIX ".js")
target_link_libraries(kelvanor-web PRIVATE kv_web_core)
target_link_options(kelvanor-web PRIVATE ${kv_web_link_flags} ${kv_embed_flags}
    -sSINGLE_FILE=1 -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    "SHELL:-sASYNCIFY_IMPORTS=[\"kv_web_wait_key\",\"kv_web_sleep_until\"]"
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
    "SHELL:--js-library ${kv_web_js}")
set_property(TARGET kelvanor-web APPEND PROPERTY LINK_DEPENDS ${kv_web_js} ${KV_WINDING_FILES})

# The page: the template with the module's script inlined.
set(kv_web_template ${PROJECT_SOURCE_DIR}/src/platform/web/page.html)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/kelvanor.html
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${kv_web_template}
            -DSCRIPT=$<TARGET_FILE:kelvanor-web> -DOUT=${CMAKE_BINARY_DIR}/kelvanor.html
            -P ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    DEPENDS kelvanor-web ${kv_web_template} ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
    COMMENT "Making the page kelvanor.html"
    VERBATIM)
add_custom_target(kelvanor-page ALL DEPENDS ${CMAKE_BINARY_DIR}/kelvanor.html)
