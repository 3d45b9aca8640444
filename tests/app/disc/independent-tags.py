#!/usr/bin/python3
"""Tagged MP3 files from independent writers, and their values as mutagen and eyeD3 read them.

make FOLDER   writes the files into FOLDER and FOLDER/expected.tsv: one line per file with
              name, title, artist, album, year, track and genre, tab-separated.
check FILE EXPECTED
              reads FILE with mutagen and with eyeD3 and compares with the one line of the
              file EXPECTED (title ... genre); prints the differences and exits with 1.

Expected values are mutagen's, read the way the tag library is meant to read them: frames of
tags of version 2.4 and later are not read (the ID3v1 record stands in for them), only genre
numbers ("(17)" and the ID3v1 byte) name a genre, and an ID3v1 record without a track number
gives the track "0".
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1, TALB, TCON, TIT2, TPE1, TRCK, TYER, TXXX, PRIV
from mutagen.id3 import ID3v1SaveOptions

FIELDS = ('title', 'artist', 'album', 'year', 'track', 'genre')
# An MPEG-1 layer III frame (128 kbit/s, 44.1 kHz) of silence, 20 times.
AUDIO = (b'\xff\xfb\x90\x00' + bytes(413)) * 20


def syncsafe(n):
    return bytes(((n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F))


def header(version, size, flags=0):
    return b'ID3' + bytes((version, 0, flags)) + syncsafe(size)


def frame23(fid, content, flags=0):
    return fid.encode() + struct.pack('>IBB', len(content), 0, flags) + content


def frame22(fid, content):
    return fid.encode() + struct.pack('>I', len(content))[1:] + content


def latin1(text):
    return b'\0' + text.encode('latin-1') + b'\0'


def utf16(text):
    return b'\1' + text.encode('utf-16') + b'\0\0'


def v1_record(title, artist, album, year, comment, track, genre):
    def field(text, width):
        return text.encode('latin-1')[:width].ljust(width, b'\0')
    return (b'TAG' + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 28) + bytes((0, track, genre)))


def unsynchronise(data):
    return re.sub(rb'\xff(?=[\x00\xe0-\xff])', b'\xff\x00', data)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make(folder):
    os.makedirs(folder, exist_ok=True)

    def path(name):
        return os.path.join(folder, name)

    def blank(name, prefix=b'', suffix=b''):
        with open(path(name), 'wb') as f:
            f.write(prefix + AUDIO + suffix)
        return path(name)

    # Debian's id3v2: a version-2.3 tag and an ID3v1 record; and a record alone.
    run('id3v2', '-t', 'Song title', '-a', 'The Artist', '-A', 'An Album', '-y', '1987', '-g', '17',
        '-T', '3/12', blank('id3v2-tool.mp3'))
    run('id3v2', '-1', '-t', 'Only v1', '-a', 'V1 Artist', '-A', 'V1 Album', '-y', '1999', '-g', '13',
        '-T', '5', blank('id3v2-v1-only.mp3'))
    run('id3v2', '-1', '-t', 'No track', '-g', '2', blank('id3v2-v1-no-track.mp3'))

    # eyeD3: version 2.3 with UTF-16 texts; its default 2.4 with and without a record.
    run('eyeD3', '--to-v2.3', '-t', 'Привет мир', '-a', 'Ångström', '-A', 'Album ☃',
        '--recording-date', '2005', '-G', 'Jazz', '-n', '4', '-N', '10', blank('eyed3-v23.mp3'))
    run('eyeD3', '-t', 'Version 2.4', '-a', 'Four', '-G', 'Rock', '-n', '2', blank('eyed3-v24.mp3'))
    v24_with_record = blank('eyed3-v24-v1.mp3', suffix=v1_record('The record', 'Rec Artist', 'Rec Album',
                                                                  '2010', 'note', 7, 8))
    run('eyeD3', '-t', 'Version 2.4', '-a', 'Four', v24_with_record)

    # mutagen: version 2.3 with UTF-16, padding and frames of its own; its default 2.4 with a record.
    tag = ID3()
    tag.add(TIT2(encoding=1, text='Ünïcödé ☺ title'))
    tag.add(TPE1(encoding=0, text='Latin Artist'))
    tag.add(TALB(encoding=1, text='日本のアルバム'))
    tag.add(TYER(encoding=0, text='2001'))
    tag.add(TRCK(encoding=0, text='11'))
    tag.add(TCON(encoding=0, text='(32)'))
    tag.add(TXXX(encoding=0, desc='note', text='kept'))
    tag.add(PRIV(owner='owner', data=b'\xff\xe0\x00\x01'))
    tag.save(blank('mutagen-v23.mp3'), v2_version=3, padding=lambda info: 300)
    tag = ID3()
    tag.add(TIT2(encoding=3, text='Mutagen 2.4'))
    tag.add(TPE1(encoding=3, text='M4'))
    tag.add(TCON(encoding=3, text='(17)'))
    tag.add(TRCK(encoding=3, text='1'))
    tag.save(blank('mutagen-v24.mp3'), v1=ID3v1SaveOptions.CREATE)

    # Made here: version 2.2; unsynchronisation; an extended header with a CRC and padding; a
    # compressed frame; a tag cut by a frame that reaches beyond it.
    frames = (frame22('TT2', latin1('Two point two')) + frame22('TP1', utf16('Артист'))
              + frame22('TAL', latin1('Old album')) + frame22('TYE', latin1('1995'))
              + frame22('TRK', latin1('6/9')) + frame22('TCO', latin1('(0)')) + bytes(64))
    blank('made-v22.mp3', header(2, len(frames)) + frames)

    frames = unsynchronise(frame23('TIT2', latin1('\xff\xe0 sync \xff')) + frame23('TPE1', utf16('ÿÿ artist'))
                           + frame23('TCON', latin1('(24)')) + bytes(16))
    blank('made-unsync.mp3', header(3, len(frames), 0x80) + frames)

    body = frame23('TIT2', latin1('Extended')) + frame23('TALB', latin1('Header album'))
    extended = struct.pack('>IHI', 10, 0x8000, 100) + struct.pack('>I', zlib.crc32(body))
    content = extended + body + bytes(100)
    blank('made-extended.mp3', header(3, len(content), 0x40) + content,
          v1_record('Record title', 'Record artist', '', '2020', '', 0, 80))

    text = latin1('Compressed title, ' * 8)
    frames = (frame23('TIT2', struct.pack('>I', len(text)) + zlib.compress(text), 0x80)
              + frame23('TPE1', latin1('Plain artist')) + bytes(10))
    blank('made-compressed.mp3', header(3, len(frames)) + frames)

    frames = frame23('TIT2', latin1('Before the cut')) + b'TPE1' + struct.pack('>IBB', 64, 0, 0) + latin1('x' * 10)
    blank('made-cut.mp3', header(3, len(frames)) + frames,
          v1_record('Record title', 'Record artist', 'Record album', '1980', '', 2, 9))

    # mutagen reads the part of a frame that reaches beyond its tag; TagLib drops the frame, and
    # so does the tag library.
    overrides = {'made-cut.mp3': {'artist': 'Record artist'}}
    with open(path('expected.tsv'), 'w', encoding='utf-8') as out:
        for name in sorted(os.listdir(folder)):
            if name.endswith('.mp3'):
                values = dict(expected(path(name)), **overrides.get(name, {}))
                out.write('\t'.join([name] + [values[f] for f in FIELDS]) + '\n')


def genre_of(tcon_text):
    """The genre a "(number)" text names, as mutagen names it; None for other texts."""
    match = re.match(r'\((\d+)\)', tcon_text)
    if not match:
        return None
    genres = TCON(encoding=0, text=['(%s)' % match.group(1)]).genres
    return genres[0] if genres and not genres[0].startswith('(') else ''


def expected(name):
    with open(name, 'rb') as f:
        data = f.read()
    record = ParseID3v1(data[-128:]) if len(data) >= 128 else None
    try:
        tag = ID3(name, translate=False, load_v1=False)
        version = tag.version[1]
    except ID3NoHeaderError:
        tag, version = {}, None
    if version is not None and version >= 4:
        tag = {}

    def text(frames, *ids):
        for fid in ids:
            if fid in frames:
                return str(frames[fid].text[0]) if frames[fid].text else ''
        return None

    values = {}
    for field, ids in (('title', ('TIT2', 'TT2')), ('artist', ('TPE1', 'TP1')), ('album', ('TALB', 'TAL')),
                       ('year', ('TYER', 'TYE')), ('track', ('TRCK', 'TRK'))):
        value = text(tag, *ids)
        if value is None and record is not None:
            value = text(record, *ids, 'TDRC') if field == 'year' else text(record, *ids)
            if value is None and field == 'track':
                value = '0'
        values[field] = value or ''
    genre = text(tag, 'TCON', 'TCO')
    genre = genre_of(genre) if genre is not None else None
    if genre is None and record is not None:
        genre = genre_of('(%d)' % data[-1])
    values['genre'] = genre or ''
    return values


def check(name, expected_file):
    with open(expected_file, encoding='utf-8') as f:
        want = dict(zip(FIELDS, f.read().rstrip('\n').split('\t')))
    problems = []

    tag = ID3(name, translate=False, load_v1=False)
    if tag.version != (2, 3, 0):
        problems.append('mutagen: version %r' % (tag.version,))
    got = {f: str(tag[fid].text[0]) if fid in tag else '' for f, fid in
           zip(FIELDS, ('TIT2', 'TPE1', 'TALB', 'TYER', 'TRCK', 'TCON'))}
    got['genre'] = tag['TCON'].genres[0] if 'TCON' in tag and tag['TCON'].genres else ''
    problems += ['mutagen %s: %r, not %r' % (f, got[f], want[f]) for f in FIELDS if got[f] != want[f]]

    import eyed3
    eyed3.log.setLevel('ERROR')
    tag = eyed3.load(name).tag
    track = tag.track_num
    got = {
        'title': tag.title or '', 'artist': tag.artist or '', 'album': tag.album or '',
        'year': str(tag.getBestDate() or ''),
        'track': '' if track[0] is None else str(track[0]) + ('/%d' % track[1] if track[1] else ''),
        'genre': tag.genre.name if tag.genre else '',
    }
    problems += ['eyeD3 %s: %r, not %r' % (f, got[f], want[f]) for f in FIELDS if got[f] != want[f]]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
