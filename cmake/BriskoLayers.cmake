# The layer check: every library of the layer table (docs/layers.md) against what it links and
# includes. Called once at the end of the top CMakeLists, when every target exists.

function(_brisko_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _brisko_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(brisko_layer_check)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    message(WARNING "Layer check skipped: python3 is missing")
    return()
  endif()
  _brisko_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(links ${t} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    string(REPLACE "\t" " " links "${links}")
    string(APPEND lines "${t}\t${dir}\t${links}\n")
  endforeach()
  set(list_file ${CMAKE_BINARY_DIR}/layer_targets.txt)
  file(WRITE ${list_file}.new "${lines}")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
  set(script ${CMAKE_SOURCE_DIR}/tools/layers/check_layers.py)
  add_test(NAME layer_check
    COMMAND Python3::Interpreter ${script}
      --table ${CMAKE_SOURCE_DIR}/docs/layers.md
      --compile-commands ${CMAKE_BINARY_DIR}/compile_commands.json
      --targets ${list_file}
      --root ${CMAKE_SOURCE_DIR})
  add_test(NAME layer_check_self_test
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/layers/tests/test_check_layers.py)
  set_tests_properties(layer_check layer_check_self_test PROPERTIES LABELS tools TIMEOUT 120)
endfunction()
