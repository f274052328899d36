# SPDX-License-Identifier: MIT
# Installs the widget layer, its Qt backend, the rotation button and its Qt widget with their
# headers under <mirx/...>, a CMake package (find_package(Mirx), targets Mirx::platform,
# Mirx::qt, Mirx::qtCommon, Mirx::control, Mirx::widgets) and pkg-config files, mirx.pc and
# mirx-widgets.pc. Included once every library's directory has been added.
include(CMakePackageConfigHelpers)

install(TARGETS mirx_platform mirx_platform_start mirx_qt_common mirx_qt mirx_qt_start mirx_control mirx_control_start
  mirx_widgets
  EXPORT MirxTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers keep their places in the tree, under mirx/: <mirx/platform/Forms.h>,
# <mirx/control/mirxRotationBtn.h>. Of the Qt backend's headers only those for installing it
# by hand, the Qt widgets behind forms and buttons, and accessibility for other hosts.
set(mirx_include "${CMAKE_INSTALL_INCLUDEDIR}/mirx")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform/" DESTINATION "${mirx_include}/platform"
  FILES_MATCHING PATTERN "*.h"
  PATTERN "LayoutSyntax.h" EXCLUDE
  PATTERN "qt" EXCLUDE)
install(FILES
  "${PROJECT_SOURCE_DIR}/platform/qt/QtInstall.h"
  "${PROJECT_SOURCE_DIR}/platform/qt/QtPeers.h"
  "${PROJECT_SOURCE_DIR}/platform/qt/QtFont.h"
  "${PROJECT_SOURCE_DIR}/platform/qt/QtAccessible.h"
  "${PROJECT_SOURCE_DIR}/platform/qt/QtAccessibleEvents.h"
  "${PROJECT_SOURCE_DIR}/platform/qt/QtValueInterface.h"
  DESTINATION "${mirx_include}/platform/qt")
install(FILES "${PROJECT_SOURCE_DIR}/control/mirxRotationBtn.h"
  "${PROJECT_SOURCE_DIR}/control/RotationBtnPicture.h" DESTINATION "${mirx_include}/control")
install(FILES
  "${PROJECT_SOURCE_DIR}/widgets/ControlHost.h"
  "${PROJECT_SOURCE_DIR}/widgets/ThumbWheel.h"
  "${PROJECT_SOURCE_DIR}/widgets/Flywheel.h"
  "${PROJECT_SOURCE_DIR}/widgets/WheelModel.h"
  "${PROJECT_SOURCE_DIR}/widgets/ThumbWheelAccessible.h"
  DESTINATION "${mirx_include}/widgets")
get_property(mirx_export_headers GLOBAL PROPERTY MIRX_EXPORT_HEADERS)
install(FILES "${MIRX_GENERATED_INCLUDE}/mirx/Version.h" ${mirx_export_headers}
  DESTINATION "${mirx_include}")

install(EXPORT MirxTargets NAMESPACE Mirx:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)
configure_package_config_file(cmake/MirxConfig.cmake.in
  "${PROJECT_BINARY_DIR}/MirxConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/MirxConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/MirxConfig.cmake" "${PROJECT_BINARY_DIR}/MirxConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Mirx)

# pkg-config: the prefix is found from the file's own place, so the package can be installed
# under any prefix. The start archives come first and whole, before the libraries they call.
file(RELATIVE_PATH mirx_pc_up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" mirx_pc_up "${mirx_pc_up}")
if(BUILD_SHARED_LIBS)
  set(mirx_pc_requires "Requires.private")
else()
  set(mirx_pc_requires "Requires")
endif()
configure_file(cmake/mirx.pc.in "${PROJECT_BINARY_DIR}/mirx.pc" @ONLY)
configure_file(cmake/mirx-widgets.pc.in "${PROJECT_BINARY_DIR}/mirx-widgets.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/mirx.pc" "${PROJECT_BINARY_DIR}/mirx-widgets.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
