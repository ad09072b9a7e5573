# tintalo_sanitized_copy(NAME SANITIZE <list> [OPTIONS <flag>...]
#                        TARGETS <target>...)
# A static library NAME from the sources of the TARGETS, built with
# -fsanitize=<list> and OPTIONS, for a test that needs that code under a
# sanitizer the build as a whole does not use (objects built with one
# sanitizer cannot be linked with another). What links NAME is compiled and
# linked with the sanitizer too.
include_guard(GLOBAL)

function(tintalo_sanitized_copy name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SANITIZE" "OPTIONS;TARGETS")
  set(sources)
  foreach(target ${arg_TARGETS})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(list ${target} SOURCES)
    foreach(source ${list})
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${dir}/${source}")
      endif()
      list(APPEND sources "${source}")
    endforeach()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${name} PUBLIC -fsanitize=${arg_SANITIZE} ${arg_OPTIONS} -O1 -g)
  target_link_options(${name} PUBLIC -fsanitize=${arg_SANITIZE})
endfunction()
