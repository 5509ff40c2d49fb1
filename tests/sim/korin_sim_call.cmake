# korin-sim called from a test script, under EMULATOR (wine) when it is given; PROGRAM is
# korin-sim. Included by the scripts that call it.
#   korin_sim_expect(STATUS REGEX ARG...)      tells the call and what korin-sim said; fails
#                                               unless it exits STATUS and its output matches
#   korin_sim_output(STATUSES OUT_VAR ARG...)  fails unless the exit status is one of the
#                                               list STATUSES; OUT_VAR: its output and errors
#   korin_sim_judge(STATUS REGEX STATUS_GOT OUTPUT ARG...)  korin_sim_expect's verdict on a
#                                               call the script made its own way
cmake_minimum_required(VERSION 3.20)

function(korin_sim_expect expected_status expected_output)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  korin_sim_judge("${expected_status}" "${expected_output}" "${status}" "${out}${err}" ${ARGN})
endfunction()

function(korin_sim_judge expected_status expected_output status output)
  message("korin-sim ${ARGN}\n${output}")
  if(NOT "${status}" STREQUAL "${expected_status}")
    message(FATAL_ERROR "exit status ${status}, expected ${expected_status}")
  endif()
  if(NOT "${output}" MATCHES "${expected_output}")
    message(FATAL_ERROR "the output does not match: ${expected_output}")
  endif()
endfunction()

function(korin_sim_output expected_statuses out_var)
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT status IN_LIST expected_statuses)
    message(FATAL_ERROR "korin-sim ${ARGN}: exit status ${status}, expected one of ${expected_statuses}\n${out}${err}")
  endif()
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()
