# cmake -P script, run by the native build before it builds an e2e test: the
# exes the tests run come from the cross build, so a change to the program
# is built there first, as `make` builds it: the pictures and sounds, the
# cross build, the release folder's copies of the two exes.
#   -DCROSS=<cross build folder> -DASSETS_TOOL=<tintalo-assets> -DASSETS=<folder> -DDIST=<folder>
if(NOT EXISTS "${CROSS}/CMakeCache.txt")
  # A fresh tree: `make` configures the cross build after the native one.
  message(STATUS "e2e: no cross build in ${CROSS} yet; `make` sets it up")
  return()
endif()
execute_process(COMMAND "${ASSETS_TOOL}" "${ASSETS}" "${DIST}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "e2e: making the pictures and sounds into ${ASSETS} failed (${code})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${CROSS}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "e2e: the cross build in ${CROSS} failed (${code})")
endif()
foreach(exe tintalo14.exe tintalo-pages.exe)
  file(COPY_FILE "${CROSS}/bin/${exe}" "${DIST}/${exe}" ONLY_IF_DIFFERENT)
endforeach()
