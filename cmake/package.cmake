# The Debian package: `cpack -G DEB` in a build tree (./dev.sh package) makes
# velmora_<version>_<arch>.deb of what `cmake --install` lays out under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "task scheduler and reminder that waits in the tray")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora keeps a list of tasks and rings a reminder window with a looping sound\n\
when one is due; a task can also open a file, or restart or shut the computer down\n\
after a countdown that can be cancelled. The user interface is in Chinese.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Velmora developers <packages@velmora.net>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links (Qt 6, SQLCipher) are found by dpkg-shlibdeps; what it loads
# at run time is named here: GStreamer plays the WAV sounds for Qt Multimedia, and a font with
# Chinese characters draws the windows, which a minimal or non-Chinese system lacks (every text
# would be boxes). Any one of the three will do.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# Qt's own dialogs and buttons in Chinese; libsecret, which QtKeychain loads at run time to keep
# the sync password in the desktop's keyring.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libsecret-1-0")
# cpack packs the tree as it is built (./dev.sh package builds first), so that the suite's
# package test never starts a build of the tree it is testing.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
