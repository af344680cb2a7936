# cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -DEXPECT=compiles|fails -P check_include.cmake
# Builds the one-include target and checks that it compiles, or that it fails
# for want of the header and for nothing else.
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECT STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "including ${HEADER} should compile:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "including ${HEADER} compiled, but the layer must not see it")
endif()
string(REPLACE "." "\\." headerPattern "${HEADER}")
if(NOT output MATCHES "${headerPattern}'?:? ?(: No such file or directory|file not found)")
  message(FATAL_ERROR "including ${HEADER} failed, but not for want of the header:\n${output}")
endif()
message(STATUS "${HEADER} is fenced off, as it should be")
