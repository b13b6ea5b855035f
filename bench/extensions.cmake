# Vertex-channel packings of the extension helpers, against Imath's half conversion.
if(TARGET host_util)
  corvina_bench(extensions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/extensions_packing.cpp DEPS host_util platform_math)
endif()
