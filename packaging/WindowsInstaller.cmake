# The Windows installer: `quorvel-<version>-x64.msi` in the build folder,
# made by wixl from packaging/quorvel.wxs out of the built programs, the help
# page and the icon. Part of every Windows build.
find_program(QUORVEL_WIXL wixl REQUIRED)
set(QUORVEL_MSI ${PROJECT_BINARY_DIR}/quorvel-${PROJECT_VERSION}-x64.msi)
# wixl takes every file's path from the folder of the source it reads, so
# that source is copied into the build folder, beside the icon.
configure_file(${PROJECT_SOURCE_DIR}/packaging/quorvel.wxs ${PROJECT_BINARY_DIR}/quorvel.wxs COPYONLY)
file(RELATIVE_PATH programs ${PROJECT_BINARY_DIR} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
add_custom_command(
  OUTPUT ${QUORVEL_MSI}
  COMMAND ${QUORVEL_WIXL} --arch x64 -D Version=${QUORVEL_NUMERIC_VERSION} -D VersionText=${PROJECT_VERSION}
          -D BinDir=${programs} -o ${QUORVEL_MSI} ${PROJECT_BINARY_DIR}/quorvel.wxs
  DEPENDS ${PROJECT_BINARY_DIR}/quorvel.wxs quorvel verbsmith ${QUORVEL_ICON}
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/quorvel.htm
  COMMENT "Making the installer quorvel-${PROJECT_VERSION}-x64.msi"
  VERBATIM)
add_custom_target(installer ALL DEPENDS ${QUORVEL_MSI})
