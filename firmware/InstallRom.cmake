# Puts one firmware image into a roms folder without ever replacing a user's file:
#   cmake -DIMAGE=file [-DNAME=name] -DROMS=dir -DRECORDS=dir -P InstallRom.cmake
# NAME is the name in ROMS, the image's own name when not given.
# RECORDS keeps a copy of every image this script placed. A file of the image's name in ROMS
# is replaced only when it is such a copy (our own earlier image); any other file there is
# the user's own ROM image and stays.
if(DEFINED NAME)
  set(name ${NAME})
else()
  get_filename_component(name ${IMAGE} NAME)
endif()
set(target ${ROMS}/${name})
set(record ${RECORDS}/${name})
if(EXISTS ${target})
  set(ours FALSE)
  if(EXISTS ${record})
    file(SHA256 ${target} have)
    file(SHA256 ${record} placed)
    if(have STREQUAL placed)
      set(ours TRUE)
    endif()
  endif()
  if(NOT ours)
    message(STATUS "${target} is not the firmware's: left as it is")
    return()
  endif()
endif()
file(MAKE_DIRECTORY ${ROMS} ${RECORDS})
file(COPY_FILE ${IMAGE} ${target}.new)
file(RENAME ${target}.new ${target})
file(COPY_FILE ${IMAGE} ${record})
