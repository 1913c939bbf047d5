# Installation and the Debian package. The program finds its delivered templates relative to
# itself (bin/../share/vardeen/reports), so bin/ and share/ must stay siblings.
set(VARDEEN_SHARE share)
# Installing and packaging take what the build made; they do not check the whole build again
# (scripts/package.sh builds first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS vardeen vardeen-createdb RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/reports/ DESTINATION ${VARDEEN_SHARE}/vardeen/reports
        FILES_MATCHING PATTERN "*.lrf" PATTERN "README.txt")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vardeen.desktop
        DESTINATION ${VARDEEN_SHARE}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vardeen.svg
        DESTINATION ${VARDEEN_SHARE}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md
              ${PROJECT_SOURCE_DIR}/docs/REPORTS.md
        DESTINATION ${VARDEEN_SHARE}/doc/vardeen)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardeen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vardeen")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop personnel database")
set(CPACK_PACKAGE_DESCRIPTION "Keeps one employer's personnel records: employees, dependents \
and contacts, discipline points, absences, job history and EEO-1 classification, with lists \
and printed reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vardeen developers <vardeen@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links to (Qt 6 widgets and print support, SQLite, OpenSSL) come
# from dpkg-shlibdeps; Qt's platform plugins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
