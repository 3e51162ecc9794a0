# Each folder under src/ is one library. A library sees the include folder of its own layer and,
# through what it links, those of the layers below it, never one above: a layer's include root
# holds only a link named after that layer, so `#include "files/X.h"` from editor/ cannot be found.
set(QUILTWORKS_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

function(quiltworks_layer_root layer out_var)
  set(root ${QUILTWORKS_LAYER_ROOTS}/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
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
endfunction()
