# `cpack -G DEB` in a build folder packages the installed tree for Debian under /usr. The
# runtime libraries in Depends are found by dpkg-shlibdeps from what the program links.
set(CPACK_PACKAGE_NAME quiltworks)
set(CPACK_PACKAGE_VENDOR "Quiltworks")
set(CPACK_PACKAGE_CONTACT "Quiltworks <${QUILTWORKS_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keyboard-driven editor for 15 x 15 pixel tiles in a 256-colour palette")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quiltworks edits small square tiles on a 320 x 200 screen with the\n"
  "standard VGA palette: a magnified grid beside an actual-size preview,\n"
  "pixel, colour and geometric commands, two undo buffers, a clipboard, a\n"
  "256-colour picker and a view that repeats the tile over the screen.\n"
  "Tiles are plain text files; they can be exported as BASIC DATA lines and\n"
  "cut out of GIF87a pictures.\n"
  "Beyond the DOS original it has:\n"
  " * a resizable SDL2 window with full screen, and a headless mode that\n"
  "   plays key scripts and writes screenshots and the editor's state;\n"
  " * the mouse and touch beside the keys;\n"
  " * an undo history of a thousand changes;\n"
  " * recovery of unsaved tiles after a crash or a lost session;\n"
  " * import of a piece of any PNG, GIF or BMP picture, with an ordered\n"
  "   dither;\n"
  " * the quilt: the folder's tiles side by side in a map, edited in place;\n"
  " * exports as PNG pictures, C headers, and tilesets for the Tiled map\n"
  "   editor;\n"
  " * a file type of its own, so that spreadsheets stay with spreadsheet\n"
  "   programs.\n"
  "The same editor also runs as a web page, built from the same sources,\n"
  "with on-screen keys and a zoom for phones, and an account of each key's\n"
  "result for screen readers."
)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# What only the package carries, added to the staged tree by cmake/PackageTree.cmake.
configure_file(${CMAKE_CURRENT_LIST_DIR}/../share/debian/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_QUILTWORKS_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
set(CPACK_QUILTWORKS_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/../share/debian/lintian-overrides)
set(CPACK_QUILTWORKS_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageTree.cmake)
include(CPack)
