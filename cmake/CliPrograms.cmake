# The suite's command line programs. Registering one is a single line beside
# its add_executable (the target's name is the program's name):
#
#   nb_cli_program(<target> [NOT_INSTALLED] [INSTALL_NAME <name>])
#
# NOT_INSTALLED: a program that stays in the build tree (its manual page too).
# INSTALL_NAME: the program is installed under another name (its manual page
# too, written by the program called by that name).
# The program parses its arguments with nb::cli::TProgram (emulator/cli). After
# every link it writes its manual page build/man/<target>.1 from its own option
# declarations, the page is installed into share/man/man1, and the command line
# test (tests/cli) runs the program with --help, --version and a wrong option.
include(GNUInstallDirs)
set(NB_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${NB_MAN_DIR})
# The test's table: one line per program, "name<TAB>program<TAB>manual page".
set(NB_CLI_TABLE ${CMAKE_BINARY_DIR}/cli-programs.txt)

function(nb_cli_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NOT_INSTALLED" "INSTALL_NAME" "")
  set(page ${NB_MAN_DIR}/${target}.1)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${target} --man-page ${page}
    COMMENT "Writing the manual page ${target}.1"
    VERBATIM)
  if(arg_INSTALL_NAME)
    # The program named as installed (a link to the build's program) writes the installed page.
    set(named ${CMAKE_CURRENT_BINARY_DIR}/installed-name/${arg_INSTALL_NAME})
    set(installed_page ${NB_MAN_DIR}/installed/${arg_INSTALL_NAME}.1)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/installed-name ${NB_MAN_DIR}/installed
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${target}> ${named}
      COMMAND ${named} --man-page ${installed_page}
      COMMENT "Writing the manual page ${arg_INSTALL_NAME}.1"
      VERBATIM)
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${arg_INSTALL_NAME})
    install(FILES ${installed_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  elseif(NOT arg_NOT_INSTALLED)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  set_property(GLOBAL APPEND PROPERTY NB_CLI_PROGRAMS ${target})
endfunction()

# Runs once every directory is read, so programs declared anywhere join the table.
function(nb_cli_write_table)
  get_property(programs GLOBAL PROPERTY NB_CLI_PROGRAMS)
  set(table "")
  foreach(program IN LISTS programs)
    string(APPEND table "${program}\t$<TARGET_FILE:${program}>\t${NB_MAN_DIR}/${program}.1\n")
  endforeach()
  file(GENERATE OUTPUT ${NB_CLI_TABLE} CONTENT "${table}")
  if(TARGET cli_tests)
    add_dependencies(cli_tests ${programs})
  endif()
endfunction()
cmake_language(DEFER CALL nb_cli_write_table)
