# The browser build (Emscripten): the same layers, with the web front end instead of the window,
# a PNG encoder that needs no libpng, and the start-up of src/app/WebMain.cpp. The page, its script
# and the program land in build/web/ (WEB_OUTPUT_DIR).
set(WEB_OUTPUT_DIR ${PROJECT_SOURCE_DIR}/build/web CACHE PATH "Where the page is assembled")

list(REMOVE_ITEM CODECS_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/codecs/PngEncoder.cpp)
# PNG pictures are decoded by the browser: the page's decoder takes the place of libpng's.
set(WEB_PNG_DECODER ${CMAKE_CURRENT_SOURCE_DIR}/src/frontends/web/WebPngPictureDecoder.cpp)
list(REMOVE_ITEM CODECS_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/codecs/PngPictureDecoder.cpp)
list(APPEND CODECS_SOURCES ${WEB_PNG_DECODER})
list(REMOVE_ITEM FRONTENDS_WEB_SOURCES ${WEB_PNG_DECODER})
list(REMOVE_ITEM APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/app/Application.cpp)

# Failures are C++ exceptions, caught at the top.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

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

set(WEB_PAGE_FILES index.html page.js style.css)
add_executable(quiltworks src/app/WebMain.cpp)
target_compile_options(quiltworks PRIVATE ${QUILTWORKS_WARNINGS})
target_link_libraries(quiltworks PRIVATE quiltworks_app quiltworks_web)
# Every wait yields to the browser (Asyncify).
target_link_options(quiltworks PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXIT_RUNTIME=0 -lidbfs.js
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
add_custom_target(quiltworks_page ALL DEPENDS ${WEB_PAGE_OUTPUTS})
