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
  "Tiles are plain text files; they can be exported as BASIC DATA lines or\n"
  "PNG pictures and cut out of GIF87a pictures. It runs in an SDL2 window\n"
  "or headless from a key script."
)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
