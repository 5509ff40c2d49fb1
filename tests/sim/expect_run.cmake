# Runs a program and checks its exit status and output, for the command-line tests of
# korin-sim: -DPROGRAM=... -DARGS=a|b|c -DEXIT=n -DOUTPUT=regex [-DEMULATOR=wine]
string(REPLACE "|" ";" args "${ARGS}")
include(${CMAKE_CURRENT_LIST_DIR}/korin_sim_call.cmake)
korin_sim_expect("${EXIT}" "${OUTPUT}" ${args})
