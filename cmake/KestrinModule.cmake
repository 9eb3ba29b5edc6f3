# kestrin_layer(FOLDER [USES folder...] [LIBS lib...]) makes the static library kestrin_FOLDER from
# src/FOLDER/*.cpp. It sees only its own folder and the folders it USES (and what those use),
# through an include root of links in the build tree: an include of any other folder does not
# compile, so the layers hold by construction. A folder with no sources yet is an interface
# library, so higher layers can already name it.
function(kestrin_layer folder)
  cmake_parse_arguments(KL "" "" "USES;LIBS" ${ARGN})
  set(visible ${folder})
  set(links "")
  foreach(used ${KL_USES})
    if(NOT TARGET kestrin_${used})
      message(FATAL_ERROR "layer ${folder} uses ${used}, which is not declared below it")
    endif()
    get_property(below GLOBAL PROPERTY KESTRIN_VISIBLE_${used})
    list(APPEND visible ${below})
    list(APPEND links kestrin_${used})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY KESTRIN_VISIBLE_${folder} ${visible})
  set_property(GLOBAL APPEND PROPERTY KESTRIN_LAYERS ${folder})
  set_property(GLOBAL PROPERTY KESTRIN_USES_${folder} ${links})

  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(dir ${visible})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  # A folder's backends/ are libraries of their own (kestrin_backend).
  list(FILTER sources EXCLUDE REGEX "/src/${folder}/backends/")
  if(sources)
    add_library(kestrin_${folder} STATIC ${sources})
    target_include_directories(kestrin_${folder} PUBLIC ${root})
    target_link_libraries(kestrin_${folder} PUBLIC ${links} ${KL_LIBS})
  else()
    add_library(kestrin_${folder} INTERFACE)
    target_include_directories(kestrin_${folder} INTERFACE ${root})
    target_link_libraries(kestrin_${folder} INTERFACE ${links} ${KL_LIBS})
  endif()
endfunction()

# kestrin_backend(NAME [USES lib...] [LIBS lib...]) makes kestrin_platform_NAME from
# src/platform/backends/NAME/*.cpp: one real library underneath the engine layer's interface
# (SDL, OpenGL, SDL2_mixer, Bullet). Only what needs that library links it.
function(kestrin_backend name)
  cmake_parse_arguments(KB "" "" "USES;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/backends/${name}/*.cpp)
  add_library(kestrin_platform_${name} STATIC ${sources})
  target_link_libraries(kestrin_platform_${name} PUBLIC kestrin_platform ${KB_USES} ${KB_LIBS})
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

# After the last layer: the wall that the include roots cannot hold by themselves.
# - kestrin_layer_wall scans every include at every build (cmake/LayerWall.cmake).
# - kestrin_link_<layer> links the whole of one layer's library with only the layers it uses,
#   so a bare declaration of a function from a higher or sideways layer is an undefined
#   reference here, even when the game links because everything is in it.
function(kestrin_layer_wall)
  get_property(layers GLOBAL PROPERTY KESTRIN_LAYERS)
  set(text "set(KESTRIN_LAYERS ${layers})\n")
  foreach(layer ${layers})
    get_property(visible GLOBAL PROPERTY KESTRIN_VISIBLE_${layer})
    string(APPEND text "set(VISIBLE_${layer} ${visible})\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layers/visible.cmake "${text}")
  add_custom_target(kestrin_layer_wall ALL
    COMMAND ${CMAKE_COMMAND} -DLAYERS_FILE=${PROJECT_BINARY_DIR}/layers/visible.cmake
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/LayerWall.cmake
    COMMENT "Checking the layer order of every include" VERBATIM)
  file(WRITE ${PROJECT_BINARY_DIR}/layers/link_check.cpp "int main() { return 0; }\n")
  foreach(layer ${layers})
    add_dependencies(kestrin_${layer} kestrin_layer_wall)
    get_target_property(type kestrin_${layer} TYPE)
    # The engine has nothing under it; its Bullet backend and it refer to each other.
    if(type STREQUAL "STATIC_LIBRARY" AND NOT layer STREQUAL "platform")
      get_property(uses GLOBAL PROPERTY KESTRIN_USES_${layer})
      add_executable(kestrin_link_${layer} EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/layers/link_check.cpp)
      target_link_libraries(kestrin_link_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kestrin_${layer}>" ${uses})
      list(APPEND checks kestrin_link_${layer})
    endif()
  endforeach()
  add_custom_target(kestrin_layer_links ALL DEPENDS ${checks})
endfunction()
