# The animator: clip events reaching Lua listeners, and the per-frame step of many animators.
if(TARGET animation_callbacks)
  corvina_bench(animation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/animation_events.cpp ${CMAKE_CURRENT_SOURCE_DIR}/animation_step.cpp
    DEPS animation_callbacks platform_motion platform_lua platform_core bench_support)
endif()
