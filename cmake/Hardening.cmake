# The hardening Debian builds its programs with: checked string and memory functions (where the
# optimiser runs, which they need), a stack protector, and every symbol bound at start-up so the
# relocation table can be made read-only. Not for the fuzz builds, whose sanitizers check more.
if(NOT EMSCRIPTEN AND NOT QUILTWORKS_FUZZ)
  add_compile_options(-fstack-protector-strong
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
