# What `cmake --install` puts where, and the Debian package CPack makes from it.
include(GNUInstallDirs)

install(TARGETS tarvic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vdpload)
  install(TARGETS vdpload RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Manual pages go in compressed, as Debian keeps them.
install(FILES ${PROJECT_BINARY_DIR}/man/tarvic.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET vdpload)
  install(FILES ${PROJECT_BINARY_DIR}/man/vdpload.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvic.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvic-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarvic.xml)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvic.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tarvic-48.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME tarvic.png)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

set(CPACK_PACKAGE_NAME tarvic)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tarvic developers <tarvic@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tokenizing BASIC interpreter with a full-screen editor")
set(CPACK_PACKAGE_DESCRIPTION
  "tarvic runs BASIC programs as the Ombrel personal computer's BASIC did: the same keywords and\n"
  "token bytes, number formats and rounding, messages and files on disk. It has a full-screen\n"
  "editor, files and devices, graphics with a drawing language, sound with a music language\n"
  "and event traps, and runs in a window, in a terminal or in pipes. vdpload, its picture\n"
  "loader, uploads a prepared picture into the display memory.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${CPACK_PACKAGE_DESCRIPTION}")
string(REPLACE "\n" "\n " CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the run-time libraries, found from the binaries
# The window's, the recording's, the pictures' and the processor core's libraries are loaded
# when first needed, so the binaries do not name them: the package does.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsndfile1, libpng16-16, libsixel1, libx86emu3")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
include(CPack)
