# Puts the cab page together as one file: the page (sim/cab/cab.html) with the WebAssembly
# module's script (the module inside it, base64), the bundled scenarios and the sample
# unit_specification.cfg as files for the page's memory, each in a script block of its own.
#   cmake -DTEMPLATE=... -DMODULE=... -DSCENARIOS=<folder> -DSAMPLE=... -DOUTPUT=... -P cab_page.cmake
foreach(var TEMPLATE MODULE SCENARIOS SAMPLE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "cab_page.cmake needs -D${var}=...")
  endif()
endforeach()

function(raw_block out_var file name)
  file(READ "${file}" text)
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${file} holds \"</script\", which would end its block in the cab page")
  endif()
  set(${out_var} "<script type=\"text/plain\" data-file=\"${name}\">${text}</script>\n" PARENT_SCOPE)
endfunction()

set(files "")
file(GLOB scenario_files "${SCENARIOS}/*.toml")
list(SORT scenario_files)
foreach(f IN LISTS scenario_files)
  get_filename_component(name "${f}" NAME)
  raw_block(block "${f}" "/scenarios/${name}")
  string(APPEND files "${block}")
endforeach()
raw_block(block "${SAMPLE}" "/sim/unit_specification.cfg")
string(APPEND files "${block}")

file(READ "${MODULE}" module)
string(FIND "${module}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds \"</script\"")
endif()
file(READ "${TEMPLATE}" page)
string(REPLACE "<!-- korin: files -->" "${files}" page "${page}")
string(REPLACE "/* korin: module */" "${module}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
