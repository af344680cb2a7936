# "cpack -G DEB" in the build folder makes a Debian package of the install.
set(CPACK_PACKAGE_NAME zentrivo)
set(CPACK_PACKAGE_VENDOR "ZENTRIVO")
set(CPACK_PACKAGE_CONTACT "ZENTRIVO maintainers <maintainers@zentrivo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "\
A student types a verb, and the tutor derives its six principal forms by a \
few spelling rules and a list of strong verbs, shows the rule behind each \
form, builds verb phrases in every tense, and drills the student with two \
kinds of quiz, on an 80x25 colour text screen. zentrivo-verbs applies the \
same rules on the command line, zentrivo-pack packs a teacher's own verb \
lists for the tutor, and zentrivo-web (when built) serves the tutor to a \
classroom of web browsers.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, ncurses among them, with the versions
# dpkg-shlibdeps finds; without it (no dpkg-dev), the same packages by name.
find_program(ZENTRIVO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZENTRIVO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The tutor loads libsqlite3 only when it first records, out of
  # dpkg-shlibdeps' sight (zentrivo-web, linked to it, is not).
  if(TARGET zentrivo_progress_sqlite AND NOT TARGET zentrivo-web)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0")
  endif()
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libncursesw6, libstdc++6, libtinfo6")
  if(TARGET zentrivo_progress_sqlite)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsqlite3-0")
  endif()
endif()

include(CPack)
