# Debian packages of the install components (cmake/Install.cmake), made with
#   cpack --config build/CPackConfig.cmake
# Their dependencies come from the binaries (dpkg-shlibdeps); what is only loaded at run time is
# named by hand.
set(CORVANTA_PACKAGE_MAINTAINER "Corvanta maintainers <maintainers@corvanta.example>"
    CACHE STRING "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME titulosreceber)
set(CPACK_PACKAGE_VENDOR Corvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVANTA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL library development programs)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Packages take what the build made: CPack does not build everything first (scripts/build
# builds; the packaging test must not rebuild the project).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# Debugging symbols stay in the build; the packages carry stripped binaries.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${titulosreceber_package_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# Qt's own dialog texts in the user's language, the window system's platform plugin for a host
# without a QApplication of its own, and the report fonts: loaded at run time, not linked.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "receivables report library of the Corvanta ERP suite
A host application of the suite loads this library into its process, hands
it its open database connection and shows the general report of receivable
titles: open and settled titles and pre-dated cheques, previewed, printed,
or exported to PDF, XLSX or CSV.")
# The loader's cache is refreshed by libc's trigger.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${titulosreceber_debian}/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${titulosreceber_package_development})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${titulosreceber_package_library} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "receivables report library of the Corvanta ERP suite - development files
The C header of the library's entry points, the CMake package
(find_package(TitulosReceber)) and the pkg-config file (titulosreceber),
for host applications that link the library.")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${titulosreceber_package_programs})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "receivables report of the Corvanta ERP suite on the command line
corvanta-report writes the general report of receivable titles to PDF,
XLSX or CSV without windows, from the report's filters given as options,
for scheduled runs. corvanta-db creates host databases (the embedded
stand-in for the suite's server, or a database on a PostgreSQL server)
with demo data, and runs statements through the library's database layer.")

include(CPack)
