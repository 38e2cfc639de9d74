# Build helpers shared by every module, test and benchmark.

# Our own code is built with warnings as errors; Qt's generated code is not ours.
function(velmorix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Every source given to a module is recorded here, for lupdate and the translation check.
set_property(GLOBAL PROPERTY VELMORIX_TR_SOURCES "")
function(velmorix_record_sources)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY VELMORIX_TR_SOURCES ${abs})
  endforeach()
endfunction()

# Every module, in the order the tree declares them: what executables import with ALL, and what
# the lint.modules test reads.
set_property(GLOBAL PROPERTY VELMORIX_MODULES "")

# velmorix_add_module(NAME island URI Velmorix.Island SOURCES ... QML_FILES ... RESOURCES ... LINKS ...
#                     [QML_IMPORTS Velmorix.Controls ...])
# One static library velmorix_<name> with one QML module <URI>; it links the platform seam
# and the modules named in LINKS, never a platform backend. QML_IMPORTS names the other modules
# its views import.
function(velmorix_add_module)
  cmake_parse_arguments(M "" "NAME;URI" "SOURCES;QML_FILES;RESOURCES;LINKS;QML_IMPORTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VELMORIX_MODULES ${M_NAME})
  # Every module's types may use the core's (its record lists, for one).
  if(NOT M_NAME STREQUAL "core")
    list(APPEND M_QML_IMPORTS Velmorix.Core)
    list(REMOVE_DUPLICATES M_QML_IMPORTS)
  endif()
  set(target velmorix_${M_NAME})
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    DEPENDENCIES QtQuick QtQml.Models ${M_QML_IMPORTS}
    NO_PLUGIN_OPTIONAL
    SOURCES ${M_SOURCES}
    QML_FILES ${M_QML_FILES}
    RESOURCES ${M_RESOURCES})
  # Includes name their module by its path from the top of the tree: "agents/Agents/agenthub.h".
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC velmorix_platform Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick ${M_LINKS})
  velmorix_warnings(${target})
  velmorix_record_sources(${M_SOURCES} ${M_QML_FILES})
endfunction()

# The QML plugins an executable loads (ALL: every module): links each module's plugin and writes
# the Q_IMPORT_QML_PLUGIN lines into a generated source (6.4 does not do this for static modules).
function(velmorix_import_plugins target)
  set(names ${ARGN})
  if(names STREQUAL "ALL")
    get_property(names GLOBAL PROPERTY VELMORIX_MODULES)
  endif()
  set(lines "#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(name IN LISTS names)
    target_link_libraries(${target} PRIVATE velmorix_${name}plugin)
    get_target_property(uri velmorix_${name} QT_QML_MODULE_URI)
    string(REPLACE "." "_" cls "${uri}")
    string(APPEND lines "Q_IMPORT_QML_PLUGIN(${cls}Plugin)\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_plugins.cpp)
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
  target_sources(${target} PRIVATE ${file})
endfunction()

set(VELMORIX_TEST_SUPPORT ${CMAKE_SOURCE_DIR}/tests/support)

# velmorix_add_test(NAME core.prefs SOURCES ... LINKS ... PLUGINS ... LABELS unit core [PEERS] [TIMEOUT n] [LOCK name])
# One test executable; CTest runs it with a HOME and XDG folders of its own (tests/support/isolated).
# PEERS runs it under the private Xvfb, window manager and buses of tests/support/peers.sh.
function(velmorix_add_test)
  cmake_parse_arguments(T "PEERS" "NAME;TIMEOUT;LOCK;WRAP" "SOURCES;LINKS;PLUGINS;LABELS;ARGS;ENV" ${ARGN})
  string(REPLACE "." "_" exe "test_${T_NAME}")
  qt_add_executable(${exe} ${T_SOURCES})
  target_include_directories(${exe} PRIVATE ${VELMORIX_TEST_SUPPORT} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE velmorix_testsupport Qt6::Test ${T_LINKS})
  if(T_PLUGINS)
    velmorix_import_plugins(${exe} ${T_PLUGINS})
  endif()
  velmorix_warnings(${exe})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(wrap "")
  if(T_PEERS)
    set(wrap ${VELMORIX_TEST_SUPPORT}/with-peers)
  endif()
  # WRAP names a runner of tests/support the test starts under (own-network).
  if(T_WRAP)
    list(APPEND wrap ${VELMORIX_TEST_SUPPORT}/${T_WRAP})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${VELMORIX_TEST_SUPPORT}/isolated ${CMAKE_BINARY_DIR}/testhome/${T_NAME}
    ${wrap} $<TARGET_FILE:${exe}> ${T_ARGS})
  set(env "VELMORIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};VELMORIX_BINARY_DIR=${CMAKE_BINARY_DIR}" ${T_ENV})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
  if(T_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_LOCK})
  endif()
endfunction()

# velmorix_add_qml_test(NAME islandview.body QML_DIR dir PLUGINS islandview ... LABELS qml islandview)
# A QML TestCase suite run offscreen on the fake platform; the .qml files of QML_DIR are its cases.
function(velmorix_add_qml_test)
  cmake_parse_arguments(T "" "NAME;QML_DIR;TIMEOUT" "SOURCES;PLUGINS;LINKS;LABELS" ${ARGN})
  string(REPLACE "." "_" exe "test_${T_NAME}")
  qt_add_executable(${exe} ${VELMORIX_TEST_SUPPORT}/qmltestmain.cpp ${T_SOURCES})
  target_include_directories(${exe} PRIVATE ${VELMORIX_TEST_SUPPORT} ${CMAKE_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE velmorix_testsupport Qt6::QuickTest Qt6::Quick ${T_LINKS})
  velmorix_import_plugins(${exe} ${T_PLUGINS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  get_filename_component(dir ${T_QML_DIR} ABSOLUTE)
  add_test(NAME ${T_NAME} COMMAND ${VELMORIX_TEST_SUPPORT}/isolated ${CMAKE_BINARY_DIR}/testhome/${T_NAME}
    $<TARGET_FILE:${exe}> -input ${dir})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VELMORIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# velmorix_add_backend_module(NAME velmorix_eds SOURCES ... LINKS ...)
# A backend built as a module of its own (libvelmorix_eds.so), loaded on first use through
# platform/backendmodule.h, so that a process that never uses it does not carry its libraries.
# In the build the modules sit in build/lib; installed, in lib/ beside bin/ (both places are
# searched). CONSUMER names the library that loads it, so that building that builds the module.
set(VELMORIX_MODULE_DIR ${CMAKE_BINARY_DIR}/lib)
function(velmorix_add_backend_module)
  cmake_parse_arguments(M "" "NAME;CONSUMER" "SOURCES;LINKS" ${ARGN})
  add_library(${M_NAME} MODULE ${M_SOURCES})
  set_target_properties(${M_NAME} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${VELMORIX_MODULE_DIR})
  target_include_directories(${M_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${M_NAME} PRIVATE Qt6::Core ${M_LINKS})
  velmorix_warnings(${M_NAME})
  add_dependencies(${M_CONSUMER} ${M_NAME})
  install(TARGETS ${M_NAME} LIBRARY DESTINATION lib)
endfunction()
