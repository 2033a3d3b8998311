# The sample drawings, made by tools/dxfgen ("dxfgen samples resources/drawings"),
# copied into the drawing folder of the program directory that "DXFDir" names.
file(GLOB SAMPLE_DRAWINGS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/drawings/*.DXF)
set(SAMPLE_DRAWING_COPIES)
foreach(drawing ${SAMPLE_DRAWINGS})
  get_filename_component(name ${drawing} NAME)
  add_custom_command(OUTPUT ${PROGRAM_DIR}/DXF/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${drawing} ${PROGRAM_DIR}/DXF/${name}
                     DEPENDS ${drawing})
  list(APPEND SAMPLE_DRAWING_COPIES ${PROGRAM_DIR}/DXF/${name})
endforeach()
add_custom_target(sample_drawings ALL DEPENDS ${SAMPLE_DRAWING_COPIES})
