# cmake -DFOLDERS=dir|dir... -P check_relative_includes.cmake
# The fence is the include roots each library is given; a quoted include
# that climbs out of its own folder ("../") or names an absolute path is
# found beside the including file instead, past every fence. None may.
string(REPLACE "|" ";" folders "${FOLDERS}")
set(offenders)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(/|[^\"]*\\.\\./)")
    foreach(line IN LISTS lines)
      list(APPEND offenders "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "includes that go round the layer fence:\n${text}")
endif()
message(STATUS "every quoted include is found through the include roots")
