# Web request throughput: a large loopback download against the curl command line.
if(TARGET platform_net AND TARGET tools_content_server)
  corvina_bench(net SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_download.cpp
    DEPS platform_net tools_content_server)
endif()
# Host cost per request of the queued HTTP client against plain libcurl.
if(TARGET host_net AND TARGET tools_content_server)
  corvina_bench(net_http_client SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net_http_client.cpp
    DEPS host_net tools_content_server CURL::libcurl)
endif()
