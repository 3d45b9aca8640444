#!/usr/bin/env python3
"""Writes the large projects a user might be sent into FOLDER (small files whose content is
large): a table of 100 000 cells without alignment (about 6 KB), 50 MB of text in one run,
50 MB of text in paragraphs of 200 characters (the XML within the 64 MiB an entry may
hold), and a table of 20 000 cells each with its text in an entry of its own (an open of
many entries, which shows its progress).

    python3 benchmarks/make-hostile-projects.py FOLDER
"""
import os
import sys
import zipfile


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


if __name__ == '__main__':
    main()
