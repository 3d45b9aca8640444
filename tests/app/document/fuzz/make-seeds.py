#!/usr/bin/env python3
"""Writes the seed corpus of a document fuzz target: run-fuzz.sh TARGET FOLDER."""
import io
import os
import struct
import sys
import zipfile
import zlib


def chunk(kind, data):
    """A PNG chunk of `kind` holding `data`, with its length and checksum."""
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(width, height, pixels=True):
    header = chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    body = chunk(b'IDAT', zlib.compress(b'\0' + b'\x80' * 3 * width)) if pixels else b''
    return b'\x89PNG\r\n\x1a\n' + header + body + chunk(b'IEND', b'')


# A JPEG header announcing 20000 x 20000 pixels behind one stray byte.
HUGE_JPEG = (b'\xff\xd8\x00\xff\xc0\x00\x11\x08\x4e\x20\x4e\x20\x03\x01\x22\x00\x02\x11\x01'
             b'\x03\x11\x01\xff\xd9')
HUGE_TGA = bytes([0, 0, 2] + [0] * 9) + struct.pack('<HHBB', 20000, 20000, 24, 0) + bytes(2000)
HUGE_PNM = b'P6\n60000 60000\n255\n' + bytes(64)


def empty_scans_jpeg(width, height, components, scans):
    """A progressive JPEG whose scans hold no coded data: a DC scan of all components and
    `scans` - 1 AC scans of the first. A decoder passes over every block for each scan."""
    def segment(marker, body):
        return b'\xff' + bytes([marker]) + struct.pack('>H', len(body) + 2) + body
    out = b'\xff\xd8' + segment(0xdb, b'\0' + b'\1' * 64)
    out += segment(0xc2, struct.pack('>BHHB', 8, height, width, components)
                   + b''.join(bytes([c, 0x11, 0]) for c in range(1, components + 1)))
    table = b'\1' + b'\0' * 15 + b'\0'
    out += segment(0xc4, b'\x00' + table + b'\x10' + table)
    out += segment(0xda, bytes([components]) + b''.join(bytes([c, 0]) for c in range(1, components + 1))
                   + b'\0\0\0')
    out += segment(0xda, b'\x01\x01\x00\x01\x3f\x00') * (scans - 1)
    return out + b'\xff\xd9'


def rle_bmp(width, height):
    """An 8-bit run-length BMP of a grey palette: a run of the first colour, then the end."""
    palette = b''.join(bytes([i, i, i, 0]) for i in range(256))
    pixels = b'\x7f\x01\x00\x01'
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette \
        + pixels


def stray_moves_bmp(top_down):
    """A run-length BMP of 100 x 50 pixels whose moves run far past its last row: a decoder
    that follows them writes outside the picture."""
    palette = b''.join(bytes([i, i, i, 0]) for i in range(256))
    pixels = b'\x00\x02\x00\xff\x64\x80' * 24 + b'\x00\x01'
    header = struct.pack('<IiiHHIIiiII', 40, 100, -50 if top_down else 50, 1, 8, 1, len(pixels),
                         2835, 2835, 256, 0)
    offset = 14 + len(header) + len(palette)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + palette \
        + pixels


def png_with_texts(width, height, count):
    """A PNG with `count` compressed text chunks of 1 MiB each before its pixels."""
    whole = png(width, height)
    text = chunk(b'zTXt', b'Comment\0\0' + zlib.compress(b'a' * (1 << 20), 9))
    return whole[:33] + text * count + whole[33:]


def direct_bmp(width, height, bits):
    """A BMP of 16 or 32 bits a pixel, with alpha in the top byte of a 32-bit one."""
    row = (width * bits // 8 + 3) & ~3
    pixels = b''.join(bytes((x * 7 + y * 13) & 255 for x in range(row)) for y in range(height))
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                         0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) \
        + header + pixels


def gif(width, height, frames=1, interlaced=False, transparent=None, screen=None):
    """A GIF of `frames` pictures with a 256-colour table, its pixel data in 9-bit codes
    (a clear code before every 254 pixels keeps the code width)."""
    def little(value):
        return struct.pack('<H', value)
    screen_w, screen_h = screen or (width, height)
    out = b'GIF89a' + little(screen_w) + little(screen_h) + bytes([0xf7, 0, 0])
    out += bytes(c for i in range(256) for c in (i, 255 - i, (i * 7) & 255))
    for frame in range(frames):
        if transparent is not None:
            out += b'\x21\xf9\x04\x01\x0a\x00' + bytes([transparent]) + b'\x00'
        out += b',' + little(0) + little(0) + little(width) + little(height)
        out += bytes([0x40 if interlaced else 0, 8])
        codes = []
        pixels = [(x + y + frame) & 255 for y in range(height) for x in range(width)]
        for i in range(0, len(pixels), 254):
            codes.append(256)
            codes += pixels[i:i + 254]
        codes.append(257)
        bits, count, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << count
            count += 9
            while count >= 8:
                data.append(bits & 255)
                bits >>= 8
                count -= 8
        if count:
            data.append(bits & 255)
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + bytes(block)
        out += b'\x00'
    return out + b';'


def bmp(width, height):
    row = (width * 3 + 3) & ~3
    pixels = b''.join(bytes((x * 9 + y) & 255 for x in range(width * 3)) + bytes(row - width * 3)
                      for y in range(height))
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) \
        + header + pixels


def interlaced_png(width, height, colour=6):
    """A PNG of one colour, 8 bits a sample (colour type 2 or 6), its rows in the seven passes
    of the interlaced form, deflated in one stream."""
    samples = {2: 3, 6: 4}[colour]
    pixel = bytes([0x80, 0x40, 0x20, 0xc0][:samples])
    compressor = zlib.compressobj(9)
    parts = []
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                           (1, 0, 2, 2), (0, 1, 1, 2)):
        columns = (width - x0 + dx - 1) // dx if width > x0 else 0
        rows = (height - y0 + dy - 1) // dy if height > y0 else 0
        if columns == 0:
            continue
        row = b'\0' + pixel * columns
        parts += [compressor.compress(row) for _ in range(rows)]
    data = b''.join(parts) + compressor.flush()
    header = chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour, 0, 0, 1))
    return b'\x89PNG\r\n\x1a\n' + header + chunk(b'IDAT', data) + chunk(b'IEND', b'')


class BitWriter:
    """The entropy-coded data of a JPEG scan: bits from the most significant, a zero byte after
    each 0xff, the last byte filled with ones."""
    def __init__(self):
        self.out = bytearray()
        self.bits = self.count = 0

    def put(self, value, width):
        self.bits = self.bits << width | value
        self.count += width
        while self.count >= 8:
            self.count -= 8
            byte = self.bits >> self.count & 255
            self.out.append(byte)
            if byte == 255:
                self.out.append(0)
        self.bits &= (1 << self.count) - 1

    def zeros(self, count):
        """`count` zero bits, fast."""
        head = min(count, (8 - self.count) % 8)
        self.put(0, head)
        count -= head
        self.out += bytes(count // 8)
        self.put(0, count % 8)

    def data(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def grey_jpeg(width, height, components, scans, arithmetic=False):
    """A JPEG whose blocks are all of one grey. With one scan a baseline JPEG whose codes are
    all one bit: its data are zero bytes, two bits a block. With more a progressive one of a DC
    scan of all components (a bit a block) and `scans` - 1 AC scans of the first, each a run of
    ends of blocks over all of it (a few bytes): a pass over the picture's blocks each. With
    `arithmetic` the scans hold no data, which the decoder reads as zeros without a word."""
    def segment(marker, body):
        return b'\xff' + bytes([marker]) + struct.pack('>H', len(body) + 2) + body
    frame = struct.pack('>BHHB', 8, height, width, components) + b''.join(
        bytes([c, 0x11, 0]) for c in range(1, components + 1))
    marker = 0xc0 if scans == 1 else 0xca if arithmetic else 0xc2
    out = b'\xff\xd8' + segment(0xdb, b'\0' + b'\1' * 64) + segment(marker, frame)
    one_code = b'\1' + b'\0' * 15 + b'\0'
    # The ends of block runs of 1 to 2^15 - 1 blocks (EOB0 to EOB14), four bits each.
    runs = b'\0\0\0\x0f' + b'\0' * 12 + bytes(range(0, 0xf0, 0x10))
    if not arithmetic:
        out += segment(0xc4, b'\x00' + one_code + b'\x10' + (one_code if scans == 1 else runs))
    every = bytes([components]) + b''.join(bytes([c, 0]) for c in range(1, components + 1))
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    if scans == 1:
        return (out + segment(0xda, every + b'\0\x3f\0') + bytes(blocks * components * 2 // 8 + 1)
                + b'\xff\xd9')
    out += segment(0xda, every + b'\0\0\0')
    if not arithmetic:
        dc = BitWriter()
        dc.zeros(blocks * components)
        out += dc.data()
        ac = BitWriter()
        left = blocks
        while left:
            run = min(left, 32767)
            bits = run.bit_length() - 1
            ac.put(bits, 4)
            ac.put(run - (1 << bits), bits)
            left -= run
        ac_data = ac.data()
    for _ in range(scans - 1):
        out += segment(0xda, b'\x01\x01\x00\x01\x3f\x00')
        if not arithmetic:
            out += ac_data
    return out + b'\xff\xd9'


def tiff_file(width, height, samples, photometric, compression, pieces, tile=None, rows=None,
              extra=(), separate=False, bits=8):
    """A little-endian TIFF of `bits`-bit samples whose strips (of `rows` rows, all by default)
    or tiles (`tile`: width, height) hold `pieces` (those of each plane in turn when
    `separate`): bytes, or (offset, count) for a piece whose byte count lies."""
    entries = [(256, 4, [width]), (257, 4, [height]), (258, 3, [bits] * samples),
               (259, 3, [compression]), (262, 3, [photometric]), (277, 3, [samples]),
               (284, 3, [2 if separate else 1])] + list(extra)
    if tile:
        entries += [(322, 4, [tile[0]]), (323, 4, [tile[1]])]
    else:
        entries += [(278, 4, [rows or height])]
    offsets_tag, counts_tag = (324, 325) if tile else (273, 279)
    entries += [(offsets_tag, 4, [0] * len(pieces)), (counts_tag, 4, [0] * len(pieces))]
    entries.sort()
    sizes = {3: 2, 4: 4}
    ifd_size = 2 + 12 * len(entries) + 4
    # Values too long for their entry follow the directory, then the pieces.
    at = 8 + ifd_size
    spilled = {}
    for tag, kind, values in entries:
        if sizes[kind] * len(values) > 4:
            spilled[tag] = at
            at += sizes[kind] * len(values)
    offsets, counts, data = [], [], b''
    for piece in pieces:
        if isinstance(piece, tuple):
            offsets.append(piece[0])
            counts.append(piece[1])
        else:
            offsets.append(at + len(data))
            counts.append(len(piece))
            data += piece
    out = b'II*\x00' + struct.pack('<I', 8) + struct.pack('<H', len(entries))
    tail = b''
    for tag, kind, values in entries:
        values = offsets if tag == offsets_tag else counts if tag == counts_tag else values
        packed = b''.join(struct.pack('<H' if kind == 3 else '<I', v) for v in values)
        if tag in spilled:
            out += struct.pack('<HHII', tag, kind, len(values), spilled[tag])
            tail += packed
        else:
            out += struct.pack('<HHI', tag, kind, len(values)) + packed.ljust(4, b'\0')
    return out + struct.pack('<I', 0) + tail + data


def bit_field_bmp(width, height):
    """A 16-bit BMP of the classic bit-field form: a 40-byte header, three masks (5-6-5), then
    the pixels where the file header says."""
    row = (width * 2 + 3) & ~3
    pixels = bytes((y + x * 5) & 255 for y in range(height) for x in range(row))
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 16, 3, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack('<III', 0xf800, 0x07e0, 0x001f)
    offset = 14 + len(header) + len(masks)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + header + masks \
        + pixels


def tiff(width, height):
    """An uncompressed RGB TIFF, one strip."""
    pixels = bytes((x * 5 + y * 3) & 255 for y in range(height) for x in range(width * 3))
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 3, 8 + 12 * 2 + 2 + 4),
               (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, 0), (277, 3, 1, 3),
               (278, 3, 1, height), (279, 4, 1, len(pixels))]
    directory_at = 8
    bits_at = directory_at + 2 + 12 * len(entries) + 4
    data_at = bits_at + 6
    out = b'II*\x00' + struct.pack('<I', directory_at) + struct.pack('<H', len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_at
        if tag == 273:
            value = data_at
        if kind == 3 and count == 1:
            out += struct.pack('<HHIHH', tag, kind, count, value, 0)
        else:
            out += struct.pack('<HHII', tag, kind, count, value)
    return out + struct.pack('<I', 0) + struct.pack('<HHH', 8, 8, 8) + pixels


def richtext(images=(), depth=0):
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<richtext version="1.0.0.0">',
             '<b>' * depth, '<paragraphlayout><paragraph fontsize="12"><text>"Hello "</text>',
             '<symbol>29</symbol>']
    for kind, data in images:
        parts.append('<image imagetype="%d"><data>%s</data></image>' % (kind, data.hex().upper()))
    parts += ['</paragraph></paragraphlayout>', '</b>' * depth, '</richtext>\n']
    return ''.join(parts).encode()


def archive(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return out.getvalue()


def design(image_entry):
    return ('<bounding-box x="0" y="0" width="100" height="100"/>'
            '<text x="10" y="10" width="50" height="20"><attachment-richtextbuffer name="text0.xml"/></text>'
            '<image x="50" y="50" width="40" height="30"><attachment-bitmap name="%s"/></image>'
            % image_entry)


def project(image_entry):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<project creator="x" print-cutmarks="false" '
            'print-coloured="true" version="1"><content title="T"/><formats/>'
            '<booklet><item><graphic-document>%s</graphic-document></item></booklet></project>'
            % design(image_entry)).encode()


def theme(image_entry):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<theme><attachment-thumbnail name="%s"/>'
            '<booklet><format/><graphic-document>%s</graphic-document></booklet></theme>'
            % (image_entry, design(image_entry))).encode()


wx_bmp, wx_tiff, wx_gif, wx_png, wx_jpeg, wx_pnm, wx_tga = 1, 11, 13, 15, 17, 23, 29


def progressive_jpeg():
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    with open(os.path.join(data, 'progressive.jpg'), 'rb') as f:
        return f.read()


def pictures_of_every_form():
    """A small picture of each form a text may name, good and hostile."""
    return [(wx_png, png(4, 3)), (wx_jpeg, progressive_jpeg()), (wx_bmp, bmp(5, 4)),
            (wx_bmp, rle_bmp(7, 3)), (wx_bmp, stray_moves_bmp(False)),
            (wx_bmp, stray_moves_bmp(True)), (wx_bmp, direct_bmp(6, 3, 32)),
            (wx_gif, gif(7, 5)), (wx_tiff, tiff(5, 4)), (wx_png, png_with_texts(4, 3, 2))]


def containers(document, xml_name):
    text = richtext()
    return {
        'good': archive([('text0.xml', text), ('image1.png', png(4, 3)),
                         (xml_name, document('image1.png'))]),
        'deep-text': archive([('text0.xml', richtext(depth=30000)), (xml_name, document('image1.png'))]),
        'jpeg-stray-byte': archive([('text0.xml', text), ('image1.jpg', HUGE_JPEG),
                                    (xml_name, document('image1.jpg'))]),
        'png-above-limit': archive([('text0.xml', text), ('image1.png', png(12000, 10001, False)),
                                    (xml_name, document('image1.png'))]),
        'jpeg-many-scans': archive([('image1.jpg', empty_scans_jpeg(10950, 10950, 3, 20000)),
                                    (xml_name, document('image1.jpg'))]),
        'jpeg-cmyk-progressive': archive([('image1.jpg', empty_scans_jpeg(10950, 10950, 4, 2)),
                                          (xml_name, document('image1.jpg'))]),
        'bmp-rle-at-limit': archive([('image1.bmp', rle_bmp(10950, 10950)),
                                     (xml_name, document('image1.bmp'))]),
        'tga-in-text': archive([('text0.xml', richtext([(wx_tga, HUGE_TGA)])),
                                (xml_name, document('none'))]),
        'pictures-in-text': archive([('text0.xml', richtext(pictures_of_every_form())),
                                     ('image1.gif', gif(7, 5)), (xml_name, document('image1.gif'))]),
        'stray-bmp-in-title': archive([('text0.xml', richtext([(wx_bmp, stray_moves_bmp(False))])),
                                       ('image1.bmp', stray_moves_bmp(True)),
                                       (xml_name, document('image1.bmp'))]),
    }


def main():
    target, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    seeds = {}
    if target == 'container':
        seeds.update({'project-' + k: v for k, v in containers(project, 'project.xml').items()})
        seeds.update({'theme-' + k: v for k, v in containers(theme, 'theme.xml').items()})
    elif target == 'richtext':
        seeds = {
            'plain': richtext(),
            'png': richtext([(wx_png, png(4, 3))]),
            'deep': richtext(depth=30000),
            'jpeg-stray-byte': richtext([(wx_jpeg, HUGE_JPEG)]),
            'jpeg-many-scans': richtext([(wx_jpeg, empty_scans_jpeg(10950, 10950, 3, 2000))]),
            'tga': richtext([(wx_tga, HUGE_TGA)]),
            'pnm': richtext([(wx_pnm, HUGE_PNM)]),
            'every-form': richtext(pictures_of_every_form()),
        }
        seeds.update({'form-%d' % i: richtext([picture])
                      for i, picture in enumerate(pictures_of_every_form())})
    elif target == 'clipboard':
        text = richtext()
        doc = lambda image: ('<?xml version="1.0" encoding="UTF-8"?>\n<project>%s</project>'
                             % design(image)).encode()
        seeds = {
            'good': archive([('text0.xml', text), ('image1.png', png(4, 3)),
                             ('graphic-document.xml', doc('image1.png'))]),
            'deep-document': archive([('graphic-document.xml', b'<project>' + b'<a>' * 30000)]),
            'deep-text': archive([('text0.xml', richtext(depth=30000)),
                                  ('graphic-document.xml', doc('none'))]),
            'png-above-limit': archive([('text0.xml', text), ('image1.png', png(12000, 10001, False)),
                                        ('graphic-document.xml', doc('image1.png'))]),
            'stray-bmp-in-title': archive([('text0.xml', richtext([(wx_bmp, stray_moves_bmp(False))])),
                                           ('graphic-document.xml', doc('none'))]),
            'pictures-in-text': archive([('text0.xml', richtext(pictures_of_every_form())),
                                         ('image1.jpg', progressive_jpeg()),
                                         ('graphic-document.xml', doc('image1.jpg'))]),
        }
    elif target == 'xmltree':
        seeds = {
            'project': project('image1.png'),
            'richtext': richtext(),
            'latin1': b'<?xml version="1.0" encoding="ISO-8859-1"?>\n<a t="Gr\xfc\xdfe">\xc4</a>',
            'utf16': '<?xml version="1.0" encoding="UTF-16"?><a>\u00e9</a>'.encode('utf-16'),
            'entities': b'<!DOCTYPE a [<!ENTITY e "x&#38;y">]><a b="&lt;">&e;<![CDATA[<c>]]>'
                        b'<!-- c --><?pi d?></a>',
            'deep': b'<a>' * 64 + b'</a>' * 64,
        }
    elif target == 'picture-png':
        seeds = {'small': png(4, 3), 'wide': png(300, 2), 'header-only': png(12000, 10001, False),
                 'text-chunks': png_with_texts(4, 3, 3), 'interlaced': interlaced_png(37, 23),
                 'interlaced-rgb': interlaced_png(9, 1, 2)}
    elif target == 'picture-jpeg':
        progressive = progressive_jpeg()
        seeds = {'progressive': progressive, 'cut': progressive[:len(progressive) * 7 // 10],
                 'stray-byte': HUGE_JPEG,
                 'many-scans': empty_scans_jpeg(10950, 10950, 3, 20000),
                 'cmyk-progressive': empty_scans_jpeg(10950, 10950, 4, 2)}
    elif target == 'picture-bmp':
        seeds = {'small': bmp(5, 4), 'rle-at-limit': rle_bmp(10950, 10950), 'huge-header': bmp(3, 2)[:18] + struct.pack('<i', 40000)
                 + bmp(3, 2)[22:], 'stray-moves': stray_moves_bmp(False),
                 'stray-moves-top-down': stray_moves_bmp(True), 'bits-16': direct_bmp(5, 4, 16),
                 'bits-32': direct_bmp(5, 4, 32), 'bit-fields': bit_field_bmp(7, 5)}
    elif target == 'picture-gif':
        stray = bytearray(gif(1, 1, screen=(20000, 20000)))
        stray.insert(13 + 768, 0)
        seeds = {
            'small': gif(7, 5),
            'interlaced': gif(9, 11, interlaced=True),
            'transparent': gif(6, 6, transparent=3),
            'frames': gif(4, 4, frames=3),
            'stray-byte': bytes(stray),
            'hidden-frames': gif(1, 1) [:-1] + gif(1, 1)[13 + 768:-1] * 8 + b';',
        }
    elif target == 'picture-tiff':
        whole = tiff(5, 4)
        tile = zlib.compress(bytes(range(256)) * 3, 9)
        seeds = {'small': whole, 'tall': tiff(1, 300), 'cut': whole[:len(whole) * 7 // 10],
                 'tiles': tiff_file(40, 30, 3, 2, 8, [tile] * 6, tile=(16, 16)),
                 'tiles-from-bottom-right': tiff_file(40, 30, 3, 2, 8, [tile] * 6, tile=(16, 16),
                                                      extra=[(274, 3, [3])]),
                 'planes-apart': tiff_file(5, 4, 3, 2, 8, [zlib.compress(bytes(20))] * 3,
                                           separate=True),
                 'jpeg-strip': tiff_file(40, 32, 1, 1, 7, [grey_jpeg(40, 32, 1, 1)]),
                 'jpeg-progressive': tiff_file(40, 32, 3, 6, 7, [grey_jpeg(40, 32, 3, 5)],
                                               extra=[(530, 3, [1, 1])]),
                 'lying-count': tiff_file(10000, 10000, 1, 1, 8, [(200, 0xffffffff)]),
                 # Tiles larger than a tile decoded whole: read a row at a time.
                 'large-fax-tile': tiff_file(1000, 1000, 1, 0, 4, [b'\xff' * 128 + b'\x00\x10\x01'],
                                             tile=(1040, 1024), bits=1),
                 'large-tiles-apart': tiff_file(1000, 1000, 3, 2, 8,
                                                [zlib.compress(bytes(1040 * 1024), 9)] * 3,
                                                tile=(1040, 1024), separate=True)}
    else:
        sys.exit('unknown target ' + target)
    for name, data in seeds.items():
        with open(os.path.join(folder, 'seed-' + name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
