# qm_add_subsystem(name DEPS ...): a static library qm_<name> from every .cpp
# in the folder <name>/ (recursively, except the programs in <name>/main/ and
# <name>/bench/, and the web platform's files in <name>/web/, which the web
# build in web/ compiles).
function(qm_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/${name}/(main|bench|web)/")
  if(NOT sources)
    message(FATAL_ERROR "${name}/ has no sources: a layer folder holds at least one .cpp")
  endif()
  add_library(qm_${name} STATIC ${sources})
  target_compile_options(qm_${name} PRIVATE ${QM_WARNINGS})
  target_include_directories(qm_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(qm_${name} PUBLIC ${ARG_DEPS})
  if(QM_FUZZ)
    target_compile_options(
      qm_${name} PRIVATE -fsanitize=fuzzer-no-link
                         -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  endif()
  if(EXISTS ${CMAKE_SOURCE_DIR}/${name}/extra.cmake)
    include(${CMAKE_SOURCE_DIR}/${name}/extra.cmake)
  endif()
endfunction()

# qm_add_test_dir(name dir): one GoogleTest executable <name>_tests from every
# .cpp in tests/<name>/, linked with qm_<name> when such a subsystem exists
# (other folders link what they need in their extra.cmake). A tests/<name>/extra.cmake
# may add links or properties (it sees the target name in QM_TEST_TARGET).
function(qm_add_test_dir name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QM_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  if(TARGET qm_${name})
    target_link_libraries(${target} PRIVATE qm_${name})
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  set(QM_TEST_TARGET ${target})
  if(EXISTS ${dir}/extra.cmake)
    include(${dir}/extra.cmake)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
