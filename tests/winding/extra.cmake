# ---- Fuzzing of the winding file reader (KV_FUZZ) -----------------------------------------
# With KV_FUZZ=ON and clang as the compiler, winding_reader_fuzz is a libFuzzer program built
# from the reader, the winding curves and the text conversions and message languages they use,
# compiled with coverage instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer.
# tools/fuzz-winding.sh configures, builds and runs it on the seed corpus in
# tests/winding/fuzz/corpus.
option(KV_FUZZ "Build the libFuzzer target of the winding file reader (needs clang)" OFF)
if(KV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KV_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_executable(winding_reader_fuzz
        ${PROJECT_SOURCE_DIR}/tests/winding/fuzz/winding_reader_fuzz.cpp
        ${PROJECT_SOURCE_DIR}/src/winding/winding_file.cpp
        ${PROJECT_SOURCE_DIR}/src/winding/winding_curves.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/file_input.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/language.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/text.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/types.cpp)
    target_include_directories(winding_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
    # No installed data folder: every input is read from the fuzz folder only.
    target_compile_definitions(winding_reader_fuzz PRIVATE KV_DATA_DIR="")
    set(KV_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(winding_reader_fuzz PRIVATE ${KV_FUZZ_FLAGS})
    target_link_options(winding_reader_fuzz PRIVATE ${KV_FUZZ_FLAGS})
    set_target_properties(winding_reader_fuzz PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
# ---- end of fuzzing ----------------------------------------------------------------------

# ---- Install check (cmake --install, desktop entry, icons, data lookup) -------------------
# tools/check-install.sh configures and builds a small separate build under the test folder
# with CMAKE_INSTALL_PREFIX inside it (the program's data folder is an absolute path compiled
# in), installs it, checks the installed files, and starts the installed kelvanor-headless from
# a folder without winding files: it must show the winding screen. Its inner build takes none of
# this build's sanitizer flags, so it runs in the plain build only (once per test command).
if(NOT KV_FUZZ AND NOT KV_SANITIZE)
    add_test(NAME install_check
        COMMAND ${PROJECT_SOURCE_DIR}/tools/check-install.sh
                ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/install-check
                ${CMAKE_CXX_COMPILER} ${CMAKE_GENERATOR})
    # lintian leaves a temporary file behind: in the test's own folder, not the system's.
    set_tests_properties(install_check PROPERTIES TIMEOUT 1200 LABELS install
        ENVIRONMENT "TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/install-check")
endif()
# ---- end of install check ----------------------------------------------------------------
