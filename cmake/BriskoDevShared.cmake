# The development form of the build (preset "dev", -DBRISKO_DEV_SHARED=ON): the project's static
# libraries are built as shared libraries, so that an edit in one relinks that library instead of
# every program that links it. Included before the module folders when the option is on; the
# default build never reads this file.
#
# Left static:
# - libraries made of another target's objects (ulvo_capi_static, celdra_static...): static
#   twins of an SDK library that let the tests reach its hidden classes; their objects are compiled
#   with hidden symbols once, for the SDK;
# - BRISKO_DEV_KEEP_STATIC: libraries that each library links a private copy of, with hidden
#   symbols (a shared one would merge those copies and export nothing).
include_guard(GLOBAL)

set(BRISKO_DEV_KEEP_STATIC webcam_osutils webcam_xmltag)

# _add_library names the definition in force before this one: were add_library overridden already,
# it would name that override, and a second override of ours would call itself.
if(COMMAND _add_library)
  message(FATAL_ERROR "add_library is overridden already; ${CMAKE_CURRENT_LIST_FILE} needs the built-in one")
endif()
# Only non-imported STATIC libraries change: imported targets of find_package() and pkg-config,
# OBJECT, INTERFACE, ALIAS and MODULE libraries pass through unchanged.
function(add_library name)
  if(ARGV1 STREQUAL "STATIC" AND NOT "IMPORTED" IN_LIST ARGN AND NOT "${ARGN}" MATCHES "TARGET_OBJECTS"
     AND NOT name IN_LIST BRISKO_DEV_KEEP_STATIC)
    set(args ${ARGN})
    list(REMOVE_AT args 0)
    _add_library(${name} SHARED ${args})
    set_property(GLOBAL APPEND PROPERTY BRISKO_DEV_SHARED_LIBRARIES ${name})
  else()
    _add_library(${name} ${ARGN})
  endif()
endfunction()

# brisko_dev_shared_check(): called once every target exists. A library made shared here finds the
# libraries it loads in the build's library folder, and must not hide its symbols: such a library
# belongs in BRISKO_DEV_KEEP_STATIC.
function(brisko_dev_shared_check)
  get_property(libraries GLOBAL PROPERTY BRISKO_DEV_SHARED_LIBRARIES)
  foreach(t IN LISTS libraries)
    # A library loaded by bare name is looked up through the run path of the code that loads it,
    # which the program held when it linked that code in.
    set_property(TARGET ${t} APPEND PROPERTY BUILD_RPATH ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
      message(FATAL_ERROR "${t} hides its symbols: add it to BRISKO_DEV_KEEP_STATIC in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
  endforeach()
  list(LENGTH libraries count)
  message(STATUS "Development build: ${count} static libraries built shared")
endfunction()

# brisko_dev_install_rules(): in place of brisko_install_rules(). The programs and SDK libraries of
# this build need the project's shared libraries beside them, which the default build links in:
# install from the default build.
function(brisko_dev_install_rules)
  install(CODE "message(FATAL_ERROR \"The development build (BRISKO_DEV_SHARED) does not install: install from the default build.\")")
endfunction()
