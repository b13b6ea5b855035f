# The animator: clip events reaching Lua listeners, and the per-frame step of many animators.
if(TARGET animation_callbacks)
  corvina_bench(animation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/animation_events.cpp ${CMAKE_CURRENT_SOURCE_DIR}/animation_step.cpp
    DEPS animation_callbacks platform_motion platform_lua platform_core bench_support)
endif()
# The animation controllers' per-frame registry.
if(TARGET animation_controllers)
  corvina_bench(animation_controllers SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/animation_controllers.cpp
    DEPS animation_controllers bench_support)
endif()
# The skeletal runtime: one skeleton animated and its mesh regenerated per frame.
if(TARGET platform_skeleton)
  corvina_bench(skeleton SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/skeleton_frame.cpp DEPS platform_skeleton bench_support)
endif()
