# Curved reel items bent every frame as their reel moves.
if(TARGET ui_curved)
  corvina_bench(ui_curved SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_curved_bend.cpp DEPS ui_curved)
endif()
