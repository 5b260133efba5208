# The installed layout, and the same layout in the build tree.
#
#   bin/volley
#   share/volley/scenes/...           the game's data folder (the program finds it as ../share/volley)
#   share/volley/assets/...           (when the sources have app/assets)
#   share/applications/volley.desktop
#   share/icons/hicolor/scalable/apps/volley.svg, share/icons/hicolor/NxN/apps/volley.png
#   share/metainfo/com.volley.game.metainfo.xml
#   share/man/man6/volley.6
#   share/doc/volley/ (README, CHANGELOG, LICENSE)
include(GNUInstallDirs)

set(VOLLEY_DATA_FOLDERS scenes)
if(EXISTS ${CMAKE_SOURCE_DIR}/app/assets)
  list(APPEND VOLLEY_DATA_FOLDERS assets)
endif()

# Programs in the build tree (build/<preset>/app, tests, bench) find build/<preset>/share/volley by the
# same rule as an installed one; its folders are links to the sources, so an edited scene needs no build.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/volley)
foreach(folder ${VOLLEY_DATA_FOLDERS})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/app/${folder} ${CMAKE_BINARY_DIR}/share/volley/${folder} SYMBOLIC)
endforeach()

install(TARGETS volley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(folder ${VOLLEY_DATA_FOLDERS})
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/app/${folder} DESTINATION ${CMAKE_INSTALL_DATADIR}/volley)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/volley.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/com.volley.game.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/volley.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/volley-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME volley.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/volley.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/volley)

# Packages: `cpack -G DEB` and `cpack -G TGZ` in build/release. The Debian package depends on the shared
# libraries the program links (found by dpkg-shlibdeps), never on the build's development packages.
set(CPACK_PACKAGE_NAME volley)
set(CPACK_PACKAGE_VENDOR "The Volley developers")
# A placeholder address (example.org is reserved for that) until the project has one.
set(CPACK_PACKAGE_CONTACT "The Volley developers <volley@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade game: aim a volley of balls and clear the rows of blocks")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_FILE_NAME "volley-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries' own dependencies do not name: the font the text is drawn with, and an OpenGL
# driver for libepoxy to load at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libgl1-mesa-dri | libgl1-amber-dri")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
