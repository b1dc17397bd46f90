# InstallRom.cmake places the firmware's image where no file of its name is, replaces its own
# earlier image, and leaves any other file alone.
file(REMOVE_RECURSE ${WORK})
set(roms ${WORK}/roms)
set(records ${WORK}/records)
file(MAKE_DIRECTORY ${roms})

function(place content)
  file(WRITE ${WORK}/new/cd.rom "${content}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DIMAGE=${WORK}/new/cd.rom -DROMS=${roms} -DRECORDS=${records}
                  -P ${INSTALL_SCRIPT} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "InstallRom.cmake failed")
  endif()
endfunction()

function(expect content why)
  file(READ ${roms}/cd.rom have)
  if(NOT have STREQUAL content)
    message(FATAL_ERROR "${why}: roms/cd.rom holds '${have}', not '${content}'")
  endif()
endfunction()

place("firmware 1")
expect("firmware 1" "an empty roms folder gets the image")
place("firmware 2")
expect("firmware 2" "the firmware's own earlier image is replaced")
file(WRITE ${roms}/cd.rom "the user's ROM")
place("firmware 3")
expect("the user's ROM" "a user's image stays")
file(REMOVE ${roms}/cd.rom)
place("firmware 4")
expect("firmware 4" "a deleted image comes back")
