# The canvas particle renderer at its particle budget, rebuilt.
if(TARGET ui_particles)
  corvina_bench(ui_particles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_particles_rebuild.cpp DEPS ui_particles)
endif()
