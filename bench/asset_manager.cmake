# The asset manager: a cached load, and a first load from a 20 MB runtime-form bundle
# with two dependencies against reading and LZ4-decoding just that asset's chunks.
if(TARGET host_content)
  corvina_bench(asset_manager SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/asset_manager_load.cpp DEPS host_content)
endif()
