# Builds the disc images of the disc tests and prints what independent tools read from them.
#
#   audio <folder>  cue/bin audio images (one untitled, one with TITLE lines) over one bin of
#                   16-bit little-endian tracks padded to 2352 bytes; prints "track <n> <lsn>"
#                   and "leadout <lsn>" as cd-info reads them, and "discid <id>" of libdiscid
#   mixed <folder>  mixed.cue: a MODE1/2352 data track (an ISO named "MIXDATA") then an audio
#                   track titled "Tune"; datafirst.cue and datalast.cue: that data track
#                   before and after three untitled audio tracks
#   mp3 <folder>    an ISO with MP3 files in its top folder and one sub-folder; prints
#                   "duration <name> <whole seconds>" as ffprobe reads them
#   sheets <folder> cue sheets named unlike their bin: "My Album.cue" names image.bin (three
#                   tracks); "Some Album.cue" names d1.bin (two tracks) beside a three-track
#                   "Some Album.bin"; bom.cue starts with a UTF-8 byte-order mark and names
#                   image.bin; iso.bin is an ISO 9660 image named "ISOBIN". Prints
#                   "start <sheet> <n> <lsn>" and "length <sheet> <n> <blocks>" of every track
#                   and "tracks <sheet> <count>" as cdrdao reads the sheet (bom.cue without
#                   its mark, which cdrdao does not read), "discid <sheet> <id>" of that table;
#                   more sheets (gaps, indexes, lower case, several files, WAVE, encodings,
#                   data tracks, a CD-Text file, a toc sheet) with "title <sheet> <track>\t<text>"
#                   and "performer ..." as cd-info reads them
#   tocs <folder>   toc files as cdrdao read-cd writes them (CD-Text with its language map,
#                   pregaps kept in the image, a mixed-mode disc in one file, data alone), with
#                   PREGAP as cue2toc writes it, and by hand (samples, offsets, silence, WAVE
#                   files); "start", "length", "tracks" and "discid" lines as for the sheets, and
#                   "title"/"performer" lines as cdrdao's toc2cddb reads them
import os
import re
import shutil
import subprocess
import sys

import libdiscid

SECTOR = 2352


def run(*command, **options):
    """The command's output; its errors go to stderr when it fails. xorriso has once failed
    under a loaded CI machine with nothing to show why, so it gets a second try."""
    tries = 2 if command[0] == "xorriso" else 1
    for attempt in range(tries):
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, **options)
        if done.returncode == 0:
            return done.stdout
        sys.stderr.write("%s failed (%d): %s\n" % (command[0], done.returncode, done.stderr))
    raise subprocess.CalledProcessError(done.returncode, command, done.stdout, done.stderr)


def msf(frames):
    return "%02d:%02d:%02d" % (frames // 75 // 60, frames // 75 % 60, frames % 75)


def audio_bin(folder, name, seconds):
    """name: tracks of sines of the given lengths, each padded to whole sectors; their first
    sectors."""
    starts = []
    with open(os.path.join(folder, name), "wb") as out:
        for number, length in enumerate(seconds, 1):
            starts.append(out.tell() // SECTOR)
            out.write(tone(folder, length, 300 + 100 * number))
    return starts


def audio(folder):
    starts = audio_bin(folder, "audio.bin", [4.2, 2.5, 3.1])
    # Both sheets name the one bin.
    for name, titled in (("audio", False), ("titled", True)):
        lines = []
        if titled:
            lines += ['PERFORMER "Test Band"', 'TITLE "Own Disc Title"']
        lines.append('FILE "audio.bin" BINARY')
        for number, start in enumerate(starts, 1):
            lines.append("  TRACK %02d AUDIO" % number)
            if titled:
                lines.append('    TITLE "Song %s"' % "ABC"[number - 1])
            lines.append("    INDEX 01 " + msf(start))
        with open(os.path.join(folder, name + ".cue"), "w") as cue:
            cue.write("\n".join(lines) + "\n")

    listing = run("cd-info", "--no-header", "--no-device-info", "--no-disc-mode", "--no-analyze",
                  "--no-cddb", "--cue-file", os.path.join(folder, "audio.cue"))
    tracks = []
    lead_out = None
    for line in listing.splitlines():
        match = re.match(r"\s*(\d+|170): \d\d:\d\d:\d\d\s+(\d+)\s+(\w+)", line)
        if not match:
            continue
        if match.group(3) == "leadout":
            lead_out = int(match.group(2))
        else:
            tracks.append(int(match.group(2)))
            print("track %d %d" % (len(tracks), tracks[-1]))
    print("leadout %d" % lead_out)
    disc = libdiscid.put(1, len(tracks), lead_out + 150, [t + 150 for t in tracks])
    print("discid %s" % disc.freedb_id)


def chunks(data, size):
    return [data[i:i + size] for i in range(0, len(data), size)]


def bcd(value):
    return bytes([value // 10 * 16 + value % 10])


def raw_mode1(block, lba):
    """A raw 2352-byte mode-1 sector: sync, address, mode, data; EDC/ECC left zero."""
    frames = lba + 150
    address = bcd(frames // 75 // 60) + bcd(frames // 75 % 60) + bcd(frames % 75)
    return b"\0" + b"\xff" * 10 + b"\0" + address + b"\1" + block + b"\0" * 288


def tone(folder, seconds, pitch):
    """Raw CD audio of a sine, padded to whole sectors."""
    raw = os.path.join(folder, "tone.raw")
    run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-L", "-t",
        "raw", raw, "synth", str(seconds), "sine", str(pitch))
    data = open(raw, "rb").read()
    os.remove(raw)
    return data + b"\0" * (-len(data) % SECTOR)


def write_image(folder, name, tracks):
    """name.bin and name.cue of (kind, title, bytes) tracks; kind is AUDIO or MODE1/2352."""
    lines = ['FILE "%s.bin" BINARY' % name]
    with open(os.path.join(folder, name + ".bin"), "wb") as out:
        for number, (kind, title, data) in enumerate(tracks, 1):
            lines.append("  TRACK %02d %s" % (number, kind))
            if title:
                lines.append('    TITLE "%s"' % title)
            lines.append("    INDEX 01 " + msf(out.tell() // SECTOR))
            out.write(data)
    with open(os.path.join(folder, name + ".cue"), "w") as cue:
        cue.write("\n".join(lines) + "\n")


def mixed(folder):
    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    with open(os.path.join(tree, "readme.txt"), "w") as out:
        out.write("data beside the music\n")
    iso = os.path.join(folder, "data.iso")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", "MIXDATA", "-o", iso, tree)
    data = ("MODE1/2352", None,
            b"".join(raw_mode1(block, lba)
                     for lba, block in enumerate(chunks(open(iso, "rb").read(), 2048))))
    write_image(folder, "mixed", [data, ("AUDIO", "Tune", tone(folder, 2, 440))])
    music = [("AUDIO", None, tone(folder, seconds, 300 + 100 * number))
             for number, seconds in enumerate([2.2, 2.5, 2.1], 1)]
    write_image(folder, "datafirst", [data] + music)
    write_image(folder, "datalast", music + [data])


def sheet_lines(image, starts):
    lines = ['FILE "%s" BINARY' % image]
    for number, start in enumerate(starts, 1):
        lines += ["  TRACK %02d AUDIO" % number, "    INDEX 01 " + msf(start)]
    return "\n".join(lines) + "\n"


def cdrdao_tracks(name, sheet, audio=True):
    """Prints the tracks of the sheet as cdrdao reads them, and the disc id libdiscid gives
    their table of contents; cdrdao finds the files a sheet names in its working folder."""
    listing = run("cdrdao", "show-toc", os.path.basename(sheet), cwd=os.path.dirname(sheet))
    starts = [int(n) for n in re.findall(r"START\s+\S+\(\s*(\d+)\)", listing)]
    ends = [int(n) for n in re.findall(r"END\*?\s+\S+\(\s*(\d+)\)", listing)]
    for number, (start, end) in enumerate(zip(starts, ends), 1):
        print("start %s %d %d" % (name, number, start))
        print("length %s %d %d" % (name, number, end - start))
    print("tracks %s %d" % (name, len(starts)))
    if audio:
        disc = libdiscid.put(1, len(starts), ends[-1] + 150, [s + 150 for s in starts])
        print("discid %s %s" % (name, disc.freedb_id))


def cdinfo_texts(name, sheet, image):
    """Prints the titles and performers cd-info reads from the sheet (track 0: the disc), in
    the sheet's own encoding: cd-info hands over the sheet's bytes read as Latin-1, which
    are UTF-8 where they are valid UTF-8, else Windows-1252. cd-info reads "<sheet>.bin" whatever the sheet
    names: a copy of the sheet beside a link of that name to its image."""
    work = os.path.join(os.path.dirname(sheet), "cd-info")
    os.makedirs(work, exist_ok=True)
    with open(sheet, "rb") as source, open(os.path.join(work, "s.cue"), "wb") as copy:
        copy.write(source.read())
    link = os.path.join(work, "s.bin")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.abspath(image), link)
    listing = subprocess.run(["cd-info", "--no-header", "--no-device-info", "--cue-file", "s.cue"],
                             cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             check=True).stdout
    track = None
    for line in listing.split(b"\n"):
        heading = re.match(rb"CD-TEXT for (Disc|Track\s+(\d+)):", line)
        if heading:
            track = 0 if heading.group(1) == b"Disc" else int(heading.group(2))
            continue
        field = re.match(rb"\t(TITLE|PERFORMER): (.*)", line)
        if field and track is not None:
            raw = field.group(2).decode("utf-8").encode("latin-1")
            try:
                text = raw.decode("utf-8")
            except UnicodeDecodeError:
                text = raw.decode("cp1252")
            print("%s %s %d\t%s" % (field.group(1).decode().lower(), name, track, text))


def crc16(data):
    """CD-Text's CRC: CCITT, inverted."""
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
    return crc ^ 0xFFFF


def cdtext_file(path, titles):
    """A binary CD-Text file (packs of 18 bytes) of Latin-1 titles: the disc's, then each
    track's; with the three size packs that close a block."""
    def pack(kind, track, sequence, position, data):
        body = bytes([kind, track, sequence, position]) + data
        return body + crc16(body).to_bytes(2, "big")
    stream = b""
    owners = []
    for track, title in enumerate(titles):
        stream += title.encode("latin-1") + b"\0"
        owners += [(track, i) for i in range(len(title) + 1)]
    packs = []
    for start in range(0, len(stream), 12):
        track, position = owners[start]
        packs.append(pack(0x80, track, len(packs), min(position, 15),
                          stream[start:start + 12].ljust(12, b"\0")))
    size = bytearray(36)
    size[1], size[2] = 1, len(titles) - 1
    size[4], size[19] = len(packs), 3
    size[20] = len(packs) + 2
    size[28] = 0x09
    count = len(packs)
    packs += [pack(0x8F, n, count + n, 0, bytes(size[n * 12:n * 12 + 12])) for n in range(3)]
    with open(path, "wb") as out:
        out.write(b"".join(packs))


def write(folder, name, text):
    with open(os.path.join(folder, name), "wb") as sheet:
        sheet.write(text if isinstance(text, bytes) else text.encode())
    return os.path.join(folder, name)


def iso_image(folder, volume):
    """An ISO 9660 image of one file, readme.txt; its blocks of 2048 bytes."""
    tree = os.path.join(folder, "tree-" + volume)
    os.makedirs(tree)
    with open(os.path.join(tree, "readme.txt"), "w") as out:
        out.write("data of %s\n" % volume)
    iso = os.path.join(folder, volume.lower() + ".iso")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", volume, "-o", iso, tree)
    return chunks(open(iso, "rb").read(), 2048)


def sheets(folder):
    three = audio_bin(folder, "image.bin", [2.2, 1.5, 1.1])
    two = audio_bin(folder, "d1.bin", [1.4, 2.6])
    audio_bin(folder, "Some Album.bin", [1.0, 1.0, 1.0])
    write(folder, "My Album.cue", sheet_lines("image.bin", three))
    write(folder, "Some Album.cue", sheet_lines("d1.bin", two))
    write(folder, "bom.cue", b"\xef\xbb\xbf" + sheet_lines("image.bin", three).encode())
    cdrdao_tracks("My Album.cue", os.path.join(folder, "My Album.cue"))
    cdrdao_tracks("Some Album.cue", os.path.join(folder, "Some Album.cue"))
    # Neither cdrdao nor cd-info reads a sheet that starts with a byte-order mark.
    without_mark = write(folder, "without-mark.cue", sheet_lines("image.bin", three))
    cdrdao_tracks("bom.cue", without_mark)
    os.remove(without_mark)

    def track(number, mode="AUDIO"):
        return "  TRACK %02d %s\n" % (number, mode)

    def index(number, frame):
        return "    INDEX %02d %s\n" % (number, msf(frame))

    one_file = 'FILE "image.bin" BINARY\n'
    write(folder, "pregap.cue", one_file + track(1) + index(1, 0) + track(2)
          + "    PREGAP 00:02:00\n" + index(1, three[1]) + track(3) + index(1, three[2]))
    write(folder, "postgap.cue", one_file + track(1) + index(1, 0) + "    POSTGAP 00:01:00\n"
          + track(2) + index(1, three[1]) + track(3) + index(1, three[2]))
    write(folder, "index00.cue", one_file + track(1) + index(1, 0) + track(2)
          + index(0, three[1] - 30) + index(1, three[1]) + track(3) + index(1, three[2]))
    write(folder, "lower.cue", 'file "image.bin" binary\n  track 01 audio\n    index 01 '
          + msf(0) + "\n  track 02 audio\n    index 01 " + msf(three[1]) + "\n")
    write(folder, "late.cue", one_file + track(1) + index(1, 40) + index(2, 100) + track(2)
          + index(1, three[1]))
    write(folder, "same-file.cue", "".join(
        'FILE "image.bin" BINARY\n' + track(n + 1) + index(1, start)
        for n, start in enumerate(three)))
    audio_bin(folder, "t1.bin", [1.3])
    audio_bin(folder, "t2.bin", [2.05])
    write(folder, "split.cue", 'FILE "t1.bin" BINARY\n' + track(1) + index(1, 0)
          + 'FILE "t2.bin" BINARY\n' + track(2) + index(1, 0))
    for name, seconds in (("w1.wav", 2.3), ("w2.wav", 1.7)):
        run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(folder, name),
            "synth", str(seconds), "sine", "500")
    write(folder, "wave.cue", 'FILE "w1.wav" WAVE\n' + track(1) + index(1, 0)
          + 'FILE "w2.wav" WAVE\n' + track(2) + index(1, 0))
    titled = ('PERFORMER "Café Ensemble"\nTITLE "Größte Erfolge"\n' + one_file + track(1)
              + '    TITLE "Καλημέρα"\n    PERFORMER "Zoë"\n' + index(1, 0) + track(2)
              + '    TITLE "日本の歌"\n' + index(1, three[1]) + track(3)
              + '    TITLE "Plain"\n' + index(1, three[2]))
    write(folder, "utf8.cue", titled)
    write(folder, "utf8-bom.cue", b"\xef\xbb\xbf" + titled.encode())
    latin1 = ('TITLE "Größte Erfolge"\n' + one_file + track(1) + '    TITLE "Café"\n'
              + index(1, 0) + track(2) + '    TITLE "Señor"\n' + index(1, three[1]))
    write(folder, "latin1.cue", latin1.encode("latin-1"))
    for name in ("pregap.cue", "postgap.cue", "index00.cue", "lower.cue", "late.cue",
                 "same-file.cue", "split.cue", "wave.cue", "utf8.cue", "latin1.cue"):
        cdrdao_tracks(name, os.path.join(folder, name))
    cdrdao_tracks("utf8-bom.cue", os.path.join(folder, "utf8.cue"))
    for name in ("utf8.cue", "latin1.cue", "pregap.cue", "index00.cue"):
        cdinfo_texts(name, os.path.join(folder, name), os.path.join(folder, "image.bin"))
    cdinfo_texts("utf8-bom.cue", os.path.join(folder, "utf8.cue"),
                 os.path.join(folder, "image.bin"))
    # As rippers write them: in Windows-1252, naming its bin by the name a copy made UTF-8
    # (cdrdao reads it beside a bin of the name's own bytes); in UTF-16 with a byte-order mark
    # (as cdrdao and cd-info read the same sheet in UTF-8); with classic Mac line ends; padded
    # with Ctrl-Z and zero bytes (as cdrdao reads the sheet without them).
    shutil.copy(os.path.join(folder, "image.bin"), os.path.join(folder, "Caf\u00e9.bin"))
    windows = ('TITLE "Don\u2019t Stop \u2013 Live \u20ac"\nPERFORMER "\u201cThe Band\u201d"\n'
               'FILE "Caf\u00e9.bin" BINARY\n' + track(1) + '    TITLE "\u0152uvre"\n' + index(1, 0)
               + track(2) + '    TITLE "Se\u00f1or\u2026"\n' + index(1, three[1]))
    write(folder, "cp1252.cue", windows.encode("cp1252"))
    work = os.path.join(folder, "cdrdao-cp1252")
    os.makedirs(work)
    shutil.copy(os.path.join(folder, "image.bin"), os.path.join(work.encode(), b"Caf\xe9.bin"))
    shutil.copy(os.path.join(folder, "cp1252.cue"), work)
    cdrdao_tracks("cp1252.cue", os.path.join(work, "cp1252.cue"))
    cdinfo_texts("cp1252.cue", os.path.join(folder, "cp1252.cue"), os.path.join(folder, "image.bin"))
    for name, code in (("utf16le.cue", "utf-16-le"), ("utf16be.cue", "utf-16-be")):
        write(folder, name, "\ufeff".encode(code) + titled.encode(code))
        cdrdao_tracks(name, os.path.join(folder, "utf8.cue"))
        cdinfo_texts(name, os.path.join(folder, "utf8.cue"), os.path.join(folder, "image.bin"))
    write(folder, "mac.cue", titled.replace("\n", "\r"))
    cdrdao_tracks("mac.cue", os.path.join(folder, "mac.cue"))
    cdinfo_texts("mac.cue", os.path.join(folder, "utf8.cue"), os.path.join(folder, "image.bin"))
    write(folder, "padded.cue", open(os.path.join(folder, "pregap.cue"), "rb").read()
          + b"\x1a\x1a\0\0\0\0")
    cdrdao_tracks("padded.cue", os.path.join(folder, "pregap.cue"))
    # Titles in a CD-Text file beside the sheet, which cdrdao passes over.
    cdtext_file(os.path.join(folder, "album.cdt"), ["Packed Album", "Packed Song", "Zweiter Titel"])
    write(folder, "cdtext.cue", 'CDTEXTFILE "album.cdt"\n' + one_file + track(1) + index(1, 0)
          + track(2) + index(1, three[1]))
    cdrdao_tracks("cdtext.cue", os.path.join(folder, "cdtext.cue"))
    shutil.copy(os.path.join(folder, "album.cdt"), os.path.join(folder, "cd-info"))
    cdinfo_texts("cdtext.cue", os.path.join(folder, "cdtext.cue"),
                 os.path.join(folder, "image.bin"))

    # A data track first, then music after the two seconds' gap a disc has there.
    data = b"".join(raw_mode1(block, lba) for lba, block in enumerate(iso_image(folder, "MIXGAP")))
    music = [tone(folder, seconds, 300 + 100 * number)
             for number, seconds in enumerate([2.2, 1.5], 1)]
    with open(os.path.join(folder, "mixed.bin"), "wb") as out:
        out.write(data + b"".join(music))
    blocks = len(data) // SECTOR
    write(folder, "mixed-gap.cue", 'FILE "mixed.bin" BINARY\n' + track(1, "MODE1/2352")
          + index(1, 0) + track(2) + "    PREGAP 00:02:00\n" + index(1, blocks) + track(3)
          + index(1, blocks + len(music[0]) // SECTOR))
    cdrdao_tracks("mixed-gap.cue", os.path.join(folder, "mixed-gap.cue"))

    # Sheets of one data track: an ISO image, and mode-2 sectors of 2336 bytes.
    with open(os.path.join(folder, "data.iso"), "wb") as out:
        out.write(b"".join(iso_image(folder, "SHEETDATA")))
    write(folder, "data2048.cue", 'FILE "data.iso" BINARY\n' + track(1, "MODE1/2048")
          + index(1, 0))
    subheader = b"\0\0\x08\0\0\0\x08\0"
    with open(os.path.join(folder, "mode2.bin"), "wb") as out:
        out.write(b"".join(subheader + block + b"\0" * 280
                           for block in iso_image(folder, "MODETWO")))
    write(folder, "data2336.cue", 'FILE "mode2.bin" BINARY\n' + track(1, "MODE2/2336")
          + index(1, 0))
    for name in ("data2048.cue", "data2336.cue"):
        cdrdao_tracks(name, os.path.join(folder, name), audio=False)

    # A toc sheet as cdrdao writes it: its file named relative to its folder.
    toc = "CD_DA\n" + "".join(
        'TRACK AUDIO\nFILE "image.bin" %s %s\n' % (msf(start), msf(end - start))
        for start, end in zip(three, three[1:] + [os.path.getsize(
            os.path.join(folder, "image.bin")) // SECTOR]))
    write(folder, "relative.toc", toc)
    cdrdao_tracks("relative.toc", os.path.join(folder, "relative.toc"))

    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    with open(os.path.join(tree, "readme.txt"), "w") as out:
        out.write("an ISO saved as .bin\n")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", "ISOBIN", "-o",
        os.path.join(folder, "iso.bin"), tree)


def toc2cddb_texts(name, toc):
    """Prints the titles and performers cdrdao's toc2cddb reads from the toc file's CD-Text
    (track 0: the disc), in their own encoding: UTF-8 where their bytes are, else
    Windows-1252."""
    listing = subprocess.run(["toc2cddb", os.path.basename(toc)], cwd=os.path.dirname(toc),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True).stdout

    def text(raw):
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError:
            return raw.decode("cp1252")
    for line in listing.split(b"\n"):
        field = re.match(rb"(DTITLE|TTITLE(\d+))=(.*)", line)
        if not field:
            continue
        if field.group(1) == b"DTITLE":
            performer, _, title = field.group(3).partition(b" / ")
            print("title %s 0\t%s" % (name, text(title)))
            print("performer %s 0\t%s" % (name, text(performer)))
        else:
            print("title %s %d\t%s" % (name, int(field.group(2)) + 1, text(field.group(3))))


def tocs(folder):
    """Toc files in the shapes cdrdao and the tools around it write, with "start", "length",
    "tracks" and "discid" lines as for the sheets, and titles as toc2cddb reads them."""
    three = audio_bin(folder, "image.bin", [2.2, 1.5, 1.1])
    blocks = os.path.getsize(os.path.join(folder, "image.bin")) // SECTOR
    ends = three[1:] + [blocks]

    def cd_text(texts, disc=False, escaped=True):
        """A CD_TEXT block as read-cd writes it: Latin-1 escaped as octal, unless not
        `escaped`."""
        lines = ["CD_TEXT {"]
        if disc:
            lines += ["  LANGUAGE_MAP {", "    0 : EN", "  }", ""]
        lines.append("  LANGUAGE 0 {")
        for item, value in texts:
            if escaped:
                value = "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else
                                "\\%03o" % ord(c) for c in value)
            lines.append('    %s "%s"' % (item, value))
        if disc:
            lines += ["    SIZE_INFO { 0, 1, 3, 0, 9, 3, 0, 0, 0, 0, 0, 0,",
                      "                0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0,",
                      "                0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}"]
        lines += ["  }", "}"]
        return "\n".join(lines) + "\n"

    flags = "NO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n"
    titles = ["Erster Titel", "Zwei \u00c4pfel", "Caf\u00e9 au lait"]
    performer = "Caf\u00e9 Ensemble"
    # As read-cd writes a disc with CD-Text; its pregaps are not kept.
    readcd = "CD_DA\n\n" + cd_text([("TITLE", "Gr\u00f6\u00dfte Erfolge"),
                                     ("PERFORMER", performer)], disc=True)
    for number, (start, end) in enumerate(zip(three, ends)):
        readcd += ("\n// Track %d\nTRACK AUDIO\n" % (number + 1) + flags
                   + cd_text([("TITLE", titles[number]), ("PERFORMER", performer)])
                   + 'FILE "image.bin" %s %s\n' % (msf(start) if start else "0",
                                                   msf(end - start)))
    write(folder, "read-cd.toc", readcd)
    # The pregaps of tracks 2 and 3 kept in the image, before their START.
    kept = "CD_DA\n" + cd_text([("TITLE", "Kept"), ("PERFORMER", "Gaps")], disc=True)
    for number, (start, end) in enumerate(zip(three, ends)):
        gap = 30 if number else 0
        kept += ("TRACK AUDIO\n" + cd_text([("TITLE", titles[number]), ("PERFORMER", "Gaps")])
                 + 'FILE "image.bin" %s %s\n' % (msf(start - gap), msf(end - start + gap))
                 + ("START %s\n" % msf(gap) if gap else ""))
    write(folder, "kept-pregaps.toc", kept)
    # Silent pregaps that the image does not hold, as cue2toc writes them.
    write(folder, "pregap.toc", "CD_DA\n" + "".join(
        "TRACK AUDIO\n" + ("PREGAP 00:02:00\n" if number else "")
        + 'FILE "image.bin" %s %s\n' % (msf(start), msf(end - start))
        for number, (start, end) in enumerate(zip(three, ends))))
    # Lengths in samples, a byte offset, silence, an index, flags, codes and comments, WAVE
    # files, AUDIOFILE and SWAP, statements across lines.
    for wave, seconds in (("w1.wav", 2.3), ("w2.wav", 1.7)):
        run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", os.path.join(folder, wave),
            "synth", str(seconds), "sine", "500")
    write(folder, "forms.toc", "\n".join([
        "// written by hand", 'CATALOG "0123456789012"', "CD_DA",
        "TRACK AUDIO", "COPY", "PRE_EMPHASIS", 'ISRC "DEXXX9800001"',
        'AUDIOFILE "w1.wav" 0  // the whole file', "INDEX 00:01:00",
        "TRACK AUDIO FOUR_CHANNEL_AUDIO NO COPY", "SILENCE 1000", "START",
        'FILE "image.bin" SWAP #2352 0', "   52920", 'FILE "w2.wav" 00:00:10',
        "TRACK AUDIO", 'FILE "image.bin" %d 00:01:00' % (three[2] * 588 + 100),
        'FILE "image.bin" 0 00:00:01', "SILENCE 00:00:02", ""]))
    # A mixed-mode disc as read-cd writes it: the data track and the music in one file.
    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    with open(os.path.join(tree, "readme.txt"), "w") as out:
        out.write("data of a toc file\n")
    iso = os.path.join(folder, "data.iso")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", "MIXTOC", "-o", iso, tree)
    data = open(iso, "rb").read()
    music = [tone(folder, seconds, 300 + 100 * number)
             for number, seconds in enumerate([2.2, 1.5], 1)]
    with open(os.path.join(folder, "mixed.bin"), "wb") as out:
        out.write(data + b"".join(music))
    write(folder, "mixed.toc", "\n".join([
        "CD_ROM", 'CATALOG "0000000000000"', "// Track 1", "TRACK MODE1", "NO COPY",
        'DATAFILE "mixed.bin" %s // length in bytes: %d' % (msf(len(data) // 2048), len(data)),
        "ZERO MODE1 00:02:00", "", "// Track 2", "TRACK AUDIO", flags.strip(),
        "SILENCE 00:02:00", "START 00:02:00",
        'FILE "mixed.bin" #%d 0 %s' % (len(data), msf(len(music[0]) // SECTOR)), "",
        "// Track 3", "TRACK AUDIO", flags.strip(),
        'FILE "mixed.bin" #%d %s' % (len(data), msf(len(music[0]) // SECTOR)), ""]))
    # Data alone: an ISO image, and raw mode-1 sectors.
    with open(os.path.join(folder, "tocdata.iso"), "wb") as out:
        out.write(b"".join(iso_image(folder, "TOCDATA")))
    write(folder, "data.toc", 'CD_ROM\nTRACK MODE1\nDATAFILE "tocdata.iso"\n')
    with open(os.path.join(folder, "raw.bin"), "wb") as out:
        out.write(b"".join(raw_mode1(block, lba)
                           for lba, block in enumerate(iso_image(folder, "RAWTOC"))))
    write(folder, "raw.toc", 'CD_ROM\nTRACK MODE1_RAW\nDATAFILE "raw.bin"\n')
    # CD-Text in UTF-8, as later cdrdao writes it.
    write(folder, "utf8.toc", "CD_DA\n" + 'CD_TEXT { LANGUAGE_MAP { 0 : 9 } LANGUAGE 0 { '
          'TITLE "\u65e5\u672c" PERFORMER "\u0396\u03c9\u03ae" } }\n' + "".join(
              'TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE "%s"\n    PERFORMER "Z"\n  }\n}\n'
              'FILE "image.bin" %s %s\n' % (["\u03b1", "\u00df\u20ac", "\u266b"][n],
                                              msf(start), msf(end - start))
              for n, (start, end) in enumerate(zip(three, ends))))
    # CD-Text in Windows-1252 as it stands, a file with classic Mac line ends (cdrdao ends lines
    # at LF alone: one without comments, which would run to its end), and read-cd's in UTF-16
    # with a byte-order mark (as cdrdao reads it in UTF-8).
    write(folder, "cp1252.toc", ("CD_DA\n" + cd_text([("TITLE", "\u201cBest\u201d"),
                                                      ("PERFORMER", "Don\u2019t")], disc=True,
                                                     escaped=False)
                                 + "".join("TRACK AUDIO\n" + cd_text([("TITLE", title),
                                                                      ("PERFORMER", "\u20ac")],
                                                                     escaped=False)
                                           + 'FILE "image.bin" %s %s\n' % (msf(start),
                                                                         msf(end - start))
                                           for title, start, end in zip(
                                               ["One \u2013 Two", "\u0152", "\u2122"], three, ends))
                                 ).encode("cp1252"))
    write(folder, "mac.toc", kept.replace("\n", "\r"))
    write(folder, "utf16.toc", "\ufeff".encode("utf-16-le") + readcd.encode("utf-16-le"))
    for name in ("read-cd.toc", "kept-pregaps.toc", "pregap.toc", "forms.toc", "mixed.toc",
                 "utf8.toc", "cp1252.toc", "mac.toc"):
        cdrdao_tracks(name, os.path.join(folder, name))
    cdrdao_tracks("utf16.toc", os.path.join(folder, "read-cd.toc"))
    for name in ("data.toc", "raw.toc"):
        cdrdao_tracks(name, os.path.join(folder, name), audio=False)
    for name in ("read-cd.toc", "kept-pregaps.toc", "utf8.toc", "cp1252.toc", "mac.toc"):
        toc2cddb_texts(name, os.path.join(folder, name))
    toc2cddb_texts("utf16.toc", os.path.join(folder, "read-cd.toc"))


def mp3(folder):
    tree = os.path.join(folder, "tree")
    os.makedirs(os.path.join(tree, "Extra"))
    wav = os.path.join(folder, "tone.wav")
    files = [
        # name, seconds, lame options, title
        ("one.mp3", 3.5, ["-b", "128"], "First Song"),
        ("Two.MP3", 5.5, ["-b", "64", "-t"], "Second Song"),
        ("three ä%20.mp3", 7.5, ["-V", "4"], "Third Song"),
        ("Extra/four.mp3", 2.5, ["-b", "96"], "Fourth Song"),
    ]
    for name, seconds, options, title in files:
        run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", str(seconds),
            "sine", "440")
        run("lame", "--quiet", *options, "--tt", title, "--add-id3v2", wav,
            os.path.join(tree, name))
    os.remove(wav)
    with open(os.path.join(tree, "untitled.mp3"), "wb") as out:
        out.write(b"no mpeg audio in here" * 100)
    with open(os.path.join(tree, "list.m3u"), "w") as out:
        out.write("one.mp3\n")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", "MP3DISC", "-o",
        os.path.join(folder, "mp3.iso"), tree)
    for name, _, _, _ in files:
        if "/" in name:
            continue
        duration = run("ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                       "csv=p=0", os.path.join(tree, name)).strip()
        print("duration %s %d" % (name, int(float(duration))))


if __name__ == "__main__":
    {"audio": audio, "mixed": mixed, "mp3": mp3, "sheets": sheets,
     "tocs": tocs}[sys.argv[1]](sys.argv[2])
