# The native twin of the browser build's kelvanor-trig-digest (tests/web/trig_same_as_native.js).
add_executable(trig_digest ${CMAKE_CURRENT_SOURCE_DIR}/draw/trig_digest.cpp)
target_link_libraries(trig_digest PRIVATE kv_draw)
