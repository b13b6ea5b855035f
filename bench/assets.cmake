# Download queue throughput against curl, and bundle recompression against xz | lz4.
if(TARGET host_content AND TARGET tools_content_server)
  corvina_bench(assets_download SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets_download.cpp
    DEPS host_content tools_content_server)
endif()
if(TARGET platform_assets)
  corvina_bench(assets_recompress SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets_recompress.cpp
    DEPS platform_assets)
endif()
