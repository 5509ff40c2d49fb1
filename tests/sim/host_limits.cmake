# What check and run say of the host's own limits, in the user's own folders: a train's folder
# whose path, with \unit_specification.cfg, is one character beyond the host's buffer (the
# plug-in would end the host) or just within it, counted in characters, not bytes; and a
# unit specification far beyond a megabyte, which the plug-in reads as any other.
#   -DPROGRAM=... -DCONFIG=... -DWORK=folder [-DEMULATOR=wine -DPREFIX=Z:]
file(REMOVE_RECURSE ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/korin_sim_call.cmake)

# A train's folder "<WORK>/車両/E233系aaa…" whose path with \unit_specification.cfg takes
# `total` characters as the plug-in counts them (車, 両 and 系 one each, three bytes in UTF-8).
function(train_folder total into)
  string(LENGTH "${PREFIX}${WORK}/" ascii)
  math(EXPR filler "${total} - ${ascii} - 3 - 5 - 23")
  string(REPEAT "a" ${filler} tail)
  set(folder "${WORK}/車両/E233系${tail}")
  file(MAKE_DIRECTORY "${folder}")
  configure_file(${CONFIG} "${folder}/unit_specification.cfg" COPYONLY)
  file(WRITE "${folder}/drive.toml" "name = \"long folder\"\nduration_s = 1\n[train]\nunit_specification_file = \"unit_specification.cfg\"\n")
  set(${into} "${folder}" PARENT_SCOPE)
endfunction()

train_folder(260 over)
train_folder(259 within)
korin_sim_expect(1 "unit_specification.cfg: the plug-in would end the host process with \"occured general error..\":[\r\n]+  the folder's path with .unit_specification.cfg is 260 characters, more than the 259 the plug-in can open"
          check --lang en "${PREFIX}${over}/unit_specification.cfg")
korin_sim_expect(1 "フォルダーのパスに .unit_specification.cfg を加えると 260 文字になり、プラグインが開ける 259 文字"
          check --lang ja "${PREFIX}${over}/unit_specification.cfg")
korin_sim_expect(0 "unit_specification.cfg: the plug-in accepts this file"
          check --lang en "${PREFIX}${within}/unit_specification.cfg")
# run drives with korin-sim's copy, and says what the host would do from that folder.
korin_sim_expect(0 "warning: in the host, from this folder, the plug-in would end the host process [^\r\n]*: the folder's path with .unit_specification.cfg is 260 characters"
          run --lang en "${PREFIX}${over}/drive.toml" --quiet)
korin_sim_expect(0 "^long folder: 0 of 0 expectations met[\r\n]*$" run --lang en "${PREFIX}${within}/drive.toml" --quiet)

# 4.1 MB of notes: the plug-in reads the file, so check reads it too.
file(READ ${CONFIG} config)
string(REPEAT "注意: 作成 山田 ------------------------------------------------------------\n" 50000 notes)
file(WRITE "${WORK}/large.cfg" "${config}${notes}")
file(SIZE "${WORK}/large.cfg" size)
if(size LESS 4100000)
  message(FATAL_ERROR "large.cfg is only ${size} bytes")
endif()
korin_sim_expect(0 "large.cfg: the plug-in accepts this file" check --lang en "${PREFIX}${WORK}/large.cfg")
