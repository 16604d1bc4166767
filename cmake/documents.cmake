# Documents that the package installs (manual pages, the changelog),
# compressed as Debian wants them; without gzip they are installed as they are.
find_program(GZIP_PROGRAM gzip)

# Installs `file`, a file of the build tree, in `destination`; the target
# `target` (built by default) makes the compressed copy.
function(install_document target file destination)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${file}.gz COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${file} DEPENDS ${file})
    set(file ${file}.gz)
  endif()
  add_custom_target(${target} ALL DEPENDS ${file})
  install(FILES ${file} DESTINATION ${destination})
endfunction()
