# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DROOT=... -P install-into.cmake
# Installs the build into an empty ROOT as a package would lay it out (prefix /usr).
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
