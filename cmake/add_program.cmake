# add_program(NAME ROUTINES source...)
#
# One program of the project, from the folder that calls it:
#   NAME_routines  a library of the ROUTINES sources, so that tests, fuzzers and
#                  benchmarks can drive them; it sees the library's public
#                  headers only, and its own as "FOLDER/header.h"
#   NAME           the program: main.cpp over the routines and the host, with
#                  PROGRAM_VERSION defined, no .comment section, installed
#   its manual page docs/man/NAME.1, the version put in, built into man/ of
#   the build tree and installed
function(add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "" "ROUTINES")
  if(program_UNPARSED_ARGUMENTS OR NOT program_ROUTINES)
    message(FATAL_ERROR "add_program(${name} ROUTINES source...): ${program_UNPARSED_ARGUMENTS}")
  endif()

  # The project's root would show the library's inner folder too: the
  # routines' headers are reached through a folder of the build tree that
  # holds nothing but a link to the program's own folder.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(headers ${PROJECT_BINARY_DIR}/program_headers/${name})
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${headers}/${folder} SYMBOLIC)

  add_library(${name}_routines STATIC ${program_ROUTINES})
  target_include_directories(${name}_routines PUBLIC ${headers})
  target_link_libraries(${name}_routines PUBLIC conventions)

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_routines conventions_posix)
  target_compile_definitions(${name} PRIVATE PROGRAM_VERSION="${PROJECT_VERSION}")
  # The compiler's notes (.comment) are no part of a program that is shipped.
  if(CMAKE_OBJCOPY)
    add_custom_command(TARGET ${name} POST_BUILD
                       COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${name}>)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${name}.1 ${PROJECT_BINARY_DIR}/man/${name}.1 @ONLY)
  install_document(${name}_manual ${PROJECT_BINARY_DIR}/man/${name}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
