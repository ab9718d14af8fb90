# The development form of the build (preset "dev", -DBUILD_SHARED_LIBS=ON): the project's libraries
# that do not say STATIC are built shared, so that an edit in one relinks that library instead of
# every program that links it. Included when BUILD_SHARED_LIBS is on; the default build never reads
# this file.
#
# Libraries that say STATIC stay static in every build:
# - libraries made of another target's objects (ulvo_capi_static, celdra_static...): static
#   twins of an SDK library that let the tests reach its hidden classes; their objects are compiled
#   with hidden symbols once, for the SDK;
# - libraries that each library links a private copy of, with hidden symbols (webcam_osutils,
#   webcam_xmltag): a shared one would merge those copies and export nothing.
include_guard(GLOBAL)

# brisko_dev_shared_check(): called once every target exists. A library built shared by
# BUILD_SHARED_LIBS (a shared library not made by brisko_shared_library()) finds the libraries it
# loads in the build's library folder, and must not hide its symbols: such a library says STATIC.
function(brisko_dev_shared_check)
  _brisko_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(count 0)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(exports ${t} BRISKO_EXPORTS_ONLY_MARKED)
    if(NOT type STREQUAL "SHARED_LIBRARY" OR exports)
      continue()
    endif()
    # A library loaded by bare name is looked up through the run path of the code that loads it,
    # which the program held when it linked that code in.
    set_property(TARGET ${t} APPEND PROPERTY BUILD_RPATH ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
    get_target_property(visibility ${t} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL "hidden")
      get_target_property(dir ${t} SOURCE_DIR)
      message(FATAL_ERROR "${t} hides its symbols: make it STATIC in ${dir}/CMakeLists.txt")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
  message(STATUS "Development build: ${count} project libraries built shared")
endfunction()

# brisko_dev_install_rules(): in place of brisko_install_rules(). The programs and SDK libraries of
# this build need the project's shared libraries beside them, which the default build links in:
# install from the default build.
function(brisko_dev_install_rules)
  install(CODE "message(FATAL_ERROR \"The development build (BUILD_SHARED_LIBS) does not install: install from the default build.\")")
endfunction()
