# SPDX-License-Identifier: MIT
# Installs the widget layer and the rotation button with their headers and a package
# configuration, so that other programs can find_package(Mirx) and link Mirx::control.
include(CMakePackageConfigHelpers)

install(TARGETS mirx_platform mirx_qt mirx_qt_start mirx_control EXPORT MirxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
file(GLOB mirx_platform_headers "${PROJECT_SOURCE_DIR}/platform/*.h")
install(FILES ${mirx_platform_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mirx/platform)
install(FILES "${PROJECT_SOURCE_DIR}/control/mirxRotationBtn.h"
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mirx/control)
install(EXPORT MirxTargets NAMESPACE Mirx:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)
configure_package_config_file(cmake/MirxConfig.cmake.in
  "${PROJECT_BINARY_DIR}/MirxConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MirxConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/MirxConfig.cmake" "${PROJECT_BINARY_DIR}/MirxConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)
