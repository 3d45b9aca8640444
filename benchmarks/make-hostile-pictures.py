#!/usr/bin/env python3
"""Writes into FOLDER the projects and clipboard data a user might be sent whose pictures are
hostile or damaged, in every place a picture may sit: a title text holding a run-length BMP
whose moves run past the picture (as a project and as the program's clipboard data), a text
holding a picture of every form, PNGs with a hundred compressed text chunks of 8 MiB before
their pixels or after them, a PNG whose text chunk declares 256 MiB, a flat 16-bit RGBA PNG at
the pixel limit, a photo cut short, a BMP with far fewer pixel bytes than it declares,
pictures in forms designs do not show, a JPEG of 101 scans beside a good picture, and the
program's clipboard data of 53 000, 106 000 and 213 353 lines beside 1.49 MB of noise. For
`project_load_benchmark --open` (the ".slxprj" files) and `--paste` (the ".zip" ones). Beside
them every form at its limits, TIFF tiles of every size and compression (made by libtiff's
tiffcp) and tables of tiles pointing at their data in every order, as files inserted or pasted
from another program (the "insert-" files, for `--keep` and `--show`).

    python3 benchmarks/make-hostile-pictures.py FOLDER
"""
import importlib.util
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


seeds = load('make_seeds', os.path.join(here, '..', 'tests', 'app', 'document', 'fuzz',
                                        'make-seeds.py'))
hostile = load('make_hostile_projects', os.path.join(here, 'make-hostile-projects.py'))


def ztxt(inflated):
    return hostile.chunk(b'zTXt', b'Comment\0\0' + zlib.compress(b'\0' * inflated, 9))


def itxt(inflated):
    return hostile.chunk(b'iTXt', b'Comment\0\1\0\0\0' + zlib.compress(b'\0' * inflated, 9))


def photo(width, height):
    """A JPEG photo-like gradient made by ImageMagick."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'photo.jpg')
        subprocess.run(['convert', '-size', '%dx%d' % (width, height), 'gradient:#c04020-#2040c0',
                        '-attenuate', '0.3', '+noise', 'Uniform', '-quality', '90', path],
                       check=True)
        with open(path, 'rb') as f:
            return f.read()


def chunk(kind, data):
    return hostile.chunk(kind, data)


def lzw_one_colour(pixels, index):
    """The GIF LZW data (codes of 8-bit pixels, least significant bit first) of `pixels` pixels
    of colour `index`: each code one pixel longer than the one before (the decoder defines it as
    it reads it), a clear code whenever the table is full, so that 120 million pixels take
    about 90 KB."""
    clear, end = 256, 257
    out = bytearray()
    bits = count = 0

    def put(code, width):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8

    def width_of(n):
        # The decoder widens its codes once it has read the 255th, 767th and 1791st code
        # after a clear.
        return 9 if n <= 255 else 10 if n <= 767 else 11 if n <= 1791 else 12

    left = pixels
    put(clear, 9)
    n = 0
    while left > 0:
        n += 1
        if n > 3838:
            put(clear, 12)
            n = 1
        length = min(n, left)
        put(index if length == 1 else 256 + length, width_of(n))
        left -= length
    put(end, width_of(n + 1))
    if count:
        out.append(bits & 255)
    return bytes(out)


def one_colour_gif(width, height, interlaced=False, transparent=None):
    """A GIF of one colour of a 256-colour table, its data as small as LZW makes it."""
    def little(value):
        return struct.pack('<H', value)
    out = b'GIF89a' + little(width) + little(height) + bytes([0xf7, 0, 0])
    out += bytes(c for i in range(256) for c in (i, 255 - i, (i * 7) & 255))
    if transparent is not None:
        out += b'\x21\xf9\x04\x01\x0a\x00' + bytes([transparent]) + b'\x00'
    out += b',' + little(0) + little(0) + little(width) + little(height)
    out += bytes([0x40 if interlaced else 0, 8])
    data = lzw_one_colour(width * height, 9)
    out += b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255))
    return out + b'\x00;'


interlaced_png = seeds.interlaced_png
jpeg = seeds.grey_jpeg
tiff = seeds.tiff_file
bit_field_bmp = seeds.bit_field_bmp


def deflated(size):
    return zlib.compress(bytes([0x60]) * size, 9)


def damaged_from_middle(data):
    """`data` with its second half replaced by noise: damage found only halfway through."""
    noise = random.Random(116)
    half = len(data) // 2
    return data[:half] + bytes(noise.getrandbits(8) for _ in range(len(data) - half))


def rle8_runs_bmp(width, height):
    """An 8-bit run-length BMP at the pixel limit whose every row is runs of 255 pixels in
    turning greys: every pixel is set from the data (under 1 MB)."""
    palette = b''.join(bytes([i, i, i, 0]) for i in range(256))
    row = b''.join(bytes([min(255, width - x), (x // 255 * 37) & 255]) for x in range(0, width, 255))
    pixels = (row + b'\0\0') * height + b'\0\1'
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette \
        + pixels


def rle4_moves_bmp(width, height):
    """A 4-bit run-length BMP at the pixel limit that moves over all of it in steps of 255
    columns and rows: no pixel is set from the data."""
    palette = b''.join(bytes([i * 17, i * 17, i * 17, 0]) for i in range(16))
    pixels = b'\0\2\xff\xff' * ((height // 255) + 1) + b'\0\1'
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 2, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette \
        + pixels


def one_bit_bmp(width, height):
    row = (width + 31) // 32 * 4
    pixels = bytes((y * 3 + x) & 255 for y in range(height) for x in range(row))
    palette = b'\0\0\0\0\xff\xff\xff\0'
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 1, 0, len(pixels), 2835, 2835, 2, 0)
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette \
        + pixels


def g4_white(rows):
    """CCITT group 4 data of `rows` white rows of any width: each row coded as the one above it
    (vertical mode, a single bit), then the end of the block."""
    bits = '1' * rows + '000000000001' * 2
    bits += '0' * (-len(bits) % 8)
    return int(bits, 2).to_bytes(len(bits) // 8, 'big')


def noise_tiff(folder, side, bilevel=False):
    """An uncompressed TIFF of `side` x `side` pixels of noise by ImageMagick (RGB, or one bit
    a pixel): each codec's slowest data. Returns its path."""
    path = os.path.join(folder, 'noise-%d-%s.tif' % (side, 'bilevel' if bilevel else 'rgb'))
    if not os.path.exists(path):
        subprocess.run(['convert', '-size', '%dx%d' % (side, side), 'xc:', '+noise', 'Random']
                       + (['-threshold', '50%', '-type', 'bilevel', '-depth', '1'] if bilevel
                          else ['-depth', '8'])
                       + ['-compress', 'none', path], check=True)
    return path


def rewritten(data, options):
    """The TIFF `data` written again by libtiff's tiffcp with `options` (its pieces kept as
    they are compressed)."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'source.tif')
        path = os.path.join(folder, 'written.tif')
        with open(source, 'wb') as f:
            f.write(data)
        subprocess.run(['tiffcp', '-m', '0'] + options + [source, path], check=True)
        with open(path, 'rb') as f:
            return f.read()


def tiffcp(source, compression, tile):
    """The TIFF file `source` written again by libtiff's tiffcp in tiles of `tile` pixels a
    side, compressed as tiffcp's -c says."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'tiled.tif')
        subprocess.run(['tiffcp', '-c', compression, '-t', '-w', str(tile), '-l', str(tile),
                        source, path], check=True)
        with open(path, 'rb') as f:
            return f.read()


def at_one_piece(make, count, data):
    """The TIFF `make(pieces)` writes of `count` pieces that all point at `data`, stored once
    after the directory and its tables."""
    at = len(make([(0, 0)] * count))
    return make([data] + [(at, len(data))] * (count - 1))


def shared_tiles(width, height, samples, tile, separate=False):
    """A deflated TIFF of `width` x `height` pixels of `samples` 8-bit samples (grey or RGB) in
    tiles of `tile` pixels a side (or `tile` wide and high), every tile (of every plane when
    `separate`) the same data stored once: its tables of tiles are all the file."""
    tile_width, tile_height = tile if isinstance(tile, tuple) else (tile, tile)
    across = (width + tile_width - 1) // tile_width
    down = (height + tile_height - 1) // tile_height
    count = across * down * (samples if separate else 1)
    data = deflated(tile_width * tile_height * (1 if separate else samples))
    photometric = 2 if samples == 3 else 1
    make = lambda pieces: tiff(width, height, samples, photometric, 8, pieces,
                               tile=(tile_width, tile_height), separate=separate)
    return at_one_piece(make, count, data)


def jpeg_tiles(width, height):
    """A TIFF of `width` x `height` pixels in JPEG tiles of 16 pixels in YCbCr without the tag
    of their subsampling, which libtiff reads from the first tile's data as it opens the file,
    every tile the same data stored once."""
    count = ((width + 15) // 16) * ((height + 15) // 16)
    make = lambda pieces: tiff(width, height, 3, 6, 7, pieces, tile=(16, 16))
    return at_one_piece(make, count, jpeg(16, 16, 3, 1))


def jpeg_tiles_written(width, height):
    """A gradient of `width` x `height` pixels written by libtiff's tiffcp in JPEG tiles of 16
    pixels (YCbCr, the tables in the file's JPEGTables)."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'gradient.tif')
        subprocess.run(['convert', '-size', '%dx%d' % (width, height),
                        'gradient:#c04020-#2040c0', '-depth', '8', '-compress', 'none', source],
                       check=True)
        path = os.path.join(folder, 'tiled.tif')
        subprocess.run(['tiffcp', '-m', '0', '-c', 'jpeg', '-t', '-w', '16', '-l', '16', source,
                        path], check=True)
        with open(path, 'rb') as f:
            return f.read()


def ordered_tiles(width, height, samples, tile, order, separate=False, strips=False, pad=0):
    """A deflated TIFF of `width` x `height` pixels of `samples` 8-bit samples (grey, RGB or RGBA)
    in tiles of `tile` pixels a side (or strips of one row with `strips`), of each plane apart
    with `separate`, whose tables point at the pieces' data as `order` says: 'shared', one piece
    of data for all; 'repeated', seven by turns; 'shuffled', each piece its own data stored in a
    random order; 'reversed', each its own stored from the last piece to the first. Each piece's
    data starts with `pad` bytes of empty stored blocks."""
    piece_width, piece_height = (width, 1) if strips else (tile, tile)
    across = (width + piece_width - 1) // piece_width
    down = (height + piece_height - 1) // piece_height
    count = across * down * (samples if separate else 1)
    size = piece_width * piece_height * (1 if separate else samples)
    kinds = 1 if order == 'shared' else 7 if order == 'repeated' else 256
    blobs = [zlib.compress(bytes([(37 * kind) & 255]) * size, 9) for kind in range(kinds)]
    blobs = [blob[:2] + b'\0\0\0\xff\xff' * (pad // 5) + blob[2:] for blob in blobs]
    photometric = {1: 1, 3: 2, 4: 2}[samples]
    extra = [(338, 3, [2])] if samples == 4 else []
    make = lambda pieces: tiff(width, height, samples, photometric, 8, pieces, extra=extra,
                               tile=None if strips else (piece_width, piece_height),
                               rows=1 if strips else None, separate=separate)
    at = len(make([(0, 0)] * count))
    if order in ('shared', 'repeated'):
        starts = [at + sum(len(b) for b in blobs[:kind]) for kind in range(kinds)]
        data = b''.join(blobs)
        pieces = [(starts[i % kinds], len(blobs[i % kinds])) for i in range(count)]
    else:
        stored = list(range(count))
        if order == 'shuffled':
            random.Random(121).shuffle(stored)
        else:
            stored.reverse()
        offsets = [0] * count
        parts = []
        for piece in stored:
            offsets[piece] = at
            parts.append(blobs[piece % kinds])
            at += len(parts[-1])
        data = b''.join(parts)
        pieces = [(offsets[i], len(blobs[i % kinds])) for i in range(count)]
    return make(pieces) + data


def photo_tiffs(width, height):
    """A grey photograph-like picture (a gradient with noise, by ImageMagick) written by tiffcp
    in LZW tiles of 256 pixels and in LZW strips of 16 rows: (tiles, strips)."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'photo.tif')
        subprocess.run(['convert', '-size', '%dx%d' % (width, height), 'gradient:#c0c0c0-#202020',
                        '-attenuate', '0.3', '+noise', 'Uniform', '-colorspace', 'Gray',
                        '-depth', '8', '-compress', 'none', source], check=True)
        written = []
        for how in (['-t', '-w', '256', '-l', '256'], ['-r', '16']):
            path = os.path.join(folder, 'written.tif')
            subprocess.run(['tiffcp', '-c', 'lzw'] + how + [source, path], check=True)
            with open(path, 'rb') as f:
                written.append(f.read())
        return written


def tiles_of_every_codec():
    """A picture of noise of 3 000 pixels a side in one tile of 3 008 in every compression
    libtiff writes tiles in (JBIG it writes in strips only); WebP and LERC, which decode a tile
    whole, also in tiles of 512 and 1 024: (name, toolkit bitmap type, extension, bytes)."""
    with tempfile.TemporaryDirectory() as folder:
        for codec in ('none', 'lzw', 'zip', 'packbits', 'jpeg', 'lzma', 'zstd', 'webp', 'lerc',
                      'g3', 'g4'):
            source = noise_tiff(folder, 3000, codec in ('g3', 'g4'))
            yield 'tiff-%s-one-3008-tile' % codec, seeds.wx_tiff, 'tif', tiffcp(source, codec, 3008)
        for codec in ('webp', 'lerc'):
            for side in (512, 1024):
                yield ('tiff-%s-%d-tiles' % (codec, side), seeds.wx_tiff, 'tif',
                       tiffcp(noise_tiff(folder, 3000), codec, side))


def pictures_at_limits():
    """Every form at its limits: (name, toolkit bitmap type, extension, bytes)."""
    yield 'png-rgb-at-limit', seeds.wx_png, 'png', hostile.flat_png(12000, 10000)
    yield 'png-interlaced-rgb-at-limit', seeds.wx_png, 'png', interlaced_png(12000, 10000, 2)
    yield 'png-interlaced-rgba-at-limit', seeds.wx_png, 'png', interlaced_png(12000, 10000, 6)
    yield 'jpeg-baseline-at-limit', seeds.wx_jpeg, 'jpg', jpeg(12000, 10000, 1, 1)
    # As many scans as a JPEG may have, over as many coefficients as a small file may take.
    yield 'jpeg-100-scans-7700', seeds.wx_jpeg, 'jpg', jpeg(7700, 7700, 3, 100)
    yield 'jpeg-arithmetic-100-scans-7700', seeds.wx_jpeg, 'jpg', jpeg(
        7700, 7700, 3, 100, arithmetic=True)
    yield 'bmp-rle8-runs-at-limit', seeds.wx_bmp, 'bmp', rle8_runs_bmp(10950, 10950)
    yield 'bmp-rle4-moves-at-limit', seeds.wx_bmp, 'bmp', rle4_moves_bmp(10950, 10950)
    yield 'bmp-1bit-under-1mb', seeds.wx_bmp, 'bmp', one_bit_bmp(2800, 2800)
    yield 'bmp-16bit-bit-fields', seeds.wx_bmp, 'bmp', bit_field_bmp(700, 700)


def inserted_only():
    """What only another program's clipboard or a picture file brings: GIFs, TIFFs, and JPEGs
    beyond what a small file may hold."""
    # As many scans as a JPEG may have, of coefficients just within the decoder's memory.
    yield 'jpeg-100-scans-at-memory-limit', seeds.wx_jpeg, 'jpg', jpeg(9400, 9400, 3, 100)
    yield 'jpeg-arithmetic-100-scans-at-memory-limit', seeds.wx_jpeg, 'jpg', jpeg(
        9400, 9400, 3, 100, arithmetic=True)
    yield 'gif-at-limit', seeds.wx_gif, 'gif', one_colour_gif(12000, 10000)
    yield 'gif-interlaced-transparent-at-limit', seeds.wx_gif, 'gif', one_colour_gif(
        12000, 10000, True, 1)
    yield 'tiff-one-deflate-strip-grey-10000', seeds.wx_tiff, 'tif', tiff(
        10000, 10000, 1, 1, 8, [deflated(10000 * 10000)])
    yield 'tiff-one-deflate-strip-rgb-7000', seeds.wx_tiff, 'tif', tiff(
        7000, 7000, 3, 2, 8, [deflated(7000 * 7000 * 3)])
    yield 'tiff-deflate-tiles-rgb-at-limit', seeds.wx_tiff, 'tif', tiff(
        12000, 10000, 3, 2, 8, [deflated(512 * 512 * 3)] * (24 * 20), tile=(512, 512))
    yield 'tiff-16x16-in-one-8192-tile', seeds.wx_tiff, 'tif', tiff(
        16, 16, 1, 1, 8, [deflated(8192 * 8192)], tile=(8192, 8192))
    yield 'tiff-strip-byte-count-4gb', seeds.wx_tiff, 'tif', tiff(
        10000, 10000, 1, 1, 8, [(200, 0xffffffff)])
    yield 'tiff-jpeg-strip-at-limit', seeds.wx_tiff, 'tif', tiff(
        12000, 10000, 1, 1, 7, [jpeg(12000, 10000, 1, 1)])
    yield 'tiff-jpeg-strip-arithmetic-100-scans', seeds.wx_tiff, 'tif', tiff(
        10000, 10000, 1, 1, 7, [jpeg(10000, 10000, 1, 100, arithmetic=True)])
    yield 'tiff-jpeg-strip-100-scans', seeds.wx_tiff, 'tif', tiff(
        9400, 9400, 3, 6, 7, [jpeg(9400, 9400, 3, 100)], extra=[(530, 3, [1, 1])])
    yield 'tiff-jpeg-strip-2000-scans', seeds.wx_tiff, 'tif', tiff(
        9400, 9400, 3, 6, 7, [jpeg(9400, 9400, 3, 2000)], extra=[(530, 3, [1, 1])])
    # Tiles as large as a picture at the pixel limit: a white page of 1.5 KB in one fax
    # (group 4) tile of 11 264 pixels a side, the same page in one deflate tile of one bit a
    # pixel, two baseline JPEG tiles of 8 192 one above the other and nine deflate tiles of
    # 4 096.
    yield 'tiff-g4-one-11264-tile', seeds.wx_tiff, 'tif', tiff(
        10954, 10954, 1, 0, 4, [g4_white(11264)], tile=(11264, 11264), bits=1)
    yield 'tiff-deflate-1bit-one-11264-tile', seeds.wx_tiff, 'tif', tiff(
        10954, 10954, 1, 0, 8, [deflated(11264 * 11264 // 8)], tile=(11264, 11264), bits=1)
    yield 'tiff-deflate-1bit-one-11264-tile-damaged', seeds.wx_tiff, 'tif', tiff(
        10954, 10954, 1, 0, 8, [damaged_from_middle(deflated(11264 * 11264 // 8))],
        tile=(11264, 11264), bits=1)
    yield 'tiff-jpeg-two-8192-tiles', seeds.wx_tiff, 'tif', tiff(
        8192, 14600, 3, 6, 7, [jpeg(8192, 8192, 3, 1)] * 2, tile=(8192, 8192),
        extra=[(530, 3, [1, 1])])
    yield 'tiff-deflate-3x3-4096-tiles', seeds.wx_tiff, 'tif', tiff(
        10954, 10954, 1, 1, 8, [deflated(4096 * 4096)] * 9, tile=(4096, 4096))
    # Tables of tiles as large as a picture at the pixel limit makes them: 468 750 tiles of 16
    # pixels (3.75 MB of tables), and three planes of them (1 406 250 tiles, 11 MB).
    yield 'tiff-16x16-tiles-rgb-at-limit', seeds.wx_tiff, 'tif', shared_tiles(12000, 10000, 3, 16)
    yield 'tiff-16x16-tiles-planes-at-limit', seeds.wx_tiff, 'tif', shared_tiles(
        12000, 10000, 3, 16, True)
    # The same tables of 16 x 16 tiles pointing at their data in every order a file may give:
    # all at one piece of data (the largest square picture that takes, 10 944 pixels a side),
    # at seven by turns, each at its own in a random order or from the last to the first;
    # big-endian (written again by tiffcp); and the most strips the picture at the limit takes,
    # rows of four planes.
    yield 'tiff-16x16-tiles-planes-shared-10944', seeds.wx_tiff, 'tif', ordered_tiles(
        10944, 10944, 3, 16, 'shared', True)
    # The 16 512 grey tiles of 16 x 16 pixels of a picture of 2 064 x 2 048 (more than libtiff
    # reads tables of at once) at one piece of data whose blocks are empty but the last: just
    # under a megabyte, which libtiff reads of a piece, and 2 MiB, which it refuses.
    for size, pad in (('1-mib', (1 << 20) - 64), ('2-mib', 2 << 20)):
        yield 'tiff-16x16-tiles-grey-shared-%s' % size, seeds.wx_tiff, 'tif', ordered_tiles(
            2064, 2048, 1, 16, 'shared', pad=pad)
    for order in ('repeated', 'shuffled', 'reversed'):
        yield 'tiff-16x16-tiles-planes-%s-at-limit' % order, seeds.wx_tiff, 'tif', ordered_tiles(
            12000, 10000, 3, 16, order, True)
    yield 'tiff-16x16-tiles-rgb-shuffled-at-limit', seeds.wx_tiff, 'tif', ordered_tiles(
        12000, 10000, 3, 16, 'shuffled')
    yield 'tiff-16x16-tiles-planes-big-endian', seeds.wx_tiff, 'tif', rewritten(
        ordered_tiles(12000, 10000, 3, 16, 'reversed', True), ['-B'])
    yield 'tiff-one-row-strips-rgba-planes-at-limit', seeds.wx_tiff, 'tif', ordered_tiles(
        4000, 30000, 4, None, 'shuffled', True, strips=True)
    # Tables libtiff reads itself, making arrays of up to a million entries on the first
    # entry asked for: the strips of one row of RGB and 44 more samples in planes apart (1.41
    # million, each plane's read by libtiff a row at a time) at one piece of data, and the
    # JPEG tiles whose first one libtiff reads as it opens the file, at the pixel limit
    # (468 750) and declaring 30 000 pixels a side (3.5 million, refused for their size).
    make = lambda pieces: tiff(4000, 30000, 47, 2, 8, pieces, rows=1, separate=True,
                               extra=[(338, 3, [0] * 44)])
    yield 'tiff-one-row-strips-47-planes-shared', seeds.wx_tiff, 'tif', at_one_piece(
        make, 30000 * 47, zlib.compress(bytes(4000), 9))
    yield 'tiff-jpeg-16x16-tiles-ycbcr-at-limit', seeds.wx_tiff, 'tif', jpeg_tiles(12000, 10000)
    # The same tiles as libtiff writes them, each its own data after the file's tables.
    yield 'tiff-jpeg-16x16-tiles-tables-at-limit', seeds.wx_tiff, 'tif', jpeg_tiles_written(
        12000, 10000)
    # A small JPEG after 100 MB of empty comments (4 bytes each, 25 million markers), and after
    # 100 MB of comments of 64 KiB.
    small = jpeg(64, 64, 3, 1)
    for name, marker in (('empty', b'\xff\xfe\x00\x02'),
                         ('64-kib', b'\xff\xfe\xff\xff' + bytes(65533))):
        yield 'jpeg-100-mb-of-%s-comments' % name, seeds.wx_jpeg, 'jpg', (
            small[:2] + marker * (100_000_000 // len(marker)) + small[2:])
    yield 'tiff-jpeg-16x16-tiles-ycbcr-30000', seeds.wx_tiff, 'tif', jpeg_tiles(30000, 30000)
    # A private tag of 64 MiB, whose values libtiff reads whole as it opens the file.
    yield 'tiff-private-tag-64-mib', seeds.wx_tiff, 'tif', tiff(
        64, 64, 1, 1, 1, [bytes(64 * 64)], extra=[(65000, 4, [0] * (16 << 20))])
    # Tiles of 16 pixels one way and 16 384 the other over a grey picture at the pixel limit:
    # 750 tall tiles side by side, each decoded whole, or 625 wide ones one above the other.
    yield 'tiff-16x16384-tiles-grey-at-limit', seeds.wx_tiff, 'tif', shared_tiles(
        12000, 10000, 1, (16, 16384))
    yield 'tiff-16384x16-tiles-grey-at-limit', seeds.wx_tiff, 'tif', shared_tiles(
        12000, 10000, 1, (16384, 16))
    # The same grey picture in the usual tiles of 256 pixels and in strips.
    tiles, strips = photo_tiffs(4000, 3000)
    yield 'tiff-grey-lzw-256-tiles', seeds.wx_tiff, 'tif', tiles
    yield 'tiff-grey-lzw-strips', seeds.wx_tiff, 'tif', strips
    yield from tiles_of_every_codec()


def image(name):
    return ('<image><center x="50" y="50"/><size width="100" height="80"/>'
            '<attachment-bitmap name="%s"/></image>' % name)


TEXT = ('<text><center x="50" y="50"/><size width="100" height="80"/>'
        '<attachment-richtextbuffer name="text0.xml"/></text>')


def clipboard(elements):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<project>'
            '<bounding-box x="0" y="0" width="100" height="100"/>%s</project>\n' % elements)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)

    def project(name, entries, elements):
        hostile.write(os.path.join(folder, name),
                      entries + [('project.xml', hostile.project(elements))])

    stray = seeds.richtext([(seeds.wx_bmp, seeds.stray_moves_bmp(False))])
    project('title-stray-bmp.slxprj', [('text0.xml', stray)], TEXT)
    hostile.write(os.path.join(folder, 'title-stray-bmp-clipboard.zip'),
                  [('text0.xml', stray), ('graphic-document.xml', clipboard(TEXT))])
    project('text-every-form.slxprj', [('text0.xml', seeds.richtext(seeds.pictures_of_every_form()))],
            TEXT)
    texts = ztxt(8 << 20) * 100
    project('png-100-ztxt-before.slxprj', [('image1.png', hostile.flat_png(64, 64, before=texts))],
            image('image1.png'))
    project('png-100-itxt-after.slxprj',
            [('image1.png', hostile.flat_png(64, 64, after=itxt(8 << 20) * 100))],
            image('image1.png'))
    declaring = (hostile.flat_png(4, 4)[:33] + struct.pack('>I', 256 << 20)
                 + b'iTXtComment\0\1\0\0\0')
    project('png-itxt-declaring-256mib.slxprj', [('image1.png', declaring)], image('image1.png'))
    project('png-16bit-rgba-at-limit.slxprj',
            [('image1.png', hostile.flat_png(12000, 10000, 16, 6))], image('image1.png'))
    whole = photo(3000, 2000)
    project('jpeg-cut.slxprj', [('image1.jpg', whole[:len(whole) * 7 // 10])], image('image1.jpg'))
    short = seeds.bmp(4, 4)[:54]
    short = short[:18] + struct.pack('<ii', 10954, 10954) + short[26:34] + struct.pack(
        '<I', 10954 * 10954 * 3) + short[38:] + bytes(64)
    project('bmp-24bit-short.slxprj', [('image1.bmp', short)], image('image1.bmp'))
    project('gif-and-tiff.slxprj', [('image1.gif', seeds.gif(7, 5)), ('image2.tif', seeds.tiff(5, 4)),
                                    ('image3.png', hostile.flat_png(4, 3))],
            image('image1.gif') + image('image2.tif') + image('image3.png'))
    project('jpeg-101-scans.slxprj', [('image1.jpg', seeds.empty_scans_jpeg(64, 48, 3, 101)),
                                      ('image2.jpg', whole)],
            image('image1.jpg') + image('image2.jpg'))
    # The lines beside 1.49 MB of noise, whose budget of parts takes the last of them.
    noise = random.Random(85)
    padding = bytes(noise.getrandbits(8) for _ in range(1_491_000))
    for count in (53_000, 106_000, 213_353):
        hostile.write(os.path.join(folder, 'lines-%d-clipboard.zip' % count),
                      [('padding.bin', padding), ('graphic-document.xml', clipboard('<line/>' * count))])

    # Every form at its limits as a design's picture, in a title text, as the program's
    # clipboard data and as a file inserted or pasted from another program.
    for name, kind, extension, data in pictures_at_limits():
        entry = 'image1.' + extension
        project(name + '.slxprj', [(entry, data)], image(entry))
        project('title-' + name + '.slxprj', [('text0.xml', seeds.richtext([(kind, data)]))], TEXT)
        hostile.write(os.path.join(folder, name + '-clipboard.zip'),
                      [(entry, data), ('graphic-document.xml', clipboard(image(entry)))])
        with open(os.path.join(folder, 'insert-%s.%s' % (name, extension)), 'wb') as f:
            f.write(data)
    for name, kind, extension, data in inserted_only():
        with open(os.path.join(folder, 'insert-%s.%s' % (name, extension)), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
