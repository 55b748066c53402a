# Read by cpack before it makes the package. The package installs into /usr,
# and the converter finds its help page and tells an installed copy of itself
# by the folders the build was configured for: a build for any other folders
# would make a package whose programs look in the wrong places.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_QUORVEL_INSTALL_DIRS STREQUAL CPACK_QUORVEL_PACKAGE_DIRS)
  list(JOIN CPACK_QUORVEL_INSTALL_DIRS ", " found)
  message(FATAL_ERROR
    "The Debian package installs into /usr, but this build was configured for "
    "CMAKE_INSTALL_PREFIX=${CPACK_QUORVEL_INSTALL_PREFIX} (${found}), and its "
    "programs look for their files there: configure the build with "
    "-DCMAKE_INSTALL_PREFIX=/usr, build it again, then run cpack; no package "
    "was made.")
endif()
