# The Debian package: `cpack -G DEB` in the build folder packs the installed layout (program,
# its own files, desktop files, manual page, copyright notes) for /usr, with the shared-library
# dependencies read from the program by dpkg-shlibdeps. scripts/package.sh builds and checks it.
set(ORVANTE_MAINTAINER "The ORVANTE developers <developers@orvante.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(ORVANTE_RELEASE_DATE "Wed, 16 Dec 2026 12:00:00 +0000"
    CACHE STRING "Date of this release, as the Debian changelog writes it")
string(REGEX REPLACE "^[A-Za-z]+, [0-9]+ ([A-Za-z]+) ([0-9]+).*" "\\1 \\2" ORVANTE_RELEASE_MONTH
       "${ORVANTE_RELEASE_DATE}")
set(ORVANTE_DEB_VERSION "${PROJECT_VERSION}-1")

# The manual page and the package's changelog, compressed as Debian keeps them (no time stamp
# inside, so the same sources give the same bytes).
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/data/man/orvante.1.in ${packaging_out}/orvante.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/changelog.in ${packaging_out}/changelog.Debian
               @ONLY)
foreach(f orvante.1 changelog.Debian)
    execute_process(COMMAND gzip -9nf -k ${packaging_out}/${f} RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${f}")
    endif()
endforeach()
install(FILES ${packaging_out}/orvante.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/copyright ${packaging_out}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack packs what is built (scripts/package.sh builds the program first) instead of building
# the tests and benchmarks too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvante)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compose, play and record short pieces for four instruments")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVANTE is a small composing and recording studio. Click notes onto four\n"
    "staves, give each voice a General MIDI instrument and an octave, set the\n"
    "beat of every column and the tempo of the piece, and hear it through the\n"
    "built-in synthesizer or an external MIDI device.\n"
    "Scores are saved as plain-text .sng files. ORVANTE also plays WAV files,\n"
    "MIDI files and audio-CD tracks, and records everything it plays into WAV\n"
    "files in sixteen formats.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANTE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not linked: the General MIDI SoundFont the synthesizer plays.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm | timgm6mb-soundfont")
# Qt's own Wayland platform: without it the program runs through XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
