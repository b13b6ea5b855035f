# A lobby screen of the custom sprite graphics, rebuilt.
if(TARGET ui_graphics)
  corvina_bench(ui_graphics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_graphics_lobby.cpp DEPS ui_graphics)
endif()
