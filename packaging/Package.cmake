# SPDX-License-Identifier: GPL-3.0-or-later
#
# `make package` (the build folder's `package` target, or `cpack -G DEB` in
# it): a Debian package, quorvane_VERSION_ARCH.deb, of everything installed,
# under /usr, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR Pellimor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cut, split and check AC3 and E-AC3 audio without re-encoding")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The level strip's loudness meter; dpkg-shlibdeps finds it too, with its version.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libebur128-1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The preview plays through GStreamer's AC3 parser and decoders; cutting,
# splitting and checking need none of them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gstreamer1.0-plugins-ugly")
# The extended description, under the summary as synopsis; CPack indents
# its lines and marks the blank one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvane cuts, splits and fixes the sync of AC3 (Dolby Digital) and
E-AC3 (Dolby Digital Plus) audio files by copying whole frames, so
nothing is decoded and no quality is lost. It cuts one segment between
two times, splits a file into equal parts or parts of a given length,
moves the sound later or earlier by a number of milliseconds, and
checks every frame for damage.

The package holds two programs on one stream engine: the dialog
Quorvane, with a preview player and a help book, and the command-line
tool quorvane-cli.")

include(CPack)
