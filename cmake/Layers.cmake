# Each folder under src/ is one library. A library sees the include folder of its own layer and,
# through what it links, those of the layers below it, never one above: a layer's include root
# holds only links to that layer's own files, under the layer's path, so `#include "files/X.h"`
# from editor/ cannot be found, and neither can a front end's header from frontends/ (the links
# are to files, not to the folder that holds the front ends).
set(QUILTWORKS_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

function(quiltworks_layer_root layer out_var)
  string(REPLACE "/" "_" root_name ${layer})
  set(root ${QUILTWORKS_LAYER_ROOTS}/${root_name})
  file(MAKE_DIRECTORY ${root}/${layer})
  file(GLOB headers CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/src/${layer}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    if(NOT EXISTS ${root}/${layer}/${name})
      file(CREATE_LINK ${header} ${root}/${layer}/${name} SYMBOLIC)
    endif()
  endforeach()
  set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# quiltworks_layer(TARGET LAYER SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(quiltworks_layer target layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS")
  quiltworks_layer_root(${layer} root)
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PRIVATE ${QUILTWORKS_WARNINGS})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUILTWORKS_LAYER_TARGETS ${target})
endfunction()

# The sources of a layer's own folder, not of the folders below it.
function(quiltworks_layer_sources layer out_var)
  file(GLOB sources CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
