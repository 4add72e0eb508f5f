# Installation and Debian packages.
#
# Three components, one Debian package each:
#   library      libtitulosreceber.so.N, what a host loads or links at run time
#   development  the C header, the .so link, the CMake package and titulosreceber.pc
#   programs     corvanta-report and corvanta-db, the host database's server extension, their
#                manual pages
# and each package's documentation, copyright and changelog in share/doc/<package>.
#
# The programs look for the server extension in ../lib beside their real location, and an
# extension module (it has no SONAME) must not sit in a linker directory. So the programs and the
# extension live in a private folder, LIBDIR/titulosreceber/{bin,lib}, and BINDIR holds links to
# the programs. The library needs nothing beside itself: its texts are compiled in, Qt's come from
# Qt's own translations folder.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(titulosreceber_package_library libtitulosreceber${PROJECT_VERSION_MAJOR})
set(titulosreceber_package_development libtitulosreceber-dev)
set(titulosreceber_package_programs titulosreceber-tools)
set(titulosreceber_private_dir ${CMAKE_INSTALL_LIBDIR}/titulosreceber)
set(titulosreceber_extension_file ${titulosreceber_private_dir}/lib/libcorvanta_hostdb_ext.so)
set(titulosreceber_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TitulosReceber)
set(titulosreceber_debian ${PROJECT_SOURCE_DIR}/cmake/debian)

# The library: a versioned SONAME, so that packages and the loader tell its ABI versions apart.
set_target_properties(titulosreceber PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS titulosreceber EXPORT TitulosReceberTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT library NAMELINK_COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/src/host/Exports.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} RENAME titulosreceber.h COMPONENT development)

# find_package(TitulosReceber) gives TitulosReceber::titulosreceber; the package is relocatable.
install(EXPORT TitulosReceberTargets NAMESPACE TitulosReceber::
    DESTINATION ${titulosreceber_cmake_dir} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TitulosReceberConfig.cmake.in
    ${CMAKE_BINARY_DIR}/install/TitulosReceberConfig.cmake
    INSTALL_DESTINATION ${titulosreceber_cmake_dir}
    PATH_VARS titulosreceber_extension_file)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/TitulosReceberConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/TitulosReceberConfig.cmake
    ${CMAKE_BINARY_DIR}/install/TitulosReceberConfigVersion.cmake
    DESTINATION ${titulosreceber_cmake_dir} COMPONENT development)

# pkg-config holds absolute paths, so the file is written when the prefix is known: at install
# time (`cmake --install --prefix`, or CPack's /usr).
set(pc_libdir ${CMAKE_INSTALL_LIBDIR})
set(pc_includedir ${CMAKE_INSTALL_INCLUDEDIR})
set(pc_extension ${titulosreceber_extension_file})
set(pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/titulosreceber.pc.in
    ${CMAKE_BINARY_DIR}/install/titulosreceber.pc.in @ONLY)
install(CODE "
    set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/titulosreceber.pc\")
    message(STATUS \"Installing: \${pc_file}\")
    configure_file(\"${CMAKE_BINARY_DIR}/install/titulosreceber.pc.in\" \"\${pc_file}\" @ONLY)
    " COMPONENT development)

# The programs, the server extension, and the links in BINDIR.
set(titulosreceber_programs corvanta-report corvanta-db)
install(TARGETS ${titulosreceber_programs}
    RUNTIME DESTINATION ${titulosreceber_private_dir}/bin COMPONENT programs)
install(TARGETS corvanta_hostdb_ext
    LIBRARY DESTINATION ${titulosreceber_private_dir}/lib COMPONENT programs)
file(RELATIVE_PATH programs_from_bindir /prefix/${CMAKE_INSTALL_BINDIR}
    /prefix/${titulosreceber_private_dir}/bin)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
foreach(program ${titulosreceber_programs})
    file(CREATE_LINK ${programs_from_bindir}/${program} ${CMAKE_BINARY_DIR}/install/bin/${program}
        SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/install/bin/${program}
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
endforeach()

# Manual pages, compressed as Debian installs them. corvanta-report's comes from its --help;
# corvanta-db prints its usage only on a mistake, so its page is written by hand.
if(NOT CORVANTA_SANITIZE)
    find_program(HELP2MAN help2man REQUIRED)
    set(man_dir ${CMAKE_BINARY_DIR}/install/man)
    add_custom_command(OUTPUT ${man_dir}/corvanta-report.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
        # Found on PATH, so that its usage line names the command and not the build folder.
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                "PATH=$<TARGET_FILE_DIR:corvanta-report>:$ENV{PATH}"
                ${HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
                "--name=receivables report to PDF, XLSX or CSV, without windows"
                --include=${PROJECT_SOURCE_DIR}/man/corvanta-report.h2m
                --output=${man_dir}/corvanta-report.1 corvanta-report
        COMMAND gzip -9nf ${man_dir}/corvanta-report.1
        DEPENDS corvanta-report ${PROJECT_SOURCE_DIR}/man/corvanta-report.h2m
        COMMENT "Writing the manual page of corvanta-report"
        VERBATIM)
    add_custom_command(OUTPUT ${man_dir}/corvanta-db.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/corvanta-db.1 ${man_dir}
        COMMAND gzip -9nf ${man_dir}/corvanta-db.1
        DEPENDS ${PROJECT_SOURCE_DIR}/man/corvanta-db.1
        VERBATIM)
    add_custom_target(titulosreceber_manual_pages ALL
        DEPENDS ${man_dir}/corvanta-report.1.gz ${man_dir}/corvanta-db.1.gz)
    install(FILES ${man_dir}/corvanta-report.1.gz ${man_dir}/corvanta-db.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

# Each package's documentation folder: copyright and changelog (Debian wants both in every
# package), and the README where it helps that package's reader.
execute_process(COMMAND gzip -9nc ${titulosreceber_debian}/changelog
    OUTPUT_FILE ${CMAKE_BINARY_DIR}/install/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${titulosreceber_debian}/changelog)
foreach(component library development programs)
    set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${titulosreceber_package_${component}})
    install(FILES ${titulosreceber_debian}/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz
        DESTINATION ${doc_dir} COMPONENT ${component})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${titulosreceber_package_development}
    COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${titulosreceber_package_programs}
    COMPONENT programs)
install(FILES ${PROJECT_SOURCE_DIR}/hostdb/README.md
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${titulosreceber_package_programs}/hostdb
    COMPONENT programs)

include(cmake/Package.cmake)
