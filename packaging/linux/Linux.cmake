# The Debian package's own parts, included by packaging/CMakeLists.txt on Linux.
set(app_id io.github.vantrel.Vantrel)
set(staged ${CMAKE_CURRENT_BINARY_DIR}/staged)
set(here ${CMAKE_CURRENT_SOURCE_DIR}/linux)
set(VANTREL_PACKAGE_MAINTAINER "Vantrel developers <vantrel@example.org>"
  CACHE STRING "The Debian package's Maintainer field")

# The tools on PATH: absolute links, as Debian links between top-level folders; each program
# still finds its lists in /opt/vantrel, where the link resolves.
set(links)
foreach(pair vantrel=Vantrel vantrel-check=vantrel-check vantrel-tlb=vantrel-tlb vantrel-lsp=vantrel-lsp)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 link)
  list(GET pair 1 target)
  if(target STREQUAL Vantrel AND NOT TARGET Vantrel)
    continue()
  endif()
  file(MAKE_DIRECTORY ${staged}/bin)
  file(CREATE_LINK /opt/vantrel/${target} ${staged}/bin/${link} SYMBOLIC)
  list(APPEND links ${staged}/bin/${link})
endforeach()
install(FILES ${links} DESTINATION usr/bin)

if(TARGET Vantrel)
  install(FILES ${here}/${app_id}.desktop DESTINATION usr/share/applications)
  install(FILES ${here}/${app_id}.metainfo.xml DESTINATION usr/share/metainfo)
  # The hicolor icons, each image of the Windows icon as a PNG of its size.
  set(icon_sizes 16 24 32 48 64 256)
  set(icons)
  foreach(size ${icon_sizes})
    list(APPEND icons ${staged}/icons/${size}.png)
    install(FILES ${staged}/icons/${size}.png DESTINATION usr/share/icons/hicolor/${size}x${size}/apps
      RENAME ${app_id}.png)
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(OUTPUT ${icons}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/ico_to_png.py ${PROJECT_SOURCE_DIR}/app/windows/Vantrel.ico
      ${staged}/icons ${icon_sizes}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ico_to_png.py ${PROJECT_SOURCE_DIR}/app/windows/Vantrel.ico
    COMMENT "Writing the hicolor icons"
    VERBATIM)
  add_custom_target(vantrel_icons ALL DEPENDS ${icons})
endif()

# The man pages, from each program's --help and --version and the details in man/*.h2m.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  set(pages)
  foreach(pair vantrel=Vantrel vantrel-check=vantrel-check vantrel-tlb=vantrel-tlb vantrel-lsp=vantrel-lsp)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 page)
    list(GET pair 1 target)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(out ${staged}/man/${page}.1)
    add_custom_command(OUTPUT ${out}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/man
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr
        --include=${here}/man/${page}.h2m --output=${out} $<TARGET_FILE:${target}>
      COMMAND ${GZIP} -9nf ${out}
      DEPENDS ${target} ${here}/man/${page}.h2m
      COMMENT "Writing the man page ${page}.1"
      VERBATIM)
    list(APPEND pages ${out}.gz)
  endforeach()
  add_custom_target(vantrel_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION usr/share/man/man1)
else()
  message(STATUS "help2man or gzip not found: no man pages (scripts/setup.sh installs help2man)")
endif()

# /usr/share/doc/vantrel: the copyright, the changelog and the docs.
configure_file(${here}/changelog.in ${staged}/changelog @ONLY)
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND ${GZIP} -9nkf ${staged}/changelog
  DEPENDS ${staged}/changelog
  VERBATIM)
add_custom_target(vantrel_changelog ALL DEPENDS ${staged}/changelog.gz)
install(FILES ${here}/copyright ${staged}/changelog.gz ${PROJECT_SOURCE_DIR}/README.md DESTINATION usr/share/doc/vantrel)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION usr/share/doc/vantrel)
install(FILES ${here}/lintian-overrides DESTINATION usr/share/lintian/overrides RENAME vantrel)

# The sample lists are where the user's own go: as conffiles, an upgrade keeps the user's.
file(WRITE ${staged}/conffiles
  "/opt/vantrel/NcadFuncList.txt\n/opt/vantrel/BcadAtomsFamily.txt\n/opt/vantrel/Vantrel.txt\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_CONTACT "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${staged}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small desktop look-up tool for people who write LISP and automation code for
nanoCAD and BricsCAD: the enumeration constants of a COM interface, and both
systems' LISP function names side by side with the names one lacks marked.
vantrel-check checks LISP programs against both function lists, vantrel-tlb
makes the constants file from COM type libraries, and vantrel-lsp is the check
as a language server for editors.")
