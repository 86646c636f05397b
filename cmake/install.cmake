# Install layout (under any prefix): the program in bin/, every library it
# loads and its components in lib/vorpapro/ (where the program looks for them,
# next to bin/; the installed files find each other through $ORIGIN), and the
# desktop's files in share/. `cpack -G DEB` packs the same tree
# (scripts/build-deb.sh).
set(VORPA_COMPONENT_DESTINATION lib/vorpapro)
set(VORPA_DOC_DESTINATION share/doc/vorpapro)
install(TARGETS vorpapro RUNTIME DESTINATION bin)
# The button library is only ever linked: its development link has no use.
install(TARGETS Lumabutton LIBRARY DESTINATION ${VORPA_COMPONENT_DESTINATION} NAMELINK_SKIP)
# The zip kit check looks for the component and the engine under their plain
# names; the engine itself is opened by its versioned one.
install(TARGETS VorpaZip zipit LIBRARY DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(TARGETS vorpa-rar-helper RUNTIME DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(FILES ${VORPA_SYSDIR}/sfx.dll DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(FILES resources/desktop/vorpapro.desktop DESTINATION share/applications)
install(FILES resources/desktop/vorpapro.xml DESTINATION share/mime/packages)
install(FILES resources/desktop/vorpapro.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES README.md resources/package/copyright DESTINATION ${VORPA_DOC_DESTINATION})

# Debian keeps the package's changelog and manual page compressed, with no time
# stamp inside. vorpa_install_gzipped(SOURCE DESTINATION [SUFFIX]) installs
# SOURCE as NAME[SUFFIX].gz.
function(vorpa_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(output ${CMAKE_BINARY_DIR}/package/${name}${ARGN}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  install(FILES ${output} DESTINATION ${destination})
  set(vorpa_gzipped ${vorpa_gzipped} ${output} PARENT_SCOPE)
endfunction()
vorpa_install_gzipped(${CMAKE_SOURCE_DIR}/resources/package/changelog ${VORPA_DOC_DESTINATION} .Debian)
vorpa_install_gzipped(${CMAKE_SOURCE_DIR}/resources/package/vorpapro.1 share/man/man1)
# Everything installed that the program's own targets do not build.
add_custom_target(vorpa_package_files ALL DEPENDS ${vorpa_gzipped})

set(CPACK_PACKAGE_NAME vorpapro)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "splits big files into pieces and joins them back")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorpa Pro cuts big files into numbered pieces of a chosen size, with a
checksum file, and puts them back together after checking every piece. It
packs files and folders into a zip archive before cutting them (or into a
self-extracting program), joins older classic piece sets, and extracts zip
archives and RAR archives and volume sets.
.
It offers a small window and a console front end for scripts.")
set(CPACK_PACKAGE_CONTACT "Vorpa Pro maintainers <maintainers@vorpapro.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Dependencies come from what the program, its libraries and the RAR helper
# link (dpkg-shlibdeps; our own libraries are found next to them through
# $ORIGIN). The window cannot start without Qt's platform plugins, which
# nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The RAR library is non-free and loaded only when a RAR archive is extracted.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libunrar5")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, shared-mime-info, desktop-file-utils")
include(CPack)
