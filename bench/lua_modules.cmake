# Native Lua modules against their peers: lua-cjson for rapidjson, C++ libprotobuf for pb.
corvina_bench(lua_modules_json
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lua_modules_json.cpp
  DEPS platform_lua_modules)
target_compile_definitions(bench_lua_modules_json PRIVATE
  CJSON_MODULE_PATH="/usr/lib/x86_64-linux-gnu/lua/5.1/cjson.so")
# cjson.so takes the Lua API from the program.
set_target_properties(bench_lua_modules_json PROPERTIES ENABLE_EXPORTS ON)
