# Benchmarks of the DXF interpreter (not tests): speed against a parse-only
# run of Debian's dxflib on the same file, and peak memory of dxfshot.
# bench/run.sh builds and runs them.
find_path(DXFLIB_INCLUDE_DIR dl_dxf.h PATH_SUFFIXES dxflib)
find_library(DXFLIB_LIBRARY dxflib)
if(DXFLIB_INCLUDE_DIR AND DXFLIB_LIBRARY)
  add_executable(dxf_bench ${CMAKE_CURRENT_LIST_DIR}/dxf_bench.cpp)
  target_include_directories(dxf_bench SYSTEM PRIVATE ${DXFLIB_INCLUDE_DIR})
  target_compile_definitions(dxf_bench PRIVATE PROGRAM_DIR="${PROGRAM_DIR}")
  target_link_libraries(dxf_bench PRIVATE orbanex_dxf orbanex_platform vdi_memory_parts ${DXFLIB_LIBRARY})
  add_executable(dxflib_parse ${CMAKE_CURRENT_LIST_DIR}/dxflib_parse.cpp)
  target_include_directories(dxflib_parse SYSTEM PRIVATE ${DXFLIB_INCLUDE_DIR})
  target_link_libraries(dxflib_parse PRIVATE ${DXFLIB_LIBRARY})
else()
  message(STATUS "dxflib not found (Debian package libdxflib-dev): no DXF benchmark")
endif()
