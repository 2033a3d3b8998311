# make install, make package: the program directory under PREFIX/lib/orbanex,
# links to the two programs in PREFIX/bin, the desktop entry, icons,
# thumbnailer and manual pages under PREFIX/share.
set(ORBANEX_LIB lib/orbanex)
install(TARGETS orbanex dxfshot RUNTIME DESTINATION ${ORBANEX_LIB})
set(PROGRAM_FILES ${PROGRAM_DIR}/MEMORY.VDI ${PROGRAM_DIR}/ORBANEX.FNT ${PROGRAM_DIR}/ORBANEX.rsc
                  ${PROGRAM_DIR}/ORBANEX.HLP ${PROGRAM_DIR}/online.HLP ${GENERATED_DIR}/install/ORBANEX.INI)
if(TARGET sdl_vdi_file)
  list(APPEND PROGRAM_FILES ${PROGRAM_DIR}/SDL.VDI)
endif()
install(FILES ${PROGRAM_FILES} DESTINATION ${ORBANEX_LIB})
install(DIRECTORY ${PROGRAM_DIR}/DXF DESTINATION ${ORBANEX_LIB})
# Relative links, so that a DESTDIR copy or an unpacked package runs from
# where it lies; the programs find their directory through the link.
set(LINK_DIR ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${LINK_DIR})
foreach(program orbanex dxfshot)
  file(CREATE_LINK ../${ORBANEX_LIB}/${program} ${LINK_DIR}/${program} SYMBOLIC)
  install(FILES ${LINK_DIR}/${program} DESTINATION bin)
endforeach()
install(FILES resources/desktop/orbanex.desktop DESTINATION share/applications)
install(FILES resources/desktop/orbanex.thumbnailer DESTINATION share/thumbnailers)
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor DESTINATION share/icons)
install(FILES resources/man/orbanex.1 resources/man/dxfshot.1 DESTINATION share/man/man1)

# The Debian package. The drivers are ELF objects behind a header, which the
# automatic scan of shared libraries does not read: the packages of SDL and of
# libpng (which dxfshot, linked statically, does not show either) are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbanex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ORBANEX <orbanex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for two-dimensional DXF drawings")
set(CPACK_PACKAGE_DESCRIPTION "ORBANEX shows up to four ASCII DXF drawings in tiled windows, with pull-down\n menus, dialogs and help in German; dxfshot draws DXF files as PNG or SVG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16")
include(CPack)
