#!/usr/bin/env python3
"""Writes into FOLDER the projects and clipboard data a user might be sent whose pictures are
hostile or damaged, in every place a picture may sit: a title text holding a run-length BMP
whose moves run past the picture (as a project and as the program's clipboard data), a text
holding a picture of every form, PNGs with a hundred compressed text chunks of 8 MiB before
their pixels or after them, a PNG whose text chunk declares 256 MiB, a flat 16-bit RGBA PNG at
the pixel limit, a photo cut short, a BMP with far fewer pixel bytes than it declares,
pictures in forms designs do not show, a JPEG of 101 scans beside a good picture, and the
program's clipboard data of 53 000, 106 000 and 213 353 lines beside 1.49 MB of noise. For
`project_load_benchmark --open` (the ".slxprj" files) and `--paste` (the ".zip" ones).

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


def image(name):
    return ('<image><center x="50" y="50"/><size width="100" height="80"/>'
            '<attachment-bitmap name="%s"/></image>' % name)


TEXT = ('<text x="0" y="0" width="100" height="100"><attachment-richtextbuffer name="text0.xml"/>'
        '</text>')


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


if __name__ == '__main__':
    main()
