# The engine frame and the host's by-name calls into Lua.
if(TARGET platform_lua)
  corvina_bench(core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core_frame.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core_byname.cpp
    DEPS platform_lua platform_core)
endif()
