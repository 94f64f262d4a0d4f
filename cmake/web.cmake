# The browser build (emcmake cmake -S . -B build-web): the whole program compiled to WebAssembly,
# shown by the web backend on a canvas, delivered as one self-contained page
# (build-web/kelvanor.html), and the headless runner for Node.js (build-web/kelvanor-headless.js)
# that writes real files. Needs neither SDL nor libpng nor zlib: the page draws on the canvas and
# the runner writes its PNG files with a small stored-block encoder (src/platform/web/png.h).

set(KV_HOST_CXX "c++" CACHE STRING "Host C++ compiler that builds the font generator")
option(KV_WEB_EXCEPTIONS "Build the browser version with C++ exceptions (a larger page)" OFF)

include(${PROJECT_SOURCE_DIR}/cmake/web_fonts.cmake)

file(GLOB kv_web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/*.cpp)
list(FILTER kv_web_sources EXCLUDE REGEX "/main_[a-z]+\\.cpp$")
list(FILTER kv_web_sources EXCLUDE REGEX "/platform/backend_(sdl|terminal|web)\\.cpp$")

# Without exceptions the program ends through the backend's endProgram instead of unwinding.
if(KV_WEB_EXCEPTIONS)
    set(kv_web_compile_flags -fexceptions)
    set(kv_web_link_flags -fexceptions)
else()
    set(kv_web_compile_flags -fno-exceptions)
    set(kv_web_link_flags -fno-exceptions)
endif()

# Every folder's sources once, shared by the page and the Node.js runner.
add_library(kv_web_core STATIC ${kv_web_sources} ${KV_FONT_SOURCES})
target_include_directories(kv_web_core PUBLIC ${PROJECT_SOURCE_DIR}/src
    PRIVATE ${KV_FONT_INCLUDE_DIR})
# The PNG writer's libpng calls resolve to the stored-block encoder of the web folder.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/png_writer.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/src/platform/web)
target_compile_options(kv_web_core PUBLIC ${kv_web_compile_flags})
# toml++ (Debian's libtomlplusplus-dev, header-only) for the machine data reader: its folder
# alone, through a link in the build tree, so that no other header of /usr/include is seen.
find_path(KV_TOMLPP_INCLUDE_DIR toml++/toml.h PATHS /usr/include REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tomlplusplus)
file(CREATE_LINK ${KV_TOMLPP_INCLUDE_DIR}/toml++ ${CMAKE_BINARY_DIR}/tomlplusplus/toml++ SYMBOLIC)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/session/machine_data.cpp PROPERTIES
    INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/tomlplusplus)

# The Node.js runner: kelvanor-headless with the real file system.
add_executable(kelvanor-headless src/shell/main_headless.cpp)
target_link_libraries(kelvanor-headless PRIVATE kv_web_core)
target_compile_definitions(kelvanor-headless PRIVATE KV_VERSION="${PROJECT_VERSION}")
target_link_options(kelvanor-headless PRIVATE ${kv_web_link_flags} -sNODERAWFS=1 -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# The page's module: the program without the TOML reader (the page's data reader below reads
# machine data), its WebAssembly in a file of its own, which the page holds compressed.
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
    -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    "SHELL:-sASYNCIFY_IMPORTS=[\"kv_web_wait_key\",\"kv_web_sleep_until\",\"kv_web_stop\"]"
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0
    "SHELL:--js-library ${kv_web_js}")
set_property(TARGET kelvanor-web APPEND PROPERTY LINK_DEPENDS ${kv_web_js} ${KV_WINDING_FILES})

# The page's machine data reader (src/shell/main_reader.cpp): the TOML reader and its value
# checks as a WebAssembly module of its own, without JavaScript, which the page starts only
# when it is given machine data. Built from its few sources without exceptions whatever the
# program is built with, so that it needs no JavaScript of the C++ run time.
set(kv_reader_exports input read read_link message message_size title title_size numbers
    number_count)
list(TRANSFORM kv_reader_exports PREPEND "\"_kv_reader_")
list(TRANSFORM kv_reader_exports APPEND "\"")
list(JOIN kv_reader_exports "," kv_reader_exports)
add_executable(kelvanor-reader src/shell/main_reader.cpp
    src/session/machine_data.cpp src/session/machine_data_link.cpp
    src/session/machine_data_numbers.cpp src/session/toml_outline.cpp
    src/platform/error_text.cpp src/platform/file_input.cpp src/platform/language.cpp
    src/platform/text.cpp src/platform/types.cpp)
set_target_properties(kelvanor-reader PROPERTIES SUFFIX ".wasm")
target_include_directories(kelvanor-reader PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(kelvanor-reader PRIVATE -fno-exceptions)
target_link_options(kelvanor-reader PRIVATE -fno-exceptions -sSTANDALONE_WASM=1 --no-entry
    -sALLOW_MEMORY_GROWTH=1 "SHELL:-sEXPORTED_FUNCTIONS=[${kv_reader_exports}]")

# Asyncify instruments every function that may be on the stack when the program suspends;
# the C library and the parts of the C++ library that never call back into the program are
# left as they are (a smaller, faster module).
set(kv_asyncify_remove
    "std::__2::basic_string*" "std::__2::to_string*"
    "*std::__2::__sort*" "*std::__2::__insertion_sort*" "std::__2::__libcpp*"
    "snprintf" "printf_core" "__towrite" "__stdio_*" "__cxa_*" "__cxxabiv1::*"
    "operator new*" "dlmalloc" "dlfree"
    # The machine data is checked and put in force before the menus start, never while a wait
    # is on the stack: the screens' checks and the page's call of them.
    "Check*Data*" "*TakePageMachineData*"
    # The machine data's rows, numbers and link parts reach the values through pointers, which
    # Asyncify would take for calls that may wait; none of them waits.
    "*MachineDataRows*" "kv_web_data_link_part" "kv_web_machine_data_csv"
    "kv_web_machine_data_values")
set(kv_asyncify_json "")
foreach(name IN LISTS kv_asyncify_remove)
    if(kv_asyncify_json)
        string(APPEND kv_asyncify_json ", ")
    endif()
    string(APPEND kv_asyncify_json "\"${name}\"")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/asyncify-remove.json "[${kv_asyncify_json}]\n")
target_link_options(kelvanor-web PRIVATE
    -sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify-remove.json)
set_property(TARGET kelvanor-web APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_BINARY_DIR}/asyncify-remove.json)

# The page: the template with the module's script and both modules' WebAssembly inlined.
set(kv_web_template ${PROJECT_SOURCE_DIR}/src/platform/web/page.html)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/kelvanor.html
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${kv_web_template} $<TARGET_FILE:kelvanor-web>
            $<TARGET_FILE_DIR:kelvanor-web>/kelvanor.wasm $<TARGET_FILE:kelvanor-reader>
            ${CMAKE_BINARY_DIR}/kelvanor.html
    DEPENDS kelvanor-web kelvanor-reader ${kv_web_template}
            ${PROJECT_SOURCE_DIR}/cmake/web_page.py
    COMMENT "Making the page kelvanor.html"
    VERBATIM)
add_custom_target(kelvanor-page ALL DEPENDS ${CMAKE_BINARY_DIR}/kelvanor.html)

# The load step's sine and cosine over many arguments as one digest, for the check that the
# browser build computes the same bits as the native one (tests/web/trig_same_as_native.js).
add_executable(kelvanor-trig-digest tests/draw/trig_digest.cpp)
target_link_libraries(kelvanor-trig-digest PRIVATE kv_web_core)
target_link_options(kelvanor-trig-digest PRIVATE ${kv_web_link_flags} -sSINGLE_FILE=1
    -sENVIRONMENT=node -sEXIT_RUNTIME=1)
