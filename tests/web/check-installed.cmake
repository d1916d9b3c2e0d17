# Installs the build tree into a temporary prefix and checks that the page
# is there, as it was built: share/tavlock/web/index.html.
#   cmake -DBUILD_DIR=... -DPAGE=... -P check-installed.cmake
set(prefix ${BUILD_DIR}/web-install-check)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(installed ${prefix}/share/tavlock/web/index.html)
if(NOT EXISTS ${installed})
  message(FATAL_ERROR "the page is not installed at share/tavlock/web/index.html")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PAGE} ${installed} RESULT_VARIABLE differs)
file(REMOVE_RECURSE ${prefix})
if(differs)
  message(FATAL_ERROR "the installed page differs from the built one")
endif()
