#!/usr/bin/env python3
"""Writes the seed corpus of a document fuzz target: run-fuzz.sh TARGET FOLDER."""
import io
import os
import struct
import sys
import zipfile
import zlib


def png(width, height, pixels=True):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    body = chunk(b'IDAT', zlib.compress(b'\0' + b'\x80' * 3 * width)) if pixels else b''
    return b'\x89PNG\r\n\x1a\n' + header + body + chunk(b'IEND', b'')


# A JPEG header announcing 20000 x 20000 pixels behind one stray byte.
HUGE_JPEG = (b'\xff\xd8\x00\xff\xc0\x00\x11\x08\x4e\x20\x4e\x20\x03\x01\x22\x00\x02\x11\x01'
             b'\x03\x11\x01\xff\xd9')
HUGE_TGA = bytes([0, 0, 2] + [0] * 9) + struct.pack('<HHBB', 20000, 20000, 24, 0) + bytes(2000)
HUGE_PNM = b'P6\n60000 60000\n255\n' + bytes(64)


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


wx_png, wx_jpeg, wx_pnm, wx_tga = 15, 17, 23, 29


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
        'tga-in-text': archive([('text0.xml', richtext([(wx_tga, HUGE_TGA)])),
                                (xml_name, document('none'))]),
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
            'tga': richtext([(wx_tga, HUGE_TGA)]),
            'pnm': richtext([(wx_pnm, HUGE_PNM)]),
        }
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
        }
    else:
        sys.exit('unknown target ' + target)
    for name, data in seeds.items():
        with open(os.path.join(folder, 'seed-' + name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
