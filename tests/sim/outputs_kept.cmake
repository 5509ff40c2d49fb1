# korin-sim keeps the user's files: an output that is the scenario or another output is
# refused and the scenario stays as it was; a run that cannot drive leaves the old trace
# untouched; a drive that ends replaces it and keeps the beacon log, leaving nothing else.
#   -DPROGRAM=... -DSCENARIO=... -DPLUGIN=... -DWORK=folder [-DEMULATOR=wine -DPREFIX=Z:]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sub)
configure_file(${SCENARIO} ${WORK}/drive.toml COPYONLY)
file(SHA256 ${WORK}/drive.toml scenario_before)

include(${CMAKE_CURRENT_LIST_DIR}/korin_sim_call.cmake)

function(expect_files)
  file(GLOB present RELATIVE ${WORK} ${WORK}/* ${WORK}/.*)
  list(SORT present)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT "${present}" STREQUAL "${expected}")
    message(FATAL_ERROR "files in ${WORK}: ${present}, expected ${expected}")
  endif()
endfunction()

korin_sim_expect(2 "refusing to write the trace .*: it is the scenario" run
          ${PREFIX}${WORK}/drive.toml --plugin ${PLUGIN} --trace ${PREFIX}${WORK}/sub/../drive.toml)
file(SHA256 ${WORK}/drive.toml scenario_after)
if(NOT scenario_before STREQUAL scenario_after)
  message(FATAL_ERROR "the scenario was changed")
endif()

korin_sim_expect(2 "refusing to write the beacon log .*: it is also the trace" run
          ${PREFIX}${WORK}/drive.toml --plugin ${PLUGIN} --trace ${PREFIX}${WORK}/t.csv --log ${PREFIX}${WORK}/./t.csv)

file(WRITE ${WORK}/trace.csv "old trace\n")
korin_sim_expect(2 "no plug-in at" run ${PREFIX}${WORK}/drive.toml --plugin ${PREFIX}${WORK}/no_plugin.so
          --trace ${PREFIX}${WORK}/trace.csv)
file(READ ${WORK}/trace.csv trace)
if(NOT trace STREQUAL "old trace\n")
  message(FATAL_ERROR "a run that could not drive changed the old trace")
endif()
expect_files(drive.toml sub trace.csv)

korin_sim_expect(0 "expectations met" run ${PREFIX}${WORK}/drive.toml --plugin ${PLUGIN} --quiet
          --trace ${PREFIX}${WORK}/trace.csv --plot ${PREFIX}${WORK}/plot.svg --log ${PREFIX}${WORK}/beacons.log)
file(READ ${WORK}/trace.csv trace LIMIT 8)
if(NOT trace MATCHES "^time_ms,")
  message(FATAL_ERROR "the trace was not replaced: ${trace}")
endif()
expect_files(beacons.log drive.toml sub trace.csv plot.svg)
file(READ ${WORK}/beacons.log log)
if(NOT log MATCHES "ats_p2::do_passed_beacon")
  message(FATAL_ERROR "the beacon log was not kept: ${log}")
endif()
file(REMOVE_RECURSE ${WORK})
