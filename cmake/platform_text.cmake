# The platform's text floor (UTF-8, paths as text, numbers as text), in one list for the
# main build and the projects of their own that compile platform files (fuzz, soak):
# a file added here reaches all three.
#   korin_platform_text_sources(VARIABLE ROOT): VARIABLE gets the files under ROOT.
function(korin_platform_text_sources variable root)
  set(${variable} ${root}/src/platform/utf8.cpp ${root}/src/platform/path_text.cpp
      ${root}/src/platform/number_text.cpp PARENT_SCOPE)
endfunction()
