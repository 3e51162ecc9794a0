# The browser build (Emscripten): the same layers, with the web front end instead of the window,
# a PNG encoder that needs no libpng, and the start-up of src/page/WebMain.cpp. The page, its script
# and the program land in build/web/ (WEB_OUTPUT_DIR).
set(WEB_OUTPUT_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "Where the page is assembled")

list(REMOVE_ITEM CODECS_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/codecs/PngEncoder.cpp)
# PNG pictures are decoded by the browser: the page's decoder takes the place of libpng's.
set(WEB_PNG_DECODER ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/WebPngPictureDecoder.cpp)
list(REMOVE_ITEM CODECS_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/codecs/PngPictureDecoder.cpp)
list(APPEND CODECS_SOURCES ${WEB_PNG_DECODER})
list(REMOVE_ITEM FRONTENDS_WEB_SOURCES ${WEB_PNG_DECODER})

# Failures are C++ exceptions, caught at the top. The page's program is built for size, across
# the layers: it is downloaded and compiled at every first visit.
add_compile_options(-fexceptions -Oz -flto)
add_link_options(-fexceptions -Oz -flto)

quiltworks_layer(quiltworks_codecs codecs SOURCES ${CODECS_SOURCES})
quiltworks_layer(quiltworks_platform platform SOURCES ${PLATFORM_SOURCES})
quiltworks_layer(quiltworks_script script SOURCES ${SCRIPT_SOURCES}
  PUBLIC_DEPS quiltworks_platform PRIVATE_DEPS quiltworks_codecs)
quiltworks_layer(quiltworks_frontends frontends SOURCES ${FRONTENDS_SOURCES}
  PUBLIC_DEPS quiltworks_platform)
quiltworks_layer(quiltworks_web frontends/web SOURCES ${FRONTENDS_WEB_SOURCES}
  PUBLIC_DEPS quiltworks_platform quiltworks_frontends)
quiltworks_layer(quiltworks_editor editor SOURCES ${EDITOR_SOURCES} PUBLIC_DEPS quiltworks_platform)
quiltworks_layer(quiltworks_files files SOURCES ${FILES_SOURCES}
  PUBLIC_DEPS quiltworks_editor quiltworks_codecs)
quiltworks_layer(quiltworks_screens screens SOURCES ${SCREENS_SOURCES} ${QUILTWORKS_ASSET_SOURCES}
  PUBLIC_DEPS quiltworks_files)
target_compile_definitions(quiltworks_screens PRIVATE QUILTWORKS_CONTACT="${QUILTWORKS_CONTACT}")
quiltworks_layer(quiltworks_app app SOURCES ${APP_SOURCES}
  PUBLIC_DEPS quiltworks_screens quiltworks_script)
quiltworks_layer(quiltworks_page page SOURCES ${PAGE_SOURCES} PUBLIC_DEPS quiltworks_app)

set(WEB_PAGE_FILES index.html page.js style.css)
add_executable(quiltworks src/page/WebMain.cpp)
target_compile_options(quiltworks PRIVATE ${QUILTWORKS_WARNINGS})
target_link_libraries(quiltworks PRIVATE quiltworks_page quiltworks_web)
# Every wait yields to the browser (Asyncify).
target_link_options(quiltworks PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  --pre-js ${PROJECT_SOURCE_DIR}/web/runtime.js
  --embed-file ${PROJECT_SOURCE_DIR}/examples@/examples)
set_target_properties(quiltworks PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${WEB_OUTPUT_DIR}
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/runtime.js")

set(WEB_PAGE_OUTPUTS)
foreach(file ${WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${WEB_OUTPUT_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${WEB_OUTPUT_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND WEB_PAGE_OUTPUTS ${WEB_OUTPUT_DIR}/${file})
endforeach()
# The page's icon is the program's, drawn from the maker logo by the same tool, run under Node.
add_executable(quiltworks_make_icons tools/MakeIcons.cpp)
target_compile_options(quiltworks_make_icons PRIVATE ${QUILTWORKS_WARNINGS})
target_link_libraries(quiltworks_make_icons PRIVATE quiltworks_platform quiltworks_codecs)
# One file: this Emscripten would fetch a separate .wasm through the newer Node's fetch, which
# takes no file paths.
target_link_options(quiltworks_make_icons PRIVATE -sNODERAWFS -sENVIRONMENT=node -sEXIT_RUNTIME
  -sSINGLE_FILE)
find_program(QUILTWORKS_NODE node REQUIRED)
set(WEB_ICON_SIZE 32)
set(WEB_ICON_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${WEB_OUTPUT_DIR}/favicon.png
  COMMAND ${QUILTWORKS_NODE} $<TARGET_FILE:quiltworks_make_icons>
          ${PROJECT_SOURCE_DIR}/assets/MakerLogo.txt ${WEB_ICON_FOLDER} ${WEB_ICON_SIZE}
  COMMAND ${CMAKE_COMMAND} -E copy
          ${WEB_ICON_FOLDER}/${WEB_ICON_SIZE}x${WEB_ICON_SIZE}/apps/quiltworks.png
          ${WEB_OUTPUT_DIR}/favicon.png
  DEPENDS quiltworks_make_icons ${PROJECT_SOURCE_DIR}/assets/MakerLogo.txt
  COMMENT "Drawing the page's icon")
list(APPEND WEB_PAGE_OUTPUTS ${WEB_OUTPUT_DIR}/favicon.png)

add_custom_target(quiltworks_page_files ALL DEPENDS ${WEB_PAGE_OUTPUTS})
