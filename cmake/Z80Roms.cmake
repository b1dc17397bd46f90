# nb_z80_roms(TARGET OUT_DIR SOURCE...): assembles each Z80 source with
# Debian's pasmo (an assembler independent of ours) into OUT_DIR/<name>.bin;
# the custom target TARGET builds them all.
find_program(PASMO pasmo REQUIRED)

function(nb_z80_roms target out_dir)
  set(outputs)
  foreach(source ${ARGN})
    get_filename_component(name ${source} NAME_WE)
    add_custom_command(
      OUTPUT ${out_dir}/${name}.bin
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${PASMO} ${source} ${out_dir}/${name}.bin
      DEPENDS ${source}
      COMMENT "Assembling Z80 program ${name}")
    list(APPEND outputs ${out_dir}/${name}.bin)
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()
