# Compares the C-linkage names the library exports with the golden list: none missing, none
# stray. Variables: NM, LIBRARY, NAMES.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ReadExports.cmake)
brisko_read_exports(${NM} ${LIBRARY} FALSE names)
set(exported "")
foreach(name IN LISTS names)
  # C++ names are mangled (_Z...), C names are plain. Names that a sanitizer build adds
  # (__odr_asan..., __asan...) are not the library's own.
  if(NOT name MATCHES "^_Z" AND NOT name MATCHES "^__(odr_asan|asan|ubsan|tsan|sanitizer)")
    list(APPEND exported "${name}")
  endif()
endforeach()
file(STRINGS ${NAMES} golden)
list(SORT exported)
list(SORT golden)
set(missing ${golden})
list(REMOVE_ITEM missing ${exported})
set(stray ${exported})
list(REMOVE_ITEM stray ${golden})
if(missing OR stray)
  message(FATAL_ERROR "missing: ${missing}\nstray: ${stray}")
endif()
list(LENGTH golden count)
message(STATUS "${count} C exports as listed")
