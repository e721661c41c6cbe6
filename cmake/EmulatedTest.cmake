# Helpers for GoogleTest executables that run against the emulated adapter and camera.
#
# t9l53_add_emulated_gtest(NAME SOURCES ... [LIBS ...] [EMULATE_ARGS ...] [TIMEOUT s]
#                          [ENVIRONMENT ...])
#   Every test case runs as `t9l53-emulate EMULATE_ARGS -- NAME --gtest_filter=CASE`: the test
#   program sees the adapter 1209:0001 on USB (through libusb), with the camera configured by
#   EMULATE_ARGS (for example `--silent` or `--nack "31 0A"`; see `t9l53-emulate --help`).
#   Each case gets a fresh camera in factory state.
#
# t9l53_add_umockdev_gtest(NAME SOURCES ... [LIBS ...] [TIMEOUT s] [ENVIRONMENT ...])
#   For tests that host the emulator themselves (t9l53::emu::EmulatedAdapter, one per test
#   case, each with its own faults): links t9l53_emulator_usb and runs every case under
#   umockdev's preload.
#
# Both put every case under a ctest TIMEOUT (default T9L53_TEST_TIMEOUT): a libusb program
# that makes a mistake against an emulated device can wait for ever.

# Needs t9l53_add_gtest (tests/CMakeLists.txt) with its LAUNCHER argument.
set(T9L53_UMOCKDEV_PRELOAD ${CMAKE_CURRENT_LIST_DIR}/with-umockdev-preload.sh)

function(t9l53_add_emulated_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;EMULATE_ARGS" ${ARGN})
  t9l53_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} TIMEOUT "${ARG_TIMEOUT}"
    ENVIRONMENT ${ARG_ENVIRONMENT}
    LAUNCHER "$<TARGET_FILE:t9l53-emulate>" ${ARG_EMULATE_ARGS} "--")
  add_dependencies(${name} t9l53-emulate)
endfunction()

function(t9l53_add_umockdev_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  t9l53_add_gtest(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} t9l53_emulator_usb
    TIMEOUT "${ARG_TIMEOUT}" ENVIRONMENT ${ARG_ENVIRONMENT}
    LAUNCHER "${T9L53_UMOCKDEV_PRELOAD}")
endfunction()
