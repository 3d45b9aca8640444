#!/usr/bin/env bash
# Installs every Debian package the project needs, only those that are missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build ccache pkg-config
    # the layout check of every C++ source
    clang-format
    # tests and benchmarks; the build runs the shipped themes' generator on a virtual display
    libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth
    # the English names of language and country codes (their generated table is checked
    # against this data at build time)
    iso-codes
    # Unicode's full case mapping for text set in capitals (ä to Ä, ß to SS, in any locale);
    # the framework's tests compare their own case mapping against it too
    libicu-dev
    # independent implementations the tests compare against: cairo's matrices, ID3 tag
    # writers and readers
    libcairo2-dev id3v2 eyed3 python3-mutagen libtag1-dev
    # zlib for compressed ID3v2 frames and the entries of container files read in memory
    zlib1g-dev
    # libdeflate unpacks the many small entries of a project read in memory, each at once
    libdeflate-dev
    # fuzz targets, run by hand: clang's libFuzzer
    clang libclang-rt-14-dev
    # GLib main context (message windows, timers) and GIO (trash, mounts, icons)
    libglib2.0-dev
    # the system object's tests: gio and gvfs's trash on a private session bus, zone data for
    # TZ, content types of files that are programs
    libglib2.0-bin gvfs gvfs-daemons dbus-daemon tzdata shared-mime-info
    # asynchronous name resolution
    libc-ares-dev
    # network tests: local peers and the independent HTTP client they compare against
    socat curl
    # disc-lookup tests: the independent disc-id implementation (libdiscid for python3)
    python3-libdiscid
    # the disc layer: drives, images and their table of contents, ISO 9660 reading, CD audio
    libcdio-dev libiso9660-dev libcdio-cdda-dev
    # durations of MP3 files
    libmpg123-dev
    # disc tests: cue/bin and ISO images made at test time (sox, xorriso), MP3 files (lame,
    # ffmpeg) and the independent readers they are checked against (cd-info, ffprobe, and
    # cdrdao for cue sheets that name their image files)
    sox xorriso lame ffmpeg libcdio-utils cdrdao
    # test fixtures of the updater: signing keys and signatures, zip packages
    openssl zip
    # independent checks of the document containers: unzip lists and tests archives,
    # xmllint checks the XML they hold
    unzip libxml2-utils
    # the clipboard tests' independent peer on the X selection
    xclip
    # the project-load benchmark's plain reader: libxml2 parses what zlib inflates
    libxml2-dev
    # independent checks of greyed, turned and mirrored pictures: ppmtopgm, pnmflip
    netpbm
    # TIFF files in every compression and tiling libtiff writes, and libtiff's own decode of
    # their tiles (tiffcp), for the TIFF reader's tests and the hostile pictures' benchmark
    libtiff-tools
    # the label makers' sheet layouts that the shipped paper formats are checked against,
    # and glabels-3-batch, which prints them for the comparison with the program's sheets
    glabels-data glabels
    # the main program's toolkit; fonts of the toolkit tests; ImageMagick for the skin's
    # pictures and screenshots; xdpyinfo for the display resolution the table tests read
    libwxgtk3.2-dev fonts-liberation2 imagemagick x11-utils
    # the typefaces of the shipped themes (all under free licences: DejaVu's own, SIL OFL)
    fonts-dejavu-core fonts-dejavu-extra fonts-bebas-neue fonts-comfortaa fonts-dancingscript
    fonts-ebgaramond fonts-lobster
    # expat, the toolkit's XML parser: a first pass bounds the depth of every XML document read;
    # the picture decoders' libraries read the sizes in picture headers before decoding and
    # check a project's pictures at load without keeping their pixels
    libexpat1-dev libjpeg-dev libpng-dev libtiff-dev
    # giflib decodes the GIF pictures a user inserts: the toolkit's own GIF decoder is not safe
    # on hostile files
    libgif-dev
    # decoders the program does not link, whose exports the picture door's check names (its
    # test holds each name to the library's)
    libwebp7 librsvg2-2
    # lld (gold comes with binutils): the linkers whose accounts of a link the link checks'
    # test reads or refuses
    lld
    # the start-up benchmark's stop watch waits for the main window's mapping through Xlib; the
    # toolkit tests send a key through XTest after their input and catch it through XInput2
    libx11-dev libxtst-dev libxi-dev
    # printing to PDF without a dialog: a GTK print operation in export mode
    libgtk-3-dev
    # independent checks of printed PDF files: page sizes, embedded fonts, rasters
    poppler-utils
    # independent readers of the print dialog's other file formats, rendered beside the PDF:
    # Ghostscript for PostScript, librsvg's rsvg-convert for SVG
    ghostscript librsvg2-bin
    # renders the problem-report page headless for its screenshot test
    chromium
    # saves onto the file systems of USB sticks and memory cards: FAT, exFAT and NTFS images
    # made and mounted through FUSE in the tests
    dosfstools fusefat exfatprogs exfat-fuse ntfs-3g
    # types into the real program's window in the end-to-end walk; the window manager under
    # which the walk drives the design canvas
    xdotool openbox
    # Windows lane: cross compilers, Windows zlib, Wine
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev wine64
    # the tools' help file (chmcmd)
    fp-utils-3.2.2
    # a window manager for looking at the tools' windows under Wine as a user sees them
    openbox
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
