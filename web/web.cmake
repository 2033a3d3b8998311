# The web build: the whole viewer for a browser page, with the canvas driver
# linked in. Configured with emcmake from the Makefile (`make web`); the
# tools and the program directory's data files come from the native build
# named by ORBANEX_HOST_BUILD. Writes the site, a folder for any static web
# server: index.html, page.js, orbanex.js, orbanex.wasm and orbanex.data (the
# program directory, preloaded into the in-memory file system as
# C:\web\orbanex\ORBANEX: deep enough that the load dialog shows its drawing
# folder as "C:\..\ORBANEX\DXF", as it shows any such folder of a native
# program directory).
set(ORBANEX_HOST_BUILD "" CACHE PATH "The native build whose tools and data files the web build takes")
if(NOT EXISTS ${ORBANEX_HOST_BUILD}/generated/cell_font.inc)
  message(FATAL_ERROR "ORBANEX_HOST_BUILD=${ORBANEX_HOST_BUILD} is not a built native build (make build)")
endif()
set(HOST_PROGRAM_DIR ${ORBANEX_HOST_BUILD}/ORBANEX)
set(SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${SITE_DIR})
include_directories(${ORBANEX_HOST_BUILD}/generated)
# A wasm program is not position independent.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
# What Debian's emscripten C++ library lacks (web/compat), in every source;
# clang's warnings that g++ does not give are left to the native build.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/web/compat/charconv_float.h -Wno-bitwise-instead-of-logical)

add_subdirectory(platform)
add_subdirectory(saveunder)
add_subdirectory(kernel)
add_subdirectory(dxf)
add_subdirectory(viewer)
add_subdirectory(drivers/web)

# The program directory of the page: the native build's data files, WEB.VDI
# and a configuration of its own with the paths of the in-memory file system.
set(WEB_PROGRAM_DIR /web/orbanex/ORBANEX)
set(WEB_PROGRAM_DOS "C:\\web\\orbanex\\ORBANEX")
set(DXF_DIR_DOS "${WEB_PROGRAM_DOS}\\DXF")
set(SWAP_DIR_DOS "${WEB_PROGRAM_DOS}")
set(SWAP_LINE "SwapDir=${SWAP_DIR_DOS}")
set(INI_NOTE "The page's own; the paths point into its in-memory\n; program directory.")
set(VDI_DIR_DOS "${WEB_PROGRAM_DOS}")
set(FONT_DIR_DOS "${WEB_PROGRAM_DOS}")
set(ORBANEX_VIDEO WEB)
configure_file(${CMAKE_SOURCE_DIR}/resources/ORBANEX.INI.in ${CMAKE_BINARY_DIR}/ORBANEX.INI.lf @ONLY)
file(READ ${CMAKE_BINARY_DIR}/ORBANEX.INI.lf ini)
# The full DXF reading: "Reading=FULL" in block [AutoCad], in place of any
# other value the template gives.
if(ini MATCHES "\n[ \t]*Reading[ \t]*=")
  string(REGEX REPLACE "\n[ \t]*Reading[ \t]*=[^\n]*" "\nReading=FULL" ini "${ini}")
else()
  string(REPLACE "[AutoCad]\n" "[AutoCad]\nReading=FULL\n" ini "${ini}")
endif()
string(REPLACE "\n" "\r\n" ini "${ini}")
file(WRITE ${PROGRAM_DIR}/ORBANEX.INI "${ini}")

set(HOST_DATA_FILES ORBANEX.rsc ORBANEX.HLP online.HLP ORBANEX.FNT)
set(STAGED)
foreach(name ${HOST_DATA_FILES})
  list(APPEND STAGED ${PROGRAM_DIR}/${name})
  add_custom_command(OUTPUT ${PROGRAM_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${HOST_PROGRAM_DIR}/${name} ${PROGRAM_DIR}/${name}
                     DEPENDS ${HOST_PROGRAM_DIR}/${name})
endforeach()
list(APPEND STAGED ${PROGRAM_DIR}/WEB.VDI)
add_custom_command(OUTPUT ${PROGRAM_DIR}/WEB.VDI
                   COMMAND ${CMAKE_COMMAND} -E copy ${ORBANEX_HOST_BUILD}/web/WEB.VDI ${PROGRAM_DIR}/WEB.VDI
                   DEPENDS ${ORBANEX_HOST_BUILD}/web/WEB.VDI)
file(GLOB SAMPLE_DRAWINGS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/drawings/*.DXF)
foreach(drawing ${SAMPLE_DRAWINGS})
  get_filename_component(name ${drawing} NAME)
  list(APPEND STAGED ${PROGRAM_DIR}/DXF/${name})
  add_custom_command(OUTPUT ${PROGRAM_DIR}/DXF/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${drawing} ${PROGRAM_DIR}/DXF/${name}
                     DEPENDS ${drawing})
endforeach()
add_custom_target(web_program_dir DEPENDS ${STAGED})

# The page's own files.
set(PAGE_FILES index.html page.js)
set(PAGE_COPIES)
foreach(name ${PAGE_FILES})
  list(APPEND PAGE_COPIES ${SITE_DIR}/${name})
  add_custom_command(OUTPUT ${SITE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${SITE_DIR}/${name}
                     DEPENDS ${CMAKE_SOURCE_DIR}/web/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${PAGE_COPIES})

# The program: emcc writes orbanex.js, orbanex.wasm and orbanex.data. The
# main loop and every modal loop poll the driver, whose idle wait yields to
# the browser (ASYNCIFY); the program's end stays an end (EXIT_RUNTIME), the
# page shows it.
target_link_libraries(orbanex PRIVATE vdi_web)
add_dependencies(orbanex web_program_dir)
set_target_properties(orbanex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SITE_DIR} LINK_DEPENDS "${STAGED}")
target_link_options(orbanex PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 "-sASYNCIFY_IMPORTS=[web_wait]"
  -sMODULARIZE=1 -sEXPORT_NAME=OrbanexModule -sENVIRONMENT=web
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[FS,ENV]"
  --preload-file ${PROGRAM_DIR}@${WEB_PROGRAM_DIR})
