# Install layout (under any prefix): the program in bin/, its components in
# lib/vorpapro/ (where the program looks for them, next to bin/), and the
# desktop's files in share/. `cpack -G DEB` packs the same tree.
set(VORPA_COMPONENT_DESTINATION lib/vorpapro)
install(TARGETS vorpapro RUNTIME DESTINATION bin)
install(TARGETS VorpaZip zipit LIBRARY DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(TARGETS vorpa-rar-helper RUNTIME DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(FILES ${VORPA_SYSDIR}/sfx.dll DESTINATION ${VORPA_COMPONENT_DESTINATION})
install(FILES resources/desktop/vorpapro.desktop DESTINATION share/applications)
install(FILES resources/desktop/vorpapro.xml DESTINATION share/mime/packages)
install(FILES resources/desktop/vorpapro.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES README.md DESTINATION share/doc/vorpapro)

set(CPACK_PACKAGE_NAME vorpapro)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Splits big files into pieces and joins them back")
set(CPACK_PACKAGE_CONTACT "Vorpa Pro maintainers <maintainers@vorpapro.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# Dependencies come from the linked libraries; the program's own libraries are
# found in its component folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${VORPA_SYSDIR})
# The RAR library is non-free and loaded only when a RAR archive is extracted.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libunrar5")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, shared-mime-info, desktop-file-utils")
include(CPack)
