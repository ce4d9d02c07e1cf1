# What `cmake --install` puts where, and the Debian package (`cpack -G DEB`);
# on Windows one folder and a zip of it (`cpack -G ZIP`).
include(GNUInstallDirs)

if(WIN32)
  # The programs, the plug-in and the glass table side by side (apps/seq2inr
  # puts the program and table there), the help pages in help\, the
  # plug-in's C header for host developers.
  if(TARGET seq2inr_plugin)
    install(TARGETS seq2inr_plugin RUNTIME DESTINATION . ARCHIVE DESTINATION lib)
    install(FILES ${PROJECT_SOURCE_DIR}/include/seq2inr/Conversion.h DESTINATION include/seq2inr)
  endif()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION help)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  endif()
  set(CPACK_PACKAGE_NAME seq2inr)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

# The program and its glass data are installed beside it (apps/seq2inr).

# The engine, for programs that translate lenses themselves: a static library,
# its headers under include/seq2inr/engine, a CMake package and a pkg-config file.
install(TARGETS seq2inr_engine EXPORT seq2inrTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr/engine)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr/engine
        FILES_MATCHING PATTERN "*.h" PATTERN "gui" EXCLUDE)

# The plug-in a host program loads, with its C header.
if(TARGET seq2inr_plugin)
  set_target_properties(seq2inr_plugin PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS seq2inr_plugin EXPORT seq2inrTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/include/seq2inr/Conversion.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr)
endif()

# Relocatable: the prefix is found from where the .pc file lies.
file(RELATIVE_PATH PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
foreach(pc seq2inr seq2inr-plugin)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

install(EXPORT seq2inrTargets NAMESPACE seq2inr:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr)
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/seq2inrConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/seq2inrConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/seq2inrConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/seq2inrConfig.cmake ${PROJECT_BINARY_DIR}/seq2inrConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr)

# The manual page is made from --help, so it never drifts from the program.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/seq2inr.1
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --no-discard-stderr
            --name "translate CODE V lens sequence files into LUMARA INR command scripts"
            --include ${PROJECT_SOURCE_DIR}/packaging/seq2inr.h2m
            --output ${PROJECT_BINARY_DIR}/seq2inr.1 $<TARGET_FILE:seq2inr>
    DEPENDS seq2inr ${PROJECT_SOURCE_DIR}/packaging/seq2inr.h2m
    VERBATIM)
  add_custom_target(seq2inr_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/seq2inr.1)
  install(FILES ${PROJECT_BINARY_DIR}/seq2inr.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual page")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/seq2inr.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME seq2inr)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME seq2inr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Translate CODE V lens sequence files into LUMARA INR command scripts")
set(CPACK_PACKAGE_CONTACT "seq2inr maintainers <maintainers@users.noreply.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
