# What `cmake --install` puts in place, by component:
#   game    the program brisko, and its data set in <datadir>/brisko (it runs from that folder)
#   ulvoSDK the depth SDK: libulvoSDK.so, its headers in <includedir>/ulvoSDK, ulvoSDK.pc
#   kavora  the webcam SDK: Kavora and the libraries it loads (with the logger and metadata
#           libraries they link at run time), its C header in <includedir>/kavora, kavora.pc
#   celdra-2-3 the time-of-flight driver with its depth and registration libraries, their headers in
#           <includedir>/celdra-2-3, celdra-2-3.pc
# Installed programs and libraries find the libraries beside them (or in <libdir> from <bindir>)
# through a relative run path; the pkg-config files find their prefix from where they lie.
# Test programs and the static platform libraries are not installed.

# Run paths are set before the targets exist: they take CMAKE_INSTALL_RPATH when created.
macro(brisko_install_paths)
  include(GNUInstallDirs)
  set(CMAKE_INSTALL_RPATH "$ORIGIN")
endmacro()

# <prefix>/<dir> seen from <prefix>/<from>: ".." steps, for a relative run path or pcfiledir.
function(_brisko_install_relative out from dir)
  if(IS_ABSOLUTE "${from}" OR IS_ABSOLUTE "${dir}")
    message(FATAL_ERROR "brisko install: give relative CMAKE_INSTALL_* folders, not ${from} or ${dir}")
  endif()
  file(RELATIVE_PATH relative "/prefix/${from}" "/prefix/${dir}")
  string(REGEX REPLACE "/$" "" relative "${relative}")
  if(relative STREQUAL "")
    set(relative ".")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# brisko_install_sdk(<component> LIBRARIES <target>... HEADERS <file or folder/>...): the libraries
# into <libdir>, the headers below <includedir>/<component> (a folder ending in '/' copies its
# contents; a file goes into a folder named as its own, as in <kavora/Kavora.h>), and
# <component>.pc from cmake/install/<component>.pc.in into <libdir>/pkgconfig.
function(brisko_install_sdk component)
  cmake_parse_arguments(S "" "" "LIBRARIES;HEADERS" ${ARGN})
  install(TARGETS ${S_LIBRARIES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component})
  foreach(header IN LISTS S_HEADERS)
    if(header MATCHES "/$")
      install(DIRECTORY ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${component} COMPONENT ${component}
        FILES_MATCHING PATTERN "*.h")
    else()
      get_filename_component(folder "${header}" DIRECTORY)
      get_filename_component(folder "${folder}" NAME)
      install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${component}/${folder} COMPONENT ${component})
    endif()
  endforeach()
  _brisko_install_relative(BRISKO_PC_PREFIX "${CMAKE_INSTALL_LIBDIR}/pkgconfig" "")
  set(BRISKO_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
  set(BRISKO_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/install/${component}.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/${component}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${component}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
endfunction()

function(brisko_install_rules)
  # The program runs in its data folder (cd <datadir>/brisko && brisko), as from the build's gamedata.
  _brisko_install_relative(bin_to_lib "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
  set_property(TARGET brisko PROPERTY INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
  install(TARGETS brisko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/gamedata/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brisko COMPONENT game)

  brisko_install_sdk(ulvoSDK
    LIBRARIES ulvoSDK
    HEADERS ${PROJECT_SOURCE_DIR}/depthsdk/include/)
  # Kavora's header includes the gesture records it hands out.
  brisko_install_sdk(kavora
    LIBRARIES Kavora Vornex Vyr3dManager Vyr3dSkeleton VYR3D_ImageAcquisition Vyr3dInfra
      outside_logger outside_metadata
    HEADERS ${PROJECT_SOURCE_DIR}/webcam/api/include/kavora/Kavora.h
      ${PROJECT_SOURCE_DIR}/webcam/gesture/include/vornex/GestureRecords.h
      ${PROJECT_SOURCE_DIR}/webcam/gesture/include/vornex/VornexExport.h)
  brisko_install_sdk(celdra-2-3
    LIBRARIES Celdra-2-3 dravo-1 Quenby
    HEADERS ${PROJECT_SOURCE_DIR}/tof/driver/include/ ${PROJECT_SOURCE_DIR}/tof/depthcalc/include/
      ${PROJECT_SOURCE_DIR}/tof/registration/include/)

  # A fresh prefix holds all a client needs. Instrumented builds are not what gets installed.
  if(NOT SANITIZE AND NOT FUZZ)
    add_test(NAME install_check
      COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/install/check-install.sh ${PROJECT_BINARY_DIR} ${CMAKE_C_COMPILER}
        ${CMAKE_INSTALL_LIBDIR} ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR})
    set_tests_properties(install_check PROPERTIES LABELS "Brisko;ulvoSDK;Kavora;Celdra-2-3;dravo-1;Quenby" TIMEOUT 300)
  endif()
endfunction()
