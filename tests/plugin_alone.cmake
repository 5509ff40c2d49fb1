# The plug-in configures and builds with none of korin-sim's packages: no toml++, no CLI11,
# no node_modules. korin-sim is left out, and says so. Built as one unit with no debug
# information: it is a check that it builds, not a build to run.
#   cmake -DSOURCE=... -DWORK=... -P plugin_alone.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/no_node_modules)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Debug
                        -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DCMAKE_UNITY_BUILD=ON
                        -DBUILD_TESTING=OFF -DKORIN_NODE_MODULES=${WORK}/no_node_modules
                        -DCMAKE_DISABLE_FIND_PACKAGE_tomlplusplus=ON -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the plug-in alone does not configure:\n${out}")
endif()
if(NOT out MATCHES "korin-sim is left out, as toml\\+\\+, CLI11, the report's chart library")
  message(FATAL_ERROR "no word that korin-sim is left out, and why:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target korin --parallel 2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the plug-in alone does not build:\n${out}")
endif()
file(GLOB built ${WORK}/build/korin.so ${WORK}/build/korin.dll)
if(NOT built)
  message(FATAL_ERROR "the plug-in alone built no korin.so:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "the plug-in builds alone, without toml++, CLI11 or node_modules")
