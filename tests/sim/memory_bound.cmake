# korin-sim's memory does not grow with the drive: the built-in drive stretched to an
# hour (225000 frames), with its trace, plot and report written, stays within a bound that
# a drive kept whole in memory (about 68 MB for this hour) would break.
#   -DPEAK_MEMORY=... -DPROGRAM=... -DPLUGIN=... -DSCENARIO=default.toml -DWORK=folder -DMAX_MB=n
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SCENARIO} text)
string(REGEX REPLACE "\nduration_s = [0-9.]+" "\nduration_s = 3600" text "${text}")
file(WRITE ${WORK}/hour.toml "${text}")
execute_process(COMMAND ${PEAK_MEMORY} ${MAX_MB} ${PROGRAM} run ${WORK}/hour.toml --plugin ${PLUGIN} --quiet
                        --trace ${WORK}/hour.csv --plot ${WORK}/hour.svg --record ${WORK}/hour.krec
                        --report ${WORK}/hour.html
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
# The plug-in's recording of the hour stays within 10 MB.
file(SIZE ${WORK}/hour.krec recorded)
message("recording of the hour: ${recorded} bytes")
file(REMOVE_RECURSE ${WORK})
if(recorded GREATER 10000000)
  message(FATAL_ERROR "the recording of an hour takes ${recorded} bytes, more than 10 MB")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "over the bound of ${MAX_MB} MB, or the drive failed")
endif()
