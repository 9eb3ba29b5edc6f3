# kestrin_library(NAME DIRS dir... [DEPS lib...]) collects the .cpp files of the given src/ folders.
function(kestrin_library name)
  cmake_parse_arguments(KM "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir ${KM_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${KM_DEPS})
endfunction()

# kestrin_tests(NAME [DEPS lib...]) builds tests/NAME/*.cpp into test_NAME for CTest.
function(kestrin_tests name)
  cmake_parse_arguments(KT "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Every test program's main runs it in a temporary home of its own.
  if(NOT TARGET kestrin_test_main)
    add_library(kestrin_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(kestrin_test_main PUBLIC GTest::gtest)
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${KT_DEPS} GTest::gtest kestrin_test_main)
  target_compile_definitions(test_${name} PRIVATE
    KESTRIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KESTRIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KESTRIN_ASSETS_DIR=${PROJECT_BINARY_DIR}/assets")
endfunction()

# kestrin_bench(FILE DEPS...) makes one Google Benchmark program per bench/*.cpp.
function(kestrin_bench file)
  get_filename_component(stem ${file} NAME_WE)
  add_executable(bench_${stem} ${file})
  target_link_libraries(bench_${stem} PRIVATE ${ARGN} benchmark::benchmark)
endfunction()
