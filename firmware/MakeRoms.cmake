# Cuts the assembled firmware (origin 8000h) into its 8 KB ROM images, after checking that no
# part has grown into the next, and puts them into the program folder's roms folder.
#   cmake -DOBJECT=newbrain.bin -DSYMBOLS=newbrain.gsym -DEXPANSION=expansion.bin -DIMAGES=dir -DROMS=dir
#         -DDD=dd -P MakeRoms.cmake
# EXPANSION is the expansion module's three pages (origin 8000h), cut the same way.

# The limit of each part, from the labels the source makes GLOBAL.
include(${CMAKE_CURRENT_LIST_DIR}/CheckLimits.cmake)
check_limits(${SYMBOLS} CPCEND=39679 CPEND=39936 ABEND=49152 CDEND=57344 E1END=57696 E2END=58080 EFEND=65536)

file(MAKE_DIRECTORY ${IMAGES})
# Object, image name, its 8 KB page in the object (which starts at 8000h) and the name it is
# placed under when that has a "#" (which a build output may not have).
foreach(image "newbrain:cpmboot.rom:0:31#5#83.CPM" newbrain:Aben191.rom:1 newbrain:ZRT20AB.rom:1
        newbrain:cd.rom:2 newbrain:ef1x.rom:3 "expansion:expansion-pos.rom:0:16#8#83.POS"
        "expansion:expansion-mtv.rom:1:10#8#83.MTV" "expansion:expansion-aci.rom:2:19#8#83.ACI")
  string(REPLACE ":" ";" fields ${image})
  list(GET fields 0 object)
  list(GET fields 1 name)
  list(GET fields 2 page)
  set(placed ${name})
  list(LENGTH fields count)
  if(count GREATER 3)
    list(GET fields 3 placed)
  endif()
  set(input ${OBJECT})
  if(object STREQUAL "expansion")
    set(input ${EXPANSION})
  endif()
  execute_process(
    COMMAND ${DD} if=${input} of=${IMAGES}/${name}.new bs=8192 skip=${page} count=1 status=none
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "firmware: cannot cut ${name} from ${input}")
  endif()
  file(RENAME ${IMAGES}/${name}.new ${IMAGES}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -DIMAGE=${IMAGES}/${name} -DNAME=${placed} -DROMS=${ROMS}
                  -DRECORDS=${IMAGES}/placed -P ${CMAKE_CURRENT_LIST_DIR}/InstallRom.cmake
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "firmware: cannot place ${name} in ${ROMS}")
  endif()
endforeach()
