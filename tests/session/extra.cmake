# ---- Fuzzing of the machine data reader (KV_FUZZ) -----------------------------------------
# With KV_FUZZ=ON and clang as the compiler, machine_data_fuzz is a libFuzzer program built
# from the reader (with toml++) and the platform pieces it uses, compiled with coverage
# instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer. tools/fuzz-machine-data.sh
# configures, builds and runs it on the seed corpus in tests/session/fuzz/corpus.
option(KV_FUZZ "Build the libFuzzer targets of the file readers (needs clang)" OFF)
if(KV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KV_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_executable(machine_data_fuzz
        ${PROJECT_SOURCE_DIR}/tests/session/fuzz/machine_data_fuzz.cpp
        ${PROJECT_SOURCE_DIR}/src/session/machine_data.cpp
        ${PROJECT_SOURCE_DIR}/src/session/toml_outline.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/error_text.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/file_input.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/language.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/text.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/types.cpp)
    target_include_directories(machine_data_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_include_directories(machine_data_fuzz SYSTEM PRIVATE ${KV_TOMLPP_INCLUDE_DIR})
    set(KV_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(machine_data_fuzz PRIVATE ${KV_FUZZ_FLAGS})
    target_link_options(machine_data_fuzz PRIVATE ${KV_FUZZ_FLAGS})
    set_target_properties(machine_data_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
# ---- end of fuzzing ----------------------------------------------------------------------
