# Configures a man page at build time, when its synopsis has been generated:
#   cmake -DIN=... -DOUT=... -DSYNOPSIS=FILE -DPROJECT_VERSION=...
#         -DTAVLOCK_RELEASE_DATE=... -DPROJECT_HOMEPAGE_URL=... -P configure-man-page.cmake
file(READ ${SYNOPSIS} TAVLOCK_CLI_SYNOPSIS)
string(STRIP "${TAVLOCK_CLI_SYNOPSIS}" TAVLOCK_CLI_SYNOPSIS)
configure_file(${IN} ${OUT} @ONLY)
