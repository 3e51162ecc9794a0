# What `cmake --install` lays out under the prefix: the program, its manual page, the desktop
# entry with its icons drawn from the maker logo, the tile's file type and the example tiles. The
# Debian package of cmake/Package.cmake holds the same files.
include(GNUInstallDirs)

set(QUILTWORKS_ICON_SIZES 16 32 48 64 128 256)
set(QUILTWORKS_SHARE_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/share)

add_executable(quiltworks_make_icons tools/MakeIcons.cpp)
target_compile_options(quiltworks_make_icons PRIVATE ${QUILTWORKS_WARNINGS})
target_link_libraries(quiltworks_make_icons PRIVATE quiltworks_platform quiltworks_codecs)

set(QUILTWORKS_ICONS)
foreach(size ${QUILTWORKS_ICON_SIZES})
  list(APPEND QUILTWORKS_ICONS ${QUILTWORKS_SHARE_BUILD_DIR}/icons/${size}x${size}/apps/quiltworks.png)
endforeach()
add_custom_command(
  OUTPUT ${QUILTWORKS_ICONS}
  COMMAND quiltworks_make_icons ${CMAKE_CURRENT_SOURCE_DIR}/assets/MakerLogo.txt
          ${QUILTWORKS_SHARE_BUILD_DIR}/icons ${QUILTWORKS_ICON_SIZES}
  DEPENDS quiltworks_make_icons ${CMAKE_CURRENT_SOURCE_DIR}/assets/MakerLogo.txt
  COMMENT "Drawing the icons")

# The window shows the same icon: one size of it, drawn into a source of the window's layer.
set(QUILTWORKS_WINDOW_ICON_SIZE 64)
set(QUILTWORKS_WINDOW_ICON_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/frontends/sdl/WindowIconPixels.cpp)
add_custom_command(
  OUTPUT ${QUILTWORKS_WINDOW_ICON_SOURCE}
  COMMAND quiltworks_make_icons ${CMAKE_CURRENT_SOURCE_DIR}/assets/MakerLogo.txt
          --source ${QUILTWORKS_WINDOW_ICON_SOURCE} ${QUILTWORKS_WINDOW_ICON_SIZE}
  DEPENDS quiltworks_make_icons ${CMAKE_CURRENT_SOURCE_DIR}/assets/MakerLogo.txt
  COMMENT "Drawing the window's icon")
target_sources(quiltworks_sdl PRIVATE ${QUILTWORKS_WINDOW_ICON_SOURCE})

set(QUILTWORKS_MANUAL ${QUILTWORKS_SHARE_BUILD_DIR}/quiltworks.1)
configure_file(share/quiltworks.1.in ${QUILTWORKS_MANUAL} @ONLY)
add_custom_command(
  OUTPUT ${QUILTWORKS_MANUAL}.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${QUILTWORKS_MANUAL} -DOUTPUT=${QUILTWORKS_MANUAL}.gz
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/Gzip.cmake
  DEPENDS ${QUILTWORKS_MANUAL} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/Gzip.cmake
  COMMENT "Compressing the manual page")

add_custom_target(quiltworks_share ALL DEPENDS ${QUILTWORKS_ICONS} ${QUILTWORKS_MANUAL}.gz)

install(TARGETS quiltworks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for it: ../lib/quiltworks/frontends/ from its own folder. A private
# module, in a folder of its own below the package's, which the library cache need not know.
install(TARGETS quiltworks_window LIBRARY DESTINATION lib/quiltworks/frontends)
install(FILES ${QUILTWORKS_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES share/quiltworks.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES share/mime/packages/quiltworks.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${QUILTWORKS_SHARE_BUILD_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quiltworks/examples)

if(BUILD_TESTING)
  add_test(NAME install.layout
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check-install.sh
                   ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
