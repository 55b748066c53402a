# The resources every Windows program of the project carries: the icon,
# made at build time from the one source image, and a version resource with
# the project's version as four numbers and as text.

# The version as numbers: "2.001" is 2.1, as FILEVERSION 2,1,0,0 and as the
# installer's product version 2.1.0.
math(EXPR QUORVEL_VERSION_MINOR_NUMBER "${PROJECT_VERSION_MINOR}")
set(QUORVEL_NUMERIC_VERSION "${PROJECT_VERSION_MAJOR}.${QUORVEL_VERSION_MINOR_NUMBER}.0")

# The icon at the sizes Explorer, the title bar and the installed programs'
# list ask for, drawn by librsvg and packed by icoutils.
find_program(QUORVEL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUORVEL_ICOTOOL icotool REQUIRED)
set(QUORVEL_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/quorvel.svg)
set(QUORVEL_ICON ${PROJECT_BINARY_DIR}/quorvel.ico)
set(icon_commands)
set(icon_images)
foreach(size 16 20 24 32 40 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/icon/quorvel-${size}.png)
  list(APPEND icon_commands COMMAND ${QUORVEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QUORVEL_ICON_SOURCE})
  list(APPEND icon_images ${png})
endforeach()
add_custom_command(OUTPUT ${QUORVEL_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
  ${icon_commands}
  # The largest as PNG inside the file, the others as bitmaps for old readers.
  COMMAND ${QUORVEL_ICOTOOL} -c -o ${QUORVEL_ICON} --raw=${PROJECT_BINARY_DIR}/icon/quorvel-256.png
          ${PROJECT_BINARY_DIR}/icon/quorvel-16.png ${PROJECT_BINARY_DIR}/icon/quorvel-20.png
          ${PROJECT_BINARY_DIR}/icon/quorvel-24.png ${PROJECT_BINARY_DIR}/icon/quorvel-32.png
          ${PROJECT_BINARY_DIR}/icon/quorvel-40.png ${PROJECT_BINARY_DIR}/icon/quorvel-48.png
          ${PROJECT_BINARY_DIR}/icon/quorvel-64.png
  DEPENDS ${QUORVEL_ICON_SOURCE}
  COMMENT "Making the icon from packaging/quorvel.svg")
add_custom_target(quorvel_icon DEPENDS ${QUORVEL_ICON})

# Gives a Windows program the icon (resource 1, the one Explorer shows and
# the window loads) and its version resource: its name and a description.
function(quorvel_windows_resources target name description)
  string(REPLACE "." "," numbers "${QUORVEL_NUMERIC_VERSION}")
  set(QUORVEL_RC_VERSION "${numbers},0")
  set(QUORVEL_RC_NAME "${name}")
  set(QUORVEL_RC_DESCRIPTION "${description}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${name}-resources.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS ${QUORVEL_ICON})
  add_dependencies(${target} quorvel_icon)
endfunction()
