# The installed library for C and C++ programs: libbusbridge.so.3 (the library's own version,
# the one GetVersions reports), its header, a pkg-config file and the CMake package
# busbridge::busbridge. The package files find the prefix from where they lie, so an installed
# tree may be moved.
set(BUSBRIDGE_VERSION 3.0.1)
# Built where the programs' search path finds it (cmake/ProgramRpath.cmake).
set_target_properties(busbridge PROPERTIES VERSION ${BUSBRIDGE_VERSION} SOVERSION 3
  LIBRARY_OUTPUT_DIRECTORY ${T9L53_LIBRARY_BUILD_DIR})

install(TARGETS busbridge EXPORT busbridgeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Library NAMELINK_COMPONENT Development)
install(FILES include/busbridge.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)

set(BUSBRIDGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/busbridge)
install(EXPORT busbridgeTargets NAMESPACE busbridge:: DESTINATION ${BUSBRIDGE_CMAKE_DIR}
  COMPONENT Development)
include(CMakePackageConfigHelpers)
configure_package_config_file(busbridge-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/busbridge-config.cmake
  INSTALL_DESTINATION ${BUSBRIDGE_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/busbridge-config-version.cmake
  VERSION ${BUSBRIDGE_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/busbridge-config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/busbridge-config-version.cmake
  DESTINATION ${BUSBRIDGE_CMAKE_DIR} COMPONENT Development)

set(BUSBRIDGE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH BUSBRIDGE_PC_TO_PREFIX
  ${CMAKE_INSTALL_PREFIX}/${BUSBRIDGE_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" BUSBRIDGE_PC_TO_PREFIX "${BUSBRIDGE_PC_TO_PREFIX}")
configure_file(busbridge.pc.in ${CMAKE_CURRENT_BINARY_DIR}/busbridge.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/busbridge.pc DESTINATION ${BUSBRIDGE_PKGCONFIG_DIR}
  COMPONENT Development)
