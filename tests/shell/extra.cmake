# ---- Valgrind walk through every screen ---------------------------------------------------
# tools/valgrind-walk.sh runs kelvanor-headless under valgrind memcheck through all menus and
# all twelve demonstrations; any invalid access or leak fails it. Not with the sanitizers,
# which valgrind cannot run under.
find_program(KV_VALGRIND valgrind)
if(KV_VALGRIND AND NOT KV_SANITIZE)
    add_test(NAME ValgrindWalk
        COMMAND ${PROJECT_SOURCE_DIR}/tools/valgrind-walk.sh $<TARGET_FILE:kelvanor-headless>)
    set_tests_properties(ValgrindWalk PROPERTIES LABELS "valgrind;memory" TIMEOUT 900)
endif()
# ---- end of the valgrind walk -------------------------------------------------------------
