# How the project registers its tests; the top CMakeLists.txt includes it
# before any folder, so that test programs outside tests/ use it too.
#
# Every test has a time limit, so that a test that waits for ever fails
# instead: ZVK_TEST_TIMEOUT unless it sets a longer TIMEOUT. Most tests take
# well under a second; on a busy machine under the sanitizers the longest
# ones under the 30 s default took up to 12 s, and those that took longer than
# that have their own. ctest run in the build folder also gives the default
# to any test registered otherwise (from DartConfiguration.tcl). Every test
# program starts with a home folder, configuration and runtime folders of
# its own (support/testenv.cpp): zvk_finish_tests links it into each.
set(ZVK_TEST_TIMEOUT 30)
set(DART_TESTING_TIMEOUT ${ZVK_TEST_TIMEOUT})
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)  # no dashboard targets
include(CTest)

# Registers the tests of a Google Test program, one ctest test per test,
# found when ctest runs. TIMEOUT gives its tests a longer limit; the other
# arguments go to gtest_discover_tests.
function(zvk_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT ${ZVK_TEST_TIMEOUT})
  endif()
  # Listing the tests may take a while under the sanitizers on a busy machine.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${arg_TIMEOUT} ${arg_UNPARSED_ARGUMENTS})
endfunction()

# Discovers the tests of `target` whose names hold "OnAnyScreen" once more,
# on an offscreen screen of WIDTH x HEIGHT instead of the 640 x 480 that the
# test entry gives every other test, under the prefix "Screen<W>x<H>.".
function(zvk_discover_tests_on_screen target width height)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/screen_${width}x${height}.json)
  file(WRITE ${config}
    "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":${width},\"height\":${height},"
    "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "Screen${width}x${height}."
    TEST_FILTER "*OnAnyScreen*"
    PROPERTIES TIMEOUT ${ZVK_TEST_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config}")
endfunction()

# Runs the tests of TARGET that FILES hold (every suite they declare) and
# those of SUITES once more under LOCALE, a locale of the user's whose
# decimal separator is SEPARATOR, in one ctest test named TARGET@LOCALE. The
# locale is made in the build where the system lacks it, once, before the
# tests that need it; their run fails first when the locale does not take.
set(ZVK_LOCALE_DIR ${CMAKE_BINARY_DIR}/tests/locale)
function(zvk_locale_run target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LOCALE;SEPARATOR" "FILES;SUITES")
  set(suites ${arg_SUITES})
  foreach(file IN LISTS arg_FILES)
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines REGEX "^TEST(_F|_P)?\\(")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+).*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(filter)
  foreach(suite IN LISTS suites)
    list(APPEND filter "${suite}.*" "*/${suite}.*")  # the second for parameterised suites
  endforeach()
  list(JOIN filter ":" filter)
  set(script ${PROJECT_SOURCE_DIR}/tests/support/locale.sh)
  set(fixture locale_${arg_LOCALE})
  get_property(made GLOBAL PROPERTY zvk_${fixture})
  if(NOT made)  # one test makes it, for the runs of every folder
    set_property(GLOBAL PROPERTY zvk_${fixture} ON)
    add_test(NAME make_${fixture} COMMAND ${script} make ${ZVK_LOCALE_DIR} ${arg_LOCALE} ${arg_SEPARATOR})
    set_tests_properties(make_${fixture} PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 120)
  endif()
  add_test(NAME ${target}@${arg_LOCALE}
    COMMAND ${script} run ${ZVK_LOCALE_DIR} ${arg_LOCALE} ${arg_SEPARATOR}
            $<TARGET_FILE:${target}> --gtest_filter=${filter})
  # One process for all of them: more time than a single test.
  set_tests_properties(${target}@${arg_LOCALE} PROPERTIES FIXTURES_REQUIRED ${fixture} TIMEOUT 120)
endfunction()

# Registers a test that runs COMMAND on an X server of its own (Xvfb, one
# screen of SCREEN, such as 800x600x24) with Qt drawing through it, for real
# input and screen grabs. TIMEOUT gives it a longer limit.
function(zvk_add_x11_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCREEN;TIMEOUT" "COMMAND")
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/xserver.sh ${arg_SCREEN} ${arg_COMMAND})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT ${ZVK_TEST_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT ${arg_TIMEOUT})
endfunction()

# Gives every test program below DIR its own folders; the top CMakeLists.txt
# calls it last, for the whole project.
function(zvk_finish_tests dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(type STREQUAL "EXECUTABLE" AND libs MATCHES "GTest::|gui_test_main")
      target_link_libraries(${t} PRIVATE zvk_test_env)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    zvk_finish_tests(${d})
  endforeach()
endfunction()
