# Import reads a log of any length in one pass and bounded memory: a 100 MB log of 878,167
# beacons, a route far longer than a day's drive, is imported in seconds within a bound that
# a log held whole (or a run kept whole) would break; what a day's drive cannot reach is left
# out with a note and status 1. ctest's timeout catches an import that grows with the square.
#   -DGENERATOR=... -DPEAK_MEMORY=... -DPROGRAM=korin-sim -DWORK=folder -DMAX_MB=n
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GENERATOR} 878167 25 ${WORK}/long.log RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the long log")
endif()
execute_process(COMMAND ${PEAK_MEMORY} ${MAX_MB} --status 1 ${PROGRAM} import ${WORK}/long.log --out ${WORK}/long.toml
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
file(SIZE ${WORK}/long.toml written)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "over the bound of ${MAX_MB} MB, or not the status of a route cut short")
endif()
if(NOT err MATCHES "further than the longest drive \\(86400 s\\) reaches")
  message(FATAL_ERROR "no note that the route is longer than a day's drive")
endif()
if(written GREATER 8000000)
  message(FATAL_ERROR "the scenario holds more than a day's drive: ${written} bytes")
endif()
