#!/usr/bin/env python3
"""Writes the large projects a user might be sent into FOLDER (small files whose content is
large): a table of 100 000 cells without alignment (about 6 KB), 50 MB of text in one run,
50 MB of text in paragraphs of 200 characters (the XML within the 64 MiB an entry may
hold), and a table of 20 000 cells each with its text in an entry of its own (an open of
many entries, which shows its progress). Then files whose limits only add up over the
whole file: forty text elements naming one text of 60 MiB, forty directory entries sharing
the local header of that text, and ten or two hundred image elements naming one PNG of
120 million pixels (a few KB). Then what adds up in parts: thirty and three hundred tables of
100 000 declared cells each (none stored), the thirty also as the program's clipboard data
("tables-30-clipboard.zip", for `project_load_benchmark --paste`), 1.2 million empty line
elements, a text of 8 MiB of empty paragraphs and one of a million short paragraphs; and
files of 1 MiB just within what they may declare or decode ("limit-1mib-...").

    python3 benchmarks/make-hostile-projects.py FOLDER
"""
import os
import random
import struct
import sys
import zipfile
import zlib


def richtext(paragraphs):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<richtext version="1.0.0.0">'
            '<paragraphlayout>%s</paragraphlayout></richtext>\n'
            % ''.join('<paragraph><text>"%s"</text></paragraph>' % p for p in paragraphs))


def project(element):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<project creator="x" print-cutmarks="false" '
            'print-coloured="true" version="1"><content title="T"/><formats/>'
            '<booklet><item><graphic-document><bounding-box x="0" y="0" width="100" height="100"/>'
            '%s</graphic-document></item></booklet></project>\n' % element)


def write(path, entries):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data in entries:
            z.writestr(name, data)


def chunk(kind, data):
    """A PNG chunk of `kind` holding `data`, with its length and checksum."""
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def flat_png(width, height, depth=8, colour=2, before=b'', after=b''):
    """A PNG of one colour (`depth` bits a sample, PNG colour type 2 for RGB or 6 for RGBA), its
    rows deflated in one stream, with the chunks `before` and `after` its pixels."""
    samples = {2: 3, 6: 4}[colour]
    row = b'\0' + bytes([0x80, 0x40, 0x20, 0xc0][:samples] * (depth // 8)) * width
    compressor = zlib.compressobj(9)
    data = b''.join(compressor.compress(row) for _ in range(height)) + compressor.flush()
    header = chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour, 0, 0, 0))
    return (b'\x89PNG\r\n\x1a\n' + header + before + chunk(b'IDAT', data) + after
            + chunk(b'IEND', b''))


def with_aliases(path, name, aliases):
    """Adds directory records named `aliases` to the archive, copies of the record of `name`:
    they share its local header and bytes."""
    with open(path, 'rb') as f:
        data = f.read()
    end = data.rfind(b'PK\x05\x06')
    count, size, at = struct.unpack('<HII', data[end + 10:end + 20])
    record = None
    pos = at
    while pos < end:
        name_length, extra, comment = struct.unpack('<HHH', data[pos + 28:pos + 34])
        if data[pos + 46:pos + 46 + name_length] == name.encode():
            record = data[pos:pos + 46]
        pos += 46 + name_length + extra + comment
    added = b''.join(record[:28] + struct.pack('<HHH', len(a), 0, 0) + record[34:46] + a.encode()
                     for a in aliases)
    tail = bytearray(data[end:])
    struct.pack_into('<HHI', tail, 8, count + len(aliases), count + len(aliases), size + len(added))
    with open(path, 'wb') as f:
        f.write(data[:end] + added + bytes(tail))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    rows, columns = 25000, 4
    table = ('<table x="0" y="0" width="100" height="100"><rows>%s</rows><cols>%s</cols>'
             '<cells>%s</cells></table>'
             % ('<row height="4"/>' * rows, '<col width="25"/>' * columns,
                '<cell margin="0.5"/>' * (rows * columns)))
    write(os.path.join(folder, 'table-100000-cells.slxprj'), [('project.xml', project(table))])
    rows = 5000
    write(os.path.join(folder, 'table-20000-cell-texts.slxprj'),
          [('c%d.xml' % i, richtext(['Cell %d' % i])) for i in range(rows * columns)]
          + [('project.xml', project(
              '<table x="0" y="0" width="100" height="100"><rows>%s</rows><cols>%s</cols>'
              '<cells>%s</cells></table>'
              % ('<row height="4"/>' * rows, '<col width="25"/>' * columns,
                 ''.join('<cell margin="0.5"><attachment-richtextbuffer name="c%d.xml"/></cell>'
                         % i for i in range(rows * columns)))))])
    text = '<text x="0" y="0" width="100" height="100"><attachment-richtextbuffer name="text0.xml"/></text>'
    line = 'The quick brown fox jumps over the lazy dog 0123. '
    write(os.path.join(folder, 'text-50mb-one-run.slxprj'),
          [('text0.xml', richtext([line * (50_000_000 // len(line))])),
           ('project.xml', project(text))])
    write(os.path.join(folder, 'text-50mb-paragraphs.slxprj'),
          [('text0.xml', richtext([line * 4] * (50_000_000 // len(line * 4)))),
           ('project.xml', project(text))])

    paragraph = len('<paragraph><text>"%s"</text></paragraph>' % (line * 4))
    big = richtext([line * 4] * (60 * 2**20 // paragraph))
    named = ('<text x="0" y="0" width="100" height="100"><attachment-richtextbuffer name="%s"/>'
             '</text>')
    write(os.path.join(folder, 'text-60mib-named-40-times.slxprj'),
          [('text0.xml', big), ('project.xml', project(''.join(named % 'text0.xml' for _ in range(40))))])
    shared = os.path.join(folder, 'text-60mib-40-entries-one-header.slxprj')
    aliases = ['t%d.xml' % i for i in range(40)]
    write(shared, [('text0.xml', big), ('project.xml', project(''.join(named % a for a in aliases)))])
    with_aliases(shared, 'text0.xml', aliases)
    rows, columns = 250, 400
    declared = ('<table x="0" y="0" width="100" height="100"><rows>%s</rows><cols>%s</cols></table>'
                % ('<row height="4"/>' * rows, '<col width="1"/>' * columns))
    for count in (30, 300):
        write(os.path.join(folder, 'tables-%d-declaring-100000-cells.slxprj' % count),
              [('project.xml', project(declared * count))])
    write(os.path.join(folder, 'tables-30-clipboard.zip'),
          [('graphic-document.xml',
            '<?xml version="1.0" encoding="utf-8"?>\n<project>'
            '<bounding-box x="0" y="0" width="100" height="100"/>%s</project>\n'
            % (declared * 30))])
    write(os.path.join(folder, 'lines-1200000.slxprj'),
          [('project.xml', project('<line/>' * 1_200_000))])
    write(os.path.join(folder, 'text-8mib-empty-paragraphs.slxprj'),
          [('text0.xml', '<?xml version="1.0" encoding="UTF-8"?>\n<richtext version="1.0.0.0">'
            '<paragraphlayout>%s</paragraphlayout></richtext>\n'
            % ('<paragraph/>' * (8 * 2**20 // len('<paragraph/>')))),
           ('project.xml', project(text))])
    noise = random.Random(76)
    write(os.path.join(folder, 'text-1000000-paragraphs.slxprj'),
          [('text0.xml', richtext(['%06x' % noise.getrandbits(24) for _ in range(1_000_000)])),
           ('project.xml', project(text))])
    # Just within what a file of 1 MiB may declare (120 000 parts and one for each 16 bytes,
    # a paragraph counting twice) or decode (150 million pixels and 32 for each byte), its
    # size made up by an entry of noise: what such a file may cost when shown.
    padding = bytes(noise.getrandbits(8) for _ in range(2**20))
    parts = 120_000 + 2**20 // 16 - 100
    paragraphs = ('<?xml version="1.0" encoding="UTF-8"?>\n<richtext version="1.0.0.0">'
                  '<paragraphlayout>%s</paragraphlayout></richtext>\n'
                  % ('<paragraph/>' * ((parts - 30) // 2)))
    image = ('<image><center x="50" y="50"/><size width="100" height="80"/>'
             '<attachment-bitmap name="%s"/></image>')
    pictures = [('a.png', flat_png(12000, 10000)), ('b.png', flat_png(7900, 8000))]
    pictured = image % 'a.png' + image % 'b.png'
    write(os.path.join(folder, 'limit-1mib-empty-paragraphs.slxprj'),
          [('padding.bin', padding), ('text0.xml', paragraphs), ('project.xml', project(text))])
    write(os.path.join(folder, 'limit-1mib-lines.slxprj'),
          [('padding.bin', padding), ('project.xml', project('<line/>' * (parts - 20)))])
    tables, left = '', parts - 20
    while left > 250 + 1:
        columns = min(400, (left - 250) // 251)
        tables += ('<table x="0" y="0" width="100" height="100"><rows>%s</rows><cols>%s</cols>'
                   '</table>' % ('<row height="4"/>' * 250, '<col width="1"/>' * columns))
        left -= 250 * (columns + 1) + columns + 3
    write(os.path.join(folder, 'limit-1mib-declared-cells.slxprj'),
          [('padding.bin', padding), ('project.xml', project(tables))])
    write(os.path.join(folder, 'limit-1mib-pixels.slxprj'),
          [('padding.bin', padding)] + pictures + [('project.xml', project(pictured))])
    write(os.path.join(folder, 'limit-1mib-paragraphs-and-pixels.slxprj'),
          [('padding.bin', padding)] + pictures
          + [('text0.xml', paragraphs), ('project.xml', project(text + pictured))])
    picture = flat_png(12000, 10000)
    image = ('<image><center x="50" y="50"/><size width="100" height="80"/>'
             '<attachment-bitmap name="image1.png"/></image>')
    for count in (10, 200):
        write(os.path.join(folder, 'png-120mp-named-%d-times.slxprj' % count),
              [('image1.png', picture), ('project.xml', project(image * count))])


if __name__ == '__main__':
    main()
