# What `cmake --install` puts where, and the Debian packages (`cpack -G DEB`);
# on Windows one folder and a zip of it (`cpack -G ZIP`).
# Three Debian components, one package each, so that the command line needs no Qt:
#   cli     seq2inr: the program, its glass table, manual page and completion
#   wizard  seq2inr-wizard: the desktop program and its help pages
#   plugin  libseq2inr-plugin: the plug-in and its C header, with the engine
#           library and headers for programs that translate lenses themselves
include(GNUInstallDirs)

if(WIN32)
  # The programs, the plug-in and the glass table side by side (apps/seq2inr
  # puts the program and table there), the help pages in help\, the
  # plug-in's C header for host developers. A host loads the plug-in and
  # looks up Conversion, so the import library stays out.
  if(TARGET seq2inr_plugin)
    install(TARGETS seq2inr_plugin RUNTIME DESTINATION . ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL)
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
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT plugin
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr/engine)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr/engine COMPONENT plugin
        FILES_MATCHING PATTERN "*.h" PATTERN "gui" EXCLUDE)

# The plug-in a host program loads, with its C header.
if(TARGET seq2inr_plugin)
  set_target_properties(seq2inr_plugin PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS seq2inr_plugin EXPORT seq2inrTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT plugin)
  install(FILES ${PROJECT_SOURCE_DIR}/include/seq2inr/Conversion.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/seq2inr COMPONENT plugin)
endif()

# Relocatable: the prefix is found from where the .pc file lies.
file(RELATIVE_PATH PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
foreach(pc seq2inr seq2inr-plugin)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT plugin)
endforeach()

install(EXPORT seq2inrTargets NAMESPACE seq2inr:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr
        COMPONENT plugin)
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/packaging/seq2inrConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/seq2inrConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/seq2inrConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/seq2inrConfig.cmake ${PROJECT_BINARY_DIR}/seq2inrConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/seq2inr COMPONENT plugin)

# The manual page is made from --help, so it never drifts from the program;
# it is installed compressed, as manual pages are. help2man reads the help
# through a small script that marks "Exit status:" as a section of its own
# (EXIT STATUS, placed after OPTIONS as man-pages(7) orders them), and is
# given the version, so that the build line of --version stays out of it.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/manpage/seq2inr
       CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:seq2inr>\" \"$@\" | sed 's/^Exit status:$/*Exit status*/'\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/seq2inr.1 ${PROJECT_BINARY_DIR}/seq2inr.1.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
            --name "translate CODE V lens sequence files into LUMARA INR command scripts"
            --include ${PROJECT_SOURCE_DIR}/packaging/seq2inr.h2m
            --output ${PROJECT_BINARY_DIR}/seq2inr.1 ${PROJECT_BINARY_DIR}/manpage/seq2inr
    COMMAND ${GZIP} -9nf --keep ${PROJECT_BINARY_DIR}/seq2inr.1
    DEPENDS seq2inr ${PROJECT_SOURCE_DIR}/packaging/seq2inr.h2m
    VERBATIM)
  add_custom_target(seq2inr_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/seq2inr.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/seq2inr.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
else()
  message(STATUS "help2man or gzip not found: no manual page")
endif()
# The wizard's page is written by hand: it has two options and a desktop to describe.
if(TARGET seq2inr-wizard AND GZIP)
  string(TIMESTAMP SEQ2INR_MAN_DATE "%B %Y" UTC)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/seq2inr-wizard.1.in ${PROJECT_BINARY_DIR}/seq2inr-wizard.1 @ONLY)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/seq2inr-wizard.1.gz
    COMMAND ${GZIP} -9nf --keep ${PROJECT_BINARY_DIR}/seq2inr-wizard.1
    DEPENDS ${PROJECT_BINARY_DIR}/seq2inr-wizard.1
    VERBATIM)
  add_custom_target(seq2inr_wizard_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/seq2inr-wizard.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/seq2inr-wizard.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT wizard)
endif()

# The completion's option list is taken from the program's option table (its
# --help) when it is built, so the completion runs nothing at the prompt and
# works when seq2inr is not on PATH.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/seq2inr.bash-completion
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:seq2inr>
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/seq2inr.bash-completion.in
          -DOUTPUT=${PROJECT_BINARY_DIR}/seq2inr.bash-completion
          -P ${PROJECT_SOURCE_DIR}/packaging/completion.cmake
  DEPENDS seq2inr ${PROJECT_SOURCE_DIR}/packaging/seq2inr.bash-completion.in
          ${PROJECT_SOURCE_DIR}/packaging/completion.cmake
  VERBATIM)
add_custom_target(seq2inr_completion ALL DEPENDS ${PROJECT_BINARY_DIR}/seq2inr.bash-completion)
install(FILES ${PROJECT_BINARY_DIR}/seq2inr.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME seq2inr COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT cli)

# Each package names its licence in share/doc/<package>/copyright (the
# machine-readable form Debian reads): MIT for the program, CC0 for the glass data.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE SEQ2INR_LICENSE)
string(FIND "${SEQ2INR_LICENSE}" "Permission is hereby granted" SEQ2INR_GRANT)
string(SUBSTRING "${SEQ2INR_LICENSE}" ${SEQ2INR_GRANT} -1 SEQ2INR_LICENSE)
string(STRIP "${SEQ2INR_LICENSE}" SEQ2INR_LICENSE)
string(REPLACE "\n\n" "\n.\n" SEQ2INR_LICENSE "${SEQ2INR_LICENSE}")
string(REPLACE "\n" "\n " SEQ2INR_LICENSE " ${SEQ2INR_LICENSE}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

set(SEQ2INR_COMPONENTS cli)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME seq2inr)
if(TARGET seq2inr-wizard)
  list(APPEND SEQ2INR_COMPONENTS wizard)
endif()
if(TARGET seq2inr_plugin)
  list(APPEND SEQ2INR_COMPONENTS plugin)
endif()
set(CPACK_DEBIAN_WIZARD_PACKAGE_NAME seq2inr-wizard)
set(CPACK_DEBIAN_PLUGIN_PACKAGE_NAME libseq2inr-plugin)
foreach(component IN LISTS SEQ2INR_COMPONENTS)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_BINARY_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME seq2inr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the seq2inr developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Translate CODE V lens sequence files into LUMARA INR command scripts")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "seq2inr maintainers <maintainers@users.noreply.example>")
set(CPACK_COMPONENTS_ALL ${SEQ2INR_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The wizard and the plug-in read the glass table of the command-line
# package; the plug-in's command 0 is the wizard, with its help pages, and it
# is through that wizard (linked in) that the plug-in needs the Qt libraries.
set(CPACK_DEBIAN_WIZARD_PACKAGE_DEPENDS "seq2inr (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PLUGIN_PACKAGE_DEPENDS "seq2inr (= ${PROJECT_VERSION})")
if(TARGET seq2inr-wizard)
  set(CPACK_DEBIAN_PLUGIN_PACKAGE_DEPENDS "seq2inr-wizard (= ${PROJECT_VERSION})")
endif()
# The summary line of every package is CPACK_PACKAGE_DESCRIPTION_SUMMARY;
# these are the texts below it.
set(CPACK_DEBIAN_CLI_DESCRIPTION "The command-line program seq2inr reads a lens sequence file (.seq) and writes a
LUMARA command script (.inr) for non-sequential analysis. This package holds
the program, its glass table, manual page and bash completion; it needs no Qt.")
set(CPACK_DEBIAN_WIZARD_DESCRIPTION "The desktop wizard seq2inr-wizard (Qt 6) translates a lens sequence file in
three steps, with a pre-scan report and a drawing of the lens section, and
shows its help pages in the desktop's browser.")
set(CPACK_DEBIAN_PLUGIN_DESCRIPTION "The plug-in library libseq2inr_plugin.so exports Conversion, the host plug-in
protocol, with its C header and pkg-config file, and the seq2inr engine
library and headers for programs that translate lenses themselves. Command 0
runs the desktop wizard, which is linked into the plug-in: through it the
plug-in needs the Qt 6 libraries.")
set(CPACK_GENERATOR DEB)
include(CPack)
