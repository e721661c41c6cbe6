# Debian packages through CPack (cpack -G DEB in the build folder):
#   t9l53             the window, t9l53ctl, udev rules, menu entry, man pages
#   t9l53-emulator    t9l53-emulate and its man page (tests, demos, training)
#   libbusbridge3     the bridge library (its soname libbusbridge.so.3)
#   libbusbridge-dev  header, libbusbridge.so, busbridge.pc, the CMake package
#   python3-t9l53     the Python module t9l53, its stubs and the station example (T9L53_PYTHON)
# Depends come from dpkg-shlibdeps; only what no binary links is named by hand: the emulator
# preloads umockdev's library into the command it runs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME t9l53)
set(CPACK_PACKAGE_VENDOR "T9L53 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${T9L53_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY t9l53)
set(CPACK_COMPONENTS_ALL Runtime Library Development)
if(TARGET t9l53-emulate)
  list(APPEND CPACK_COMPONENTS_ALL Emulator)
endif()
if(TARGET t9l53_python)
  list(APPEND CPACK_COMPONENTS_ALL Python)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The programs need libbusbridge.so.3 from the package beside them: shlibdeps finds it here and
# the component dependency names its package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${T9L53_LIBRARY_BUILD_DIR})
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_COMPONENT_RUNTIME_DEPENDS Library)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Library)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME t9l53)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION electronics)
# Descriptions: the first line is the synopsis (each package has its own, so no common summary).
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "control tool for the T9L53 camera
The control window quorin_gui_T9L53 adjusts a T9L53 camera live through a USB
I2C adapter; t9l53ctl does the same from the shell. Includes the udev rules
that let the logged-in user open the adapters.")

set(CPACK_DEBIAN_EMULATOR_PACKAGE_NAME t9l53-emulator)
set(CPACK_DEBIAN_EMULATOR_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_EMULATOR_PACKAGE_DEPENDS "umockdev")
set(CPACK_DEBIAN_EMULATOR_DESCRIPTION "emulated USB I2C adapter and T9L53 camera
t9l53-emulate runs any command with an emulated adapter and T9L53 camera
attached through umockdev, for tests, demos and training without hardware.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libbusbridge3)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/deb/triggers)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "bridge library for the T9L53 camera's USB I2C adapter
I2C transactions (plain, with a sub-address, write-then-read) as command
packets for the maker's USB I2C adapter, through libusb.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libbusbridge-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libusb-1.0-0-dev")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files of the T9L53 camera's bridge library
The header busbridge.h, the pkg-config file busbridge.pc and the CMake
package busbridge (target busbridge::busbridge) for libbusbridge.")

set(CPACK_COMPONENT_PYTHON_DEPENDS Library)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-t9l53)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The module is built for one interpreter version (its file name says which).
math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for the T9L53 camera
The module t9l53 drives T9L53 cameras from Python test stations and scripts:
parameters by name, registers, EEPROM and register files with the control
tool's checks, maintenance commands and the bus log, several cameras in one
process. Includes type stubs and a production-line example.")

# Every package carries its copyright file and changelog, and its lintian overrides (each
# explained in the override file and the README). They are Debian's files: a plain
# `cmake --install` leaves them out (EXCLUDE_FROM_ALL), CPack's installs of each package take them.
set(doc ${CMAKE_INSTALL_DATADIR}/doc)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog.gz)
configure_file(deb/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog @ONLY)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9 -n -f -k ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/deb/changelog deb/changelog.in
  VERBATIM)
add_custom_target(t9l53_deb_changelog ALL DEPENDS ${changelog})
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES deb/copyright ${changelog} DESTINATION ${doc}/${package} COMPONENT ${component}
    EXCLUDE_FROM_ALL)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/deb/${package}.lintian-overrides)
    install(FILES deb/${package}.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
      RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

include(CPack)
