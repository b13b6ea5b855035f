# Web picture encoding: the ETC2 and ASTC compute kernels against astcenc's fast preset.
if(TARGET host_content)
  corvina_bench(texture_compression SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/texture_compression.cpp
    DEPS host_content)
endif()
