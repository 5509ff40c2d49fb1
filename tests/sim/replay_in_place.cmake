# Recordings made in place by a plain host replay identically: two trains loaded one after
# the other by one library (the second starts with the ATS-P latches the first left), a host
# that delivers another unit specification later with a clock that passes midnight, and one
# that drives without SetVehicleSpec; and one that a later unit specification's general error ended.
#   -DABI_TESTS=korin_abi_tests -DPROGRAM=korin-sim -DPLUGIN=... -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env "KORIN_PLUGIN=${PLUGIN}" "KORIN_RECORDING_OUT=${WORK}"
                        ${ABI_TESTS} --gtest_filter=recording_in_place.*
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "recording two trains in place: ${out}${err}")
endif()
foreach(recording in_place in_place_second_train in_place_unit_changed in_place_no_vehicle_spec)
  execute_process(COMMAND ${PROGRAM} replay ${WORK}/${recording}.krec --plugin ${PLUGIN} --quiet
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "identical over [0-9]+ frames, [0-9]+[.][0-9] minutes")
    message(FATAL_ERROR "${recording}: exit ${status}\n${out}${err}")
  endif()
endforeach()
# The host a later unit specification's general error ended: replayed up to there, and said.
execute_process(COMMAND ${PROGRAM} replay ${WORK}/in_place_general_error.krec --plugin ${PLUGIN} --quiet
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "general error.*identical over 50 frames")
  message(FATAL_ERROR "in_place_general_error: exit ${status}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
