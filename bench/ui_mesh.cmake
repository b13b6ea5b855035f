# The dice table: path planning for five dice, and one frame of five dice on their paths.
if(TARGET ui_mesh)
  corvina_bench(ui_mesh SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_mesh_dice.cpp DEPS ui_mesh)
endif()
