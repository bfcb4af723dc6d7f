# Where the tests and the measurement programs find the shared test data, the sources and
# the build, as the program under test sees them.
get_filename_component(KALDORA_SHARED_DIR ${CMAKE_SOURCE_DIR}/../shared ABSOLUTE)
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Wine maps the Linux root to drive Z:.
  set(shared_dir_for_tests "Z:${KALDORA_SHARED_DIR}")
  set(source_dir_for_tests "Z:${CMAKE_SOURCE_DIR}")
  set(binary_dir_for_tests "Z:${CMAKE_BINARY_DIR}")
else()
  set(shared_dir_for_tests "${KALDORA_SHARED_DIR}")
  set(source_dir_for_tests "${CMAKE_SOURCE_DIR}")
  set(binary_dir_for_tests "${CMAKE_BINARY_DIR}")
endif()

function(kaldora_test_paths target)
  target_compile_definitions(${target} PRIVATE
    KALDORA_SHARED_DIR="${shared_dir_for_tests}"
    KALDORA_SOURCE_DIR="${source_dir_for_tests}"
    KALDORA_BINARY_DIR="${binary_dir_for_tests}")
endfunction()
