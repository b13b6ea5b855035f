# The plinko move store: GetPath latency over a full move file, and the recorder's
# simulated runs per second.
if(TARGET pinball_recorder)
  corvina_bench(pinball SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/pinball_getpath.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/pinball_record.cpp
    DEPS pinball_store pinball_recorder platform_physics2d platform_assets protobuf::libprotobuf)
endif()
