# tintalo_add_fuzzer(NAME LIBRARY [SEED ...]): the fuzzer tintalo-fuzz-NAME
# from NAME_fuzzer.cpp against LIBRARY. It is built only in the clang sanitizer
# build; the ordinary native build registers its timed run, fuzz_NAME, after
# the sanitizer build has been made. Each SEED file joins the generated seeds.
include_guard(GLOBAL)

set(TINTALO_FUZZ_SECONDS 60 CACHE STRING "How long each fuzzer runs in the tests")

function(tintalo_add_fuzzer name library)
  if(TINTALO_SANITIZE_BUILD)
    add_executable(tintalo-fuzz-${name} ${name}_fuzzer.cpp)
    target_link_libraries(tintalo-fuzz-${name} PRIVATE ${library})
    target_link_options(tintalo-fuzz-${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_test(NAME fuzz_${name}
      COMMAND bash "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_fuzzer.sh"
              "${TINTALO_ASAN_DIR}/bin/tintalo-fuzz-${name}" $<TARGET_FILE:tintalo-fuzz-seeds>
              ${name}
              "${TINTALO_OUT}/fuzz/${name}" ${TINTALO_FUZZ_SECONDS} ${ARGN})
    set_tests_properties(fuzz_${name} PROPERTIES
      LABELS fuzz FIXTURES_REQUIRED sanitize_build PROCESSORS 1 TIMEOUT 600)
  endif()
endfunction()
