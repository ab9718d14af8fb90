# brisko_check_modules(<root> folders...): stops the configure at the first entry of the module
# list that is no folder of <root> with a CMakeLists.txt.
function(brisko_check_modules root)
  foreach(mod IN LISTS ARGN)
    if(NOT EXISTS ${root}/${mod}/CMakeLists.txt)
      message(FATAL_ERROR "BRISKO_MODULES names ${mod}, which is no folder with a CMakeLists.txt")
    endif()
  endforeach()
endfunction()
