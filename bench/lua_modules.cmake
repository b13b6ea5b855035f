# Native Lua modules against their peers: lua-cjson for rapidjson, C++ libprotobuf for pb.
corvina_bench(lua_modules_json
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lua_modules_json.cpp
  DEPS platform_lua_modules)
target_compile_definitions(bench_lua_modules_json PRIVATE
  CJSON_MODULE_PATH="/usr/lib/x86_64-linux-gnu/lua/5.1/cjson.so")
# cjson.so takes the Lua API from the program.
set_target_properties(bench_lua_modules_json PROPERTIES ENABLE_EXPORTS ON)

set(_bench_gen ${CMAKE_CURRENT_BINARY_DIR}/lua_modules_pbgen)
add_custom_command(
  OUTPUT ${_bench_gen}/lua_modules_bench.pb.cc ${_bench_gen}/lua_modules_bench.pb.h ${_bench_gen}/lua_modules_bench.desc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_bench_gen}
  COMMAND protobuf::protoc -I${CMAKE_CURRENT_SOURCE_DIR} --cpp_out=${_bench_gen}
          --descriptor_set_out=${_bench_gen}/lua_modules_bench.desc ${CMAKE_CURRENT_SOURCE_DIR}/lua_modules_bench.proto
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lua_modules_bench.proto
  VERBATIM)
set_source_files_properties(${_bench_gen}/lua_modules_bench.pb.cc PROPERTIES COMPILE_OPTIONS "-w")
corvina_bench(lua_modules_pb
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lua_modules_pb.cpp ${_bench_gen}/lua_modules_bench.pb.cc
  DEPS platform_lua_modules protobuf::libprotobuf)
target_include_directories(bench_lua_modules_pb PRIVATE ${_bench_gen})
target_compile_definitions(bench_lua_modules_pb PRIVATE
  BENCH_PB_DESCRIPTOR="${_bench_gen}/lua_modules_bench.desc")
