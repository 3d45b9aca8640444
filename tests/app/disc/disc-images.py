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
#                   its mark, which cdrdao does not read)
import os
import re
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


def cdrdao_tracks(name, sheet):
    """Prints the tracks of the sheet as cdrdao reads them; it finds the files a sheet names
    in its working folder."""
    listing = run("cdrdao", "show-toc", os.path.basename(sheet), cwd=os.path.dirname(sheet))
    tracks = re.findall(r"START\s+\d\d:\d\d:\d\d\(\s*(\d+)\)\s+END\s+\d\d:\d\d:\d\d\(\s*(\d+)\)",
                        listing)
    for number, (start, end) in enumerate(tracks, 1):
        print("start %s %d %s" % (name, number, start))
        print("length %s %d %d" % (name, number, int(end) - int(start)))
    print("tracks %s %d" % (name, len(tracks)))


def sheets(folder):
    three = audio_bin(folder, "image.bin", [2.2, 1.5, 1.1])
    two = audio_bin(folder, "d1.bin", [1.4, 2.6])
    audio_bin(folder, "Some Album.bin", [1.0, 1.0, 1.0])
    with open(os.path.join(folder, "My Album.cue"), "w") as cue:
        cue.write(sheet_lines("image.bin", three))
    with open(os.path.join(folder, "Some Album.cue"), "w") as cue:
        cue.write(sheet_lines("d1.bin", two))
    with open(os.path.join(folder, "bom.cue"), "wb") as cue:
        cue.write(b"\xef\xbb\xbf" + sheet_lines("image.bin", three).encode())
    cdrdao_tracks("My Album.cue", os.path.join(folder, "My Album.cue"))
    cdrdao_tracks("Some Album.cue", os.path.join(folder, "Some Album.cue"))
    without_mark = os.path.join(folder, "without-mark.cue")
    with open(without_mark, "w") as cue:
        cue.write(sheet_lines("image.bin", three))
    cdrdao_tracks("bom.cue", without_mark)
    os.remove(without_mark)
    tree = os.path.join(folder, "tree")
    os.makedirs(tree)
    with open(os.path.join(tree, "readme.txt"), "w") as out:
        out.write("an ISO saved as .bin\n")
    run("xorriso", "-as", "mkisofs", "-R", "-J", "-V", "ISOBIN", "-o",
        os.path.join(folder, "iso.bin"), tree)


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
    {"audio": audio, "mixed": mixed, "mp3": mp3, "sheets": sheets}[sys.argv[1]](sys.argv[2])
