# Install rules and the Debian package (cpack -G DEB, or scripts/package): the three programs, the
# desktop entry with its icons, the man pages, the user's guide and a tmpfiles.d entry for the data folder.
# Destinations are relative, so the package lands under /usr whatever CMAKE_INSTALL_PREFIX says.

include(GNUInstallDirs)

set(ONDRAVEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ONDRAVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ondravel)

install(TARGETS ondravel-cli upssim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ondravel)
    install(TARGETS ondravel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${ONDRAVEL_PACKAGING_DIR}/ondravel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The application's own picture is drawn at 48 pixels; the other sizes are scaled from it.
install(FILES ${PROJECT_SOURCE_DIR}/src/gui/icons/ondravel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
foreach(size 16 24 32 64 128)
    install(FILES ${ONDRAVEL_PACKAGING_DIR}/icons/ondravel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ondravel.png)
endforeach()

# The data folder holds the settings and the downloaded histories; tmpfiles.d keeps it from being aged
# away by the periodic clean-up of /var/tmp.
install(FILES ${ONDRAVEL_PACKAGING_DIR}/ondravel.tmpfiles DESTINATION lib/tmpfiles.d RENAME ondravel.conf)

# Debian wants man pages, the changelog and long documents compressed, reproducibly (no name or time
# stamp in the gzip header).
find_program(ONDRAVEL_GZIP gzip)
set(compressed_dir ${CMAKE_BINARY_DIR}/packaging)
set(compressed_files)
function(ondravel_gzip source target)
    add_custom_command(OUTPUT ${compressed_dir}/${target}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
                       COMMAND ${ONDRAVEL_GZIP} -9 -n -c ${source} > ${compressed_dir}/${target}
                       DEPENDS ${source} VERBATIM)
    set(compressed_files ${compressed_files} ${compressed_dir}/${target} PARENT_SCOPE)
endfunction()
# The man pages carry the project's version.
foreach(page ondravel ondravel-cli upssim)
    configure_file(${ONDRAVEL_PACKAGING_DIR}/man/${page}.1.in ${compressed_dir}/${page}.1 @ONLY)
    ondravel_gzip(${compressed_dir}/${page}.1 ${page}.1.gz)
    install(FILES ${compressed_dir}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The user's guide: the README, the technician's guide, the files, the fleet, Windows and the words
# (USER_GUIDE in scripts/lib.sh; the Windows packages carry the same pages as text).
set(guide_files)
foreach(guide README.md docs/technician.md docs/files.md docs/fleet.md docs/windows.md docs/glossary.md)
    get_filename_component(guide_name ${guide} NAME)
    ondravel_gzip(${PROJECT_SOURCE_DIR}/${guide} ${guide_name}.gz)
    list(APPEND guide_files ${compressed_dir}/${guide_name}.gz)
endforeach()
ondravel_gzip(${ONDRAVEL_PACKAGING_DIR}/changelog changelog.gz)
add_custom_target(ondravel_packaging_files ALL DEPENDS ${compressed_files})
install(FILES ${guide_files} ${compressed_dir}/changelog.gz ${ONDRAVEL_PACKAGING_DIR}/copyright
        DESTINATION ${ONDRAVEL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondravel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ondravel developers <ondravel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download the stored history of a UPS into files")
set(CPACK_PACKAGE_DESCRIPTION
    "Ondravel downloads the event records, data records, configuration and memory\n"
    "of an uninterruptible power supply of the KAZUR or VORNE family over a serial\n"
    "port, or over TCP through a Linkar network adapter, and saves them as files.\n"
    "It holds the window program ondravel, the command-line program ondravel-cli\n"
    "and the simulated UPS upssim.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/ondravel")
# Library dependencies come from the binaries (dpkg-shlibdeps); the font is what the dialog is laid out
# for, which no binary names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
