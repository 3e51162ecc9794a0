# Run by CPack on the staged tree before it becomes the Debian package: adds what only the package
# carries (the changelog, lintian's overrides) and strips the program and its window module as Debian strips its own,
# without the compiler's notes.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packaging: ${ARGN} failed (${result})")
  endif()
endfunction()

set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc} ${root}/share/lintian/overrides)
execute_process(COMMAND gzip -9 -n -c ${CPACK_QUILTWORKS_CHANGELOG}
                OUTPUT_FILE ${doc}/changelog.gz RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packaging: gzip failed on ${CPACK_QUILTWORKS_CHANGELOG}")
endif()
file(COPY_FILE ${CPACK_QUILTWORKS_LINTIAN_OVERRIDES}
     ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME})
run(${CPACK_QUILTWORKS_STRIP} --remove-section=.comment --remove-section=.note --strip-unneeded
    ${root}/bin/quiltworks ${root}/lib/quiltworks/frontends/quiltworks-window.so)
