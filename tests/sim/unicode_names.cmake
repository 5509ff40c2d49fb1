# korin-sim with the names a Japanese user has (its messages in English, whatever the code
# page): a scenario, a unit specification, the
# plug-in and every output named in Japanese, and the temporary folder (where the plug-in's
# private copy goes) under a Japanese user name. Each file must be found, and each output
# made, under exactly its own name.
#   -DPROGRAM=... -DSCENARIO=... -DCONFIG=... -DPLUGIN=... -DWORK=folder [-DEMULATOR=wine -DPREFIX=Z:]
file(REMOVE_RECURSE ${WORK})
set(folder "${WORK}/路線🚃")
file(MAKE_DIRECTORY "${folder}/日本語" "${WORK}/Users/田中/AppData/Local/Temp")
configure_file(${SCENARIO} "${folder}/路線.toml" COPYONLY)
configure_file(${CONFIG} "${folder}/設定.cfg" COPYONLY)
configure_file(${PLUGIN} "${folder}/日本語/korin.dll" COPYONLY)
set(temporary "${WORK}/Users/田中/AppData/Local/Temp")

include(${CMAKE_CURRENT_LIST_DIR}/korin_sim_call.cmake)
function(korin_sim expected_output)
  if(EMULATOR)
    # Wine's programs take their temporary folder from the registry unless a parent sets it.
    string(REPLACE "/" "\\" program "Z:${PROGRAM}")
    string(REPLACE "/" "\\" windows_temporary "Z:${temporary}")
    string(REPLACE ";" " " arguments "${ARGN}")
    execute_process(COMMAND ${EMULATOR} cmd /c "set TMP=${windows_temporary}&& set TEMP=${windows_temporary}&& ${program} ${arguments}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${temporary}" ${PROGRAM} ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  korin_sim_judge(0 "${expected_output}" "${status}" "${out}${err}" ${ARGN})
endfunction()

set(in "${PREFIX}${folder}")
korin_sim("plug-in: [^\n]*日本語.korin.dll .*6 of 6 expectations met"
          run --lang en "${in}/路線.toml" --plugin "${in}/日本語/korin.dll"
          --trace "${in}/軌跡.csv" --plot "${in}/図.svg" --report "${in}/報告.html" --log "${in}/記録.txt")
file(GLOB made RELATIVE "${folder}" "${folder}/*")
list(SORT made)
if(NOT "${made}" STREQUAL "図.svg;報告.html;日本語;記録.txt;設定.cfg;路線.toml;軌跡.csv")
  message(FATAL_ERROR "files made: ${made}")
endif()
file(READ "${folder}/記録.txt" log)
if(NOT log MATCHES "module unloaded")
  message(FATAL_ERROR "the beacon log was not kept: ${log}")
endif()
file(GLOB left "${temporary}/*")
if(left)
  message(FATAL_ERROR "left in the temporary folder: ${left}")
endif()

korin_sim("設定.cfg: the plug-in accepts this file" check --lang en "${in}/設定.cfg")
