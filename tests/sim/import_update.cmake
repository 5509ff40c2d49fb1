# The route author's workflow: import a log, put their own expectation and train in, drive
# the route again and import once more. A plain import keeps the file (status 2); --update
# renews the route and keeps the author's tables; --force replaces the file.
#   -DPROGRAM=korin-sim -DPLUGIN=... -DLOG=file -DWORK=folder [-DPATH_PREFIX=Z:] [-DEMULATOR=wine]
include(${CMAKE_CURRENT_LIST_DIR}/korin_sim_call.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(route "${WORK}/route.toml")
korin_sim_output(0 out import ${PATH_PREFIX}${LOG} --run 1 --out ${PATH_PREFIX}${route})

# The author's edits: a heavier train and an expectation of their own.
file(READ "${route}" text)
string(REPLACE "emergency_deceleration_kmh_s = 4.5" "emergency_deceleration_kmh_s = 4.25" text "${text}")
string(APPEND text "\n[[expect]]\nlabel = \"the author's own check\"\nkind = \"no_emergency_brake\"\n")
file(WRITE "${route}" "${text}")

korin_sim_output(2 out import ${PATH_PREFIX}${LOG} --run 2 --out ${PATH_PREFIX}${route})
if(NOT out MATCHES "exists and is kept: give a new --out, --update .* or --force")
  message(FATAL_ERROR "no word of the file kept:\n${out}")
endif()
file(READ "${route}" kept)
if(NOT kept STREQUAL text)
  message(FATAL_ERROR "a plain import changed the existing file")
endif()

# Renewed from run 2: its beacons, the author's train and expectation, the train's start moved.
korin_sim_output(0 out import ${PATH_PREFIX}${LOG} --run 2 --update --out ${PATH_PREFIX}${route})
file(READ "${route}" updated)
foreach(wanted "run 2 of 2" "emergency_deceleration_kmh_s = 4.25" "label = \"the author's own check\""
               "start_m = 300\n")
  string(FIND "${updated}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--update lost \"${wanted}\":\n${updated}")
  endif()
endforeach()
korin_sim_output("0;1" out run ${PATH_PREFIX}${route} --plugin ${PLUGIN})
if(NOT out MATCHES "the author's own check.*of 1 expectations met")
  message(FATAL_ERROR "the author's expectation was not checked:\n${out}")
endif()

# A file the import did not write has no part to renew.
file(WRITE "${WORK}/own.toml" "name = \"mine\"\nduration_s = 10\n")
korin_sim_output(2 out import ${PATH_PREFIX}${LOG} --update --out ${PATH_PREFIX}${WORK}/own.toml)
if(NOT out MATCHES "own.toml has no part imported from a beacon log")
  message(FATAL_ERROR "no word of the missing imported part:\n${out}")
endif()

korin_sim_output(0 out import ${PATH_PREFIX}${LOG} --run 2 --force --out ${PATH_PREFIX}${route})
file(READ "${route}" replaced)
string(FIND "${replaced}" "the author's own check" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "--force kept the old file")
endif()
