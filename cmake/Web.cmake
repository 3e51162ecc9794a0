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
# Every wait yields to the browser (Asyncify). Asyncify instruments only the functions that can
# be on the stack during a wait, which scripts/asyncify_functions.py finds in the program linked
# once more without instrumentation (quiltworks_analysed, with its function names); the page's
# program is linked with that list, checked against it and its names dropped.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(WEB_ASYNCIFY_TOOL ${PROJECT_SOURCE_DIR}/scripts/asyncify_functions.py)
set(WEB_ANALYSED_DIR ${CMAKE_CURRENT_BINARY_DIR}/asyncify)
set(WEB_ANALYSED ${WEB_ANALYSED_DIR}/quiltworks_analysed.wasm)
# Read by Binaryen from the link's folder; a relative name, since Emscripten turns a '.' in
# the setting into a blank.
set(WEB_ASYNCIFY_LIST asyncify-functions)
foreach(program quiltworks_analysed quiltworks)
  add_executable(${program} src/page/WebMain.cpp)
  target_compile_options(${program} PRIVATE ${QUILTWORKS_WARNINGS})
  target_link_libraries(${program} PRIVATE quiltworks_page quiltworks_web)
  target_link_options(${program} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
    -sEXIT_RUNTIME=0 --profiling-funcs
    # The smaller allocator; and no setjmp, which only libpng's decoder uses, not built here.
    -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0
    --pre-js ${PROJECT_SOURCE_DIR}/web/runtime.js)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/runtime.js)
endforeach()
target_link_options(quiltworks_analysed PRIVATE "-sASYNCIFY_REMOVE=[\"*\"]")
set_target_properties(quiltworks_analysed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_ANALYSED_DIR})
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${WEB_ASYNCIFY_LIST}
  COMMAND Python3::Interpreter ${WEB_ASYNCIFY_TOOL} list ${WEB_ANALYSED}
          ${CMAKE_CURRENT_BINARY_DIR}/${WEB_ASYNCIFY_LIST}
  DEPENDS quiltworks_analysed ${WEB_ASYNCIFY_TOOL}
  COMMENT "Listing the functions that can wait")
add_custom_target(quiltworks_asyncify_list DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${WEB_ASYNCIFY_LIST})
add_dependencies(quiltworks quiltworks_asyncify_list)
target_link_options(quiltworks PRIVATE "-sASYNCIFY_ONLY=[\"@${WEB_ASYNCIFY_LIST}\"]")
set_property(TARGET quiltworks APPEND PROPERTY
  LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${WEB_ASYNCIFY_LIST})
set_target_properties(quiltworks PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_OUTPUT_DIR})
# Emscripten optimizes before Asyncify instruments; the instrumented program shrinks again.
find_program(QUILTWORKS_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET quiltworks POST_BUILD
  COMMAND Python3::Interpreter ${WEB_ASYNCIFY_TOOL} finish ${WEB_ANALYSED}
          $<TARGET_FILE_DIR:quiltworks>/quiltworks.wasm
  COMMAND ${QUILTWORKS_WASM_OPT} -Oz --mvp-features --zero-filled-memory --low-memory-unused
          $<TARGET_FILE_DIR:quiltworks>/quiltworks.wasm -o $<TARGET_FILE_DIR:quiltworks>/quiltworks.wasm
  COMMENT "Checking the page's program waits only in instrumented functions; shrinking it")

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

# The example tiles come in one file beside the page, fetched while the program loads
# (web/runtime.js) rather than carried in every download of the program.
file(GLOB WEB_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*)
add_custom_command(OUTPUT ${WEB_OUTPUT_DIR}/examples.json
  COMMAND ${CMAKE_COMMAND} -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples
          -DOUTPUT=${WEB_OUTPUT_DIR}/examples.json -P ${PROJECT_SOURCE_DIR}/cmake/WebExamples.cmake
  DEPENDS ${WEB_EXAMPLES} ${PROJECT_SOURCE_DIR}/cmake/WebExamples.cmake)
list(APPEND WEB_PAGE_OUTPUTS ${WEB_OUTPUT_DIR}/examples.json)

add_custom_target(quiltworks_page_files ALL DEPENDS ${WEB_PAGE_OUTPUTS})
