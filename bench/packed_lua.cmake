# Packed Lua bundles: LZMA-alone decoding against xz, MD5 of a file against openssl,
# and setting up and requiring a 2,000-module bundle.
if(TARGET host_lua AND TARGET tools_pack)
  corvina_bench(packed_lua
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/packed_lua_main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/packed_lua_lzma.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/packed_lua_md5.cpp ${CMAKE_CURRENT_SOURCE_DIR}/packed_lua_setup.cpp
    DEPS host_lua host_util tools_pack)
  add_dependencies(bench_packed_lua corvina-bench-helper)
  target_compile_definitions(bench_packed_lua PRIVATE CORVINA_BENCH_HELPER="$<TARGET_FILE:corvina-bench-helper>")
endif()
