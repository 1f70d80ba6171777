# Shared build rules. Each subsystem folder is one static library whose
# sources are every .cpp/.h/.ui/.qrc in the folder (and its sub-folders), so
# adding a window needs no edit of the build files.
# Every target of a sanitized build, Qt's generated sources included. The
# lists in use are mostly Qt's, which _GLIBCXX_ASSERTIONS does not check:
# QT_FORCE_ASSERTS keeps the index checks of Qt's containers in any build type.
if(ORVALEN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
  add_link_options(-fsanitize=address,undefined)
endif()

function(orvalen_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

function(orvalen_library name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
                        Qt6::PrintSupport Qt6::Network ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
  orvalen_warnings(${name})
endfunction()

# A test function that hangs fails after this many milliseconds, Qt Test
# naming it and its row ("QFATAL : tst_x::f(row) Test function timed out"),
# long before CTest's timeout of the whole program. The slowest function
# takes about 12 s on a busy machine.
set(ORVALEN_TEST_FUNCTION_TIMEOUT 60000)
set(ORVALEN_TEST_TIMEOUT 300)
# Sanitized code runs two to three times slower; and Qt 6.4's watchdog can
# miss a function's start and count it with the ones before it.
if(ORVALEN_SANITIZE)
  math(EXPR ORVALEN_TEST_FUNCTION_TIMEOUT "${ORVALEN_TEST_FUNCTION_TIMEOUT} * 3")
  math(EXPR ORVALEN_TEST_TIMEOUT "${ORVALEN_TEST_TIMEOUT} * 3")
endif()

# Every tst_*.cpp of a test folder is one test executable, run offscreen.
function(orvalen_tests)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE orvalen_testsupport ${ARG_LINKS} Qt6::Test)
    orvalen_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${ORVALEN_TEST_FUNCTION_TIMEOUT}"
      TIMEOUT ${ORVALEN_TEST_TIMEOUT})
  endforeach()
endfunction()
