# Cuts the assembled firmware (origin 8000h) into its 8 KB ROM images, after checking that no
# part has grown into the next, and puts them into the program folder's roms folder.
#   cmake -DOBJECT=newbrain.bin -DSYMBOLS=newbrain.gsym -DIMAGES=dir -DROMS=dir -DDD=dd -P MakeRoms.cmake

# The limit of each part, from the labels the source makes GLOBAL.
include(${CMAKE_CURRENT_LIST_DIR}/CheckLimits.cmake)
check_limits(${SYMBOLS} CPEND=39936 ABEND=49152 CDEND=57344 E1END=57696 E2END=58080 EFEND=65536)

file(MAKE_DIRECTORY ${IMAGES})
# Image name and its 8 KB page in the object (which starts at 8000h). The disk boot page is built
# as cpmboot.rom (a build output may not have a "#" in its name) and placed under the name the
# disk configuration loads.
foreach(image cpmboot.rom=0 Aben191.rom=1 ZRT20AB.rom=1 cd.rom=2 ef1x.rom=3)
  string(REPLACE "=" ";" pair ${image})
  list(GET pair 0 name)
  list(GET pair 1 page)
  execute_process(
    COMMAND ${DD} if=${OBJECT} of=${IMAGES}/${name}.new bs=8192 skip=${page} count=1 status=none
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "firmware: cannot cut ${name} from ${OBJECT}")
  endif()
  file(RENAME ${IMAGES}/${name}.new ${IMAGES}/${name})
  set(placed ${name})
  if(name STREQUAL "cpmboot.rom")
    set(placed "31#5#83.CPM")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DIMAGE=${IMAGES}/${name} -DNAME=${placed} -DROMS=${ROMS}
                  -DRECORDS=${IMAGES}/placed -P ${CMAKE_CURRENT_LIST_DIR}/InstallRom.cmake
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "firmware: cannot place ${name} in ${ROMS}")
  endif()
endforeach()
