# Two trains loaded one after the other by one library in a plain host: each recording
# replays identically, the second too, which starts with the ATS-P latches the first left.
#   -DABI_TESTS=korin_abi_tests -DPROGRAM=korin-sim -DPLUGIN=... -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env "KORIN_PLUGIN=${PLUGIN}" "KORIN_RECORDING_OUT=${WORK}"
                        ${ABI_TESTS} --gtest_filter=recording_in_place.*
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "recording two trains in place: ${out}${err}")
endif()
foreach(recording in_place in_place_second_train)
  execute_process(COMMAND ${PROGRAM} replay ${WORK}/${recording}.krec --plugin ${PLUGIN} --quiet
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "identical over [0-9]+ frames")
    message(FATAL_ERROR "${recording}: exit ${status}\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
