# Styled text: the Lua-filled counter and a screen of styled texts rebuilt.
if(TARGET ui_text)
  corvina_bench(text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/text_styled.cpp DEPS ui_text platform_sdftext)
endif()
