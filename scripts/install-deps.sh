#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package that building, running, testing and
# benchmarking Vantrel I2of5 needs. Safe to run again: packages already
# present are skipped and apt is only touched when something is missing.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  g++ cmake make googletest libgtest-dev libbenchmark-dev
  # the label PDFs' compression
  zlib1g-dev
  # the register of runs (an SQLite file)
  libsqlite3-dev
  # the register on a PostgreSQL server, for several workstations (libpq)
  libpq-dev
  # tests and benchmark only: a PostgreSQL 15 server the tests make and
  # start themselves in a scratch folder (initdb, pg_ctl; as `nobody` when
  # they run as root), and psql, the benchmark's reference. The package's
  # own cluster, where Debian starts one, is left alone.
  postgresql-15 postgresql-client-15
  # the window
  qt6-base-dev libgl-dev
  # QScintilla, built from Debian's source with the project's patches
  # (scripts/build-qscintilla.sh; dpkg-dev and ninja-build below)
  patch
  # Portuguese for Qt's dialogs and QScintilla's context menu
  qt6-translations-l10n libqscintilla2-qt6-l10n
  # faces that stand in for Courier New (Liberation Mono) and Tahoma (Wine's)
  fonts-liberation fonts-wine fontconfig
  # a display for the window where there is none, and screenshots
  xvfb xauth
  # tests only: the window read as a screen reader reads it, through AT-SPI
  # in a D-Bus session of its own (dbus-run-session)
  at-spi2-core python3-pyatspi dbus-daemon
  # the Windows check drives the installed window with real keys
  xdotool
  # desktop integration checks and the Windows resource compiler
  appstream desktop-file-utils binutils-mingw-w64-x86-64
  # artwork script, and the build's reading of the label sheets below
  python3
  # the label sheets of real products: gLabels' template database, read at
  # build time into a table (scripts/generate-sheet-templates.py)
  glabels-data
  # the Debian package: dependencies from the linked libraries, vantrel-seq's
  # manual page from its --help, and Debian's own check of the package
  dpkg-dev file help2man lintian
  # vantrel-seq's option table (headers only, for Linux and Windows)
  libcli11-dev
  # Linux printing: the labels' own PDF goes to the printer through CUPS
  libcups2-dev
  # tests only: a private CUPS scheduler with a PDF queue (cups-pdf) that
  # the printing test starts and prints to
  cups printer-driver-cups-pdf
  # tests only: Qt Svg rasterises the exported SVG for the readers (the
  # program links none)
  qt6-svg-dev
  # tests only: real barcode readers, a reference encoder, a PDF rasteriser
  libzint-dev libzxing-dev libzbar-dev poppler-utils
  # tests only: labels in a printer's dots rasterised without smoothing
  ghostscript
  # tests only: setfacl and getfacl, to check that a replaced file keeps its
  # ACL entries
  acl
  # tests and benchmark only: PDF structure check (qpdf), the label
  # benchmark's reference (zint) and its memory figures (GNU time)
  qpdf zint time
  # benchmark only: the other readers a label file must open quickly
  # (bench/pdf_readers.py: mupdf's mutool, and zbar's zbarimg reading the
  # labels back from Ghostscript's pages)
  mupdf-tools zbar-tools
  # scripts/extract-digit-outlines.py only: the digits' face and its reader
  fonts-ocr-b python3-fonttools
  # the Windows build of the core and vantrel-seq, and running its tests
  g++-mingw-w64-x86-64-posix wine wine64 ninja-build
  # SQLite for Windows: its one-file source made from Debian's source tree
  # by SQLite's own build, which runs tclsh (scripts/build-sqlite-windows.sh)
  tcl
  # Qt for Windows built from Debian's sources (scripts/build-qt-windows.sh)
  ccache
  # the Windows installer
  nsis
  # tests only: the system's reasons in Portuguese (glibc's catalogue and
  # the pt_BR.UTF-8 locale, generated below)
  locales libc-l10n
)

# The locale the tests read the system's Portuguese reasons in; generated
# once, whether or not a package was missing.
ensure_locale() {
  if locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
    return
  fi
  echo "install-deps: generating the pt_BR.UTF-8 locale"
  $SUDO sed -i -E 's/^# *(pt_BR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
}

SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
ensure_locale
