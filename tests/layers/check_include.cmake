# cmake -DCOMPILER=... -DSOURCE=... -DHEADER=... -DINCLUDES=dir|dir... -DEXPECT=compiles|fails -P check_include.cmake
# Compiles the one-include source with the includer's include roots and
# checks that it compiles, or that it fails for want of the header and for
# nothing else.
string(REPLACE "|" ";" directories "${INCLUDES}")
set(flags)
foreach(directory IN LISTS directories)
  list(APPEND flags -I${directory})
endforeach()
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${SOURCE}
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
