# Cuts the assembled firmware (origin A000h) into its 8 KB ROM images, after checking that no
# part has grown into the next, and puts them into the program folder's roms folder.
#   cmake -DOBJECT=newbrain.bin -DSYMBOLS=newbrain.gsym -DIMAGES=dir -DROMS=dir -DDD=dd -P MakeRoms.cmake

# The limit of each part, from the labels the source makes GLOBAL.
set(LIMITS ABEND=49152 CDEND=57344 E1END=57696 E2END=58080 EFEND=65536)
file(STRINGS ${SYMBOLS} symbols)
foreach(limit ${LIMITS})
  string(REPLACE "=" ";" pair ${limit})
  list(GET pair 0 name)
  list(GET pair 1 most)
  set(value "")
  foreach(line ${symbols})
    if(line MATCHES "^${name}=(-?[0-9]+)$")
      set(value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(value STREQUAL "" OR value LESS 0)
    message(FATAL_ERROR "firmware: ${name} is missing from ${SYMBOLS}")
  endif()
  if(value GREATER most)
    math(EXPR over "${value} - ${most}")
    message(FATAL_ERROR "firmware: the code before ${name} is ${over} bytes too long")
  endif()
endforeach()

file(MAKE_DIRECTORY ${IMAGES})
# Image name and its 8 KB page in the object (which starts at A000h).
foreach(image Aben191.rom=0 ZRT20AB.rom=0 cd.rom=1 ef1x.rom=2)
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
  execute_process(COMMAND ${CMAKE_COMMAND} -DIMAGE=${IMAGES}/${name} -DROMS=${ROMS}
                  -DRECORDS=${IMAGES}/placed -P ${CMAKE_CURRENT_LIST_DIR}/InstallRom.cmake
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "firmware: cannot place ${name} in ${ROMS}")
  endif()
endforeach()
