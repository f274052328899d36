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

# Each library's include tree is installed as it is, under <prefix>/include: its public headers
# at their places in the source tree under mirx/ (<mirx/platform/Forms.h>,
# <mirx/control/mirxRotationBtn.h>) and its generated headers (<mirx/PlatformExport.h>,
# <mirx/Version.h>). A consumer's include path is <prefix>/include alone.
get_property(mirx_libraries GLOBAL PROPERTY MIRX_LIBRARIES)
foreach(library IN LISTS mirx_libraries)
  get_target_property(tree ${library} MIRX_INCLUDE_TREE)
  get_target_property(headers ${library} MIRX_HEADERS)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${header}")
    get_filename_component(folder "${name}" DIRECTORY)
    install(FILES "${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/mirx/${folder}")
  endforeach()
  file(GLOB generated "${tree}/mirx/*.h")
  install(FILES ${generated} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/mirx")
endforeach()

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
