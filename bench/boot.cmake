# Process start to the first Lua update (development and warm device boots) and a
# cold device boot of two large Lua bundles against curl fetching the same files.
if(TARGET corvina-host AND TARGET tools_pack AND TARGET tools_content_server)
  corvina_bench(boot SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/boot_process.cpp
    DEPS tools_pack tools_content_server host_util)
  add_dependencies(bench_boot corvina-host corvina-pack)
  target_compile_definitions(bench_boot PRIVATE
    CORVINA_HOST_EXE="$<TARGET_FILE:corvina-host>"
    CORVINA_PACK_EXE="$<TARGET_FILE:corvina-pack>"
    BOOT_GAME_DIR="${CMAKE_CURRENT_SOURCE_DIR}/boot-game")
endif()
