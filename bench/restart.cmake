# 100 soft restarts in one process: hooks, Lua memory, open files and resident memory.
if(TARGET tests_support)
  corvina_bench(soft_restart SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/restart_soak.cpp DEPS tests_support)
endif()
