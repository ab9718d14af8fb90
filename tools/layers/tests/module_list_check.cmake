# Run with cmake -P: the module list check lets real module folders through and stops at an entry
# that names no folder with a CMakeLists.txt (the test expects its message).
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)
include(${root}/cmake/BriskoModules.cmake)
brisko_check_modules(${root} platform/os game/engine/gui tools platform/nothere)
message(FATAL_ERROR "the module list check let platform/nothere through")
