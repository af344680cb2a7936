# cmake -DSOURCE_DIR=... -DSCRATCH=... -DCOMPILER=... -DGENERATOR=... -P configure_without_boost.cmake
# Configures the project as on a machine without Boost, into a scratch tree,
# and checks that configure passes, says in one line that zentrivo-web is
# not built and which package brings it, and registers the server's tests
# as tests that skip. Configure only: nothing is built.
# A tree of this run's own, so that two runs of the suite on one build tree
# do not configure into each other's.
string(RANDOM LENGTH 12 run)
set(SCRATCH ${SCRATCH}-${run})
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SCRATCH} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
          -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXISTS ${SCRATCH}/tests/web/CTestTestfile.cmake)
  file(READ ${SCRATCH}/tests/web/CTestTestfile.cmake tests)
endif()
file(REMOVE_RECURSE ${SCRATCH})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure without Boost failed:\n${output}")
endif()
string(REGEX MATCHALL "[^\n]*zentrivo-web[^\n]*" lines "${output}")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT lines MATCHES "zentrivo-web is not built" OR NOT lines MATCHES "libboost-dev")
  message(FATAL_ERROR "want one line saying zentrivo-web is not built and naming libboost-dev, got:\n${output}")
endif()
foreach(test web_tests web_bad_input web_browser web_load)
  if(NOT tests MATCHES "add_test\\(\\[=\\[${test}\\]=\\]" OR NOT tests MATCHES "SKIP_REGULAR_EXPRESSION")
    message(FATAL_ERROR "${test} is not registered as a test that skips:\n${tests}")
  endif()
endforeach()
message(STATUS "without Boost: ${lines}")
