# The Debian package: `cpack -G DEB` in the build folder (`./dev package`)
# makes it from what `cmake --install` puts under /usr. The libraries it
# links are found by dpkg-shlibdeps; the programs and data it runs or reads
# at run time are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Workbench for several AI coding agents over your project folders")
set(CPACK_PACKAGE_DESCRIPTION
  "Shows which agent sessions run where and whether they collide, keeps the ledger of a review worker's findings with verdicts and notifications, writes directives, bylaws and handoff briefs into the agents' files, and hosts an assistant, Ivu.")
set(VANTOREL_PACKAGE_MAINTAINER "Vantorel maintainers" CACHE STRING "The Debian package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${VANTOREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The installed paths the program and its D-Bus service name are /usr's,
# not the staging folder's.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icon font every symbol is drawn with, the voice's data and the
# listening model, the opener of files and links, git for every scan, the
# public suffix list the link finder reads; and the libraries the program
# opens itself when first needed, which dpkg-shlibdeps cannot see: libcurl,
# libarchive, pocketsphinx and libsecret.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-material-design-icons-iconfont, espeak-ng-data, pocketsphinx-en-us, xdg-utils, git, libpsl5, libcurl4, libarchive13, libpocketsphinx3, libsecret-1-0")
# A Secret Service provider keeps the secrets; Node runs the IDE connectors.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | keepassxc | kwalletmanager, nodejs")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
