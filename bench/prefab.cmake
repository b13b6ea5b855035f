# Instantiating a prefab of 200 UI objects through the binding, against a clone of the
# same tree and the same tree built by hand in C++.
if(TARGET platform_assets AND TARGET platform_canvas)
  corvina_bench(prefab SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefab_instantiate.cpp
    DEPS platform_assets platform_canvas platform_render platform_lua platform_core)
endif()
