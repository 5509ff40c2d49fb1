# Every bundled drive runs as the release archive ships it: the scenarios folder copied
# alone into a folder with a Japanese name, with nothing of the source tree beside it.
#   -DPROGRAM=... -DPLUGIN=... -DSCENARIOS=folder -DWORK=folder
file(REMOVE_RECURSE ${WORK})
set(folder "${WORK}/田中の車両 korin/scenarios")
file(MAKE_DIRECTORY "${folder}")
file(GLOB drives "${SCENARIOS}/*.toml")
file(COPY ${drives} DESTINATION "${folder}")
foreach(drive ${drives})
  get_filename_component(name ${drive} NAME)
  execute_process(COMMAND ${PROGRAM} run --lang en "scenarios/${name}" --plugin ${PLUGIN} --quiet
                  WORKING_DIRECTORY "${folder}/.." RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT "${status}" STREQUAL "0")
    message(FATAL_ERROR "scenarios/${name}: exit status ${status}\n${out}${err}")
  endif()
endforeach()
list(LENGTH drives count)
message("${count} bundled drives run from a folder of their own")
