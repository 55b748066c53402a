# Gives a Windows program a version resource: its name, a description and
# the project's version, as four numbers and as text.
function(quorvel_version_resource target name description)
  math(EXPR minor "${PROJECT_VERSION_MINOR}")
  set(QUORVEL_RC_VERSION "${PROJECT_VERSION_MAJOR},${minor},0,0")
  set(QUORVEL_RC_NAME "${name}")
  set(QUORVEL_RC_DESCRIPTION "${description}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${name}-version.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
