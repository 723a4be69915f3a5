#!/usr/bin/python3
"""Makes the page's fonts: Liberation Sans regular and bold from Debian's fonts-liberation2,
cut down to the characters the dialogs show (ASCII, Latin-1 and the rest of Windows-1252,
which names in the scores file use), and DejaVu Sans from fonts-dejavu-core, the desktop
program's own font where no desktop sets another, cut down to ASCII for the statistics
box's counts; as woff2, with the licences beside.

Both licences reserve the font's name for the unmodified font, so the cut-down copies carry
names of their own. Their outlines and metrics are the unmodified font's: the text comes
out as the whole font draws it.

usage: /usr/bin/python3 scripts/make-page-fonts.py [OUT_DIR]   (default web/page/fonts)
needs: fonts-liberation2, fonts-dejavu-core, python3-fonttools, python3-brotli
"""
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = Path('/usr/share/fonts/truetype/liberation2')
COPYRIGHT = Path('/usr/share/doc/fonts-liberation2/copyright')
FAMILY = 'VELMORA Dialog Sans'
STATISTICS_SOURCE = Path('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
STATISTICS_COPYRIGHT = Path('/usr/share/doc/fonts-dejavu-core/copyright')
STATISTICS_FAMILY = 'VELMORA Statistics Sans'
# The box writes ": ", a sign and digits, but a rasteriser that fits outlines to the pixel
# grid by itself (FreeType's, in both browsers) measures the face by its Latin letters
# first: without them the digits come out a shade different from the whole font's.
STATISTICS_CHARACTERS = list(range(0x20, 0x7F))
WINDOWS_1252_EXTRA = [0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178]
CHARACTERS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + WINDOWS_1252_EXTRA


def cut(source, characters, family, style, hinting, out):
    font = TTFont(source)
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = ['kern', 'liga']
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    options.hinting = hinting
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    subsetter.subset(font)
    for record in font['name'].names:
        if record.nameID in (1, 4, 6, 16):
            full = f'{family} {style}' if record.nameID == 4 else family
            record.string = full.replace(' ', '') + f'-{style}' if record.nameID == 6 else full
        elif record.nameID == 3:
            record.string = f'{family} {style}'
    font.flavor = 'woff2'
    font.save(out)


# Hints only matter to rasterisers that run a font's own instructions; the page's text is
# not drawn so.
def make(style, out):
    cut(SOURCE / f'LiberationSans-{style}.ttf', CHARACTERS, FAMILY, style, False,
        out / f'dialog-{style.lower()}.woff2')


def make_statistics(out):
    cut(STATISTICS_SOURCE, STATISTICS_CHARACTERS, STATISTICS_FAMILY, 'Regular', False,
        out / 'statistics.woff2')


def stanza(copyright_file):
    """The font files' stanza of a Debian copyright file: copyright lines and licence."""
    text = copyright_file.read_text()
    block = re.search(r'^Files: \*\n(.*?)(?=^Files: |\Z)', text, re.S | re.M).group(1)
    lines = []
    for line in block.splitlines():
        line = line[1:] if line.startswith(' ') else line
        lines.append('' if line == '.' else line)
    return '\n'.join(lines).strip() + '\n'


def licence(out):
    head = (f'{FAMILY} (dialog-regular.woff2, dialog-bold.woff2) is Liberation Sans cut\n'
            'down to the characters the page shows and renamed, as the licence asks of a\n'
            'modified version.\n\n')
    statistics = (f'\n\n{STATISTICS_FAMILY} (statistics.woff2) is DejaVu Sans cut down to the\n'
                  'ASCII characters and renamed, as the licence asks of a\n'
                  'modified version.\n\n')
    (out / 'LICENSE').write_text(head + stanza(COPYRIGHT) + statistics +
                                 stanza(STATISTICS_COPYRIGHT))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else 'web/page/fonts')
    out.mkdir(parents=True, exist_ok=True)
    for style in ('Regular', 'Bold'):
        make(style, out)
    make_statistics(out)
    licence(out)


if __name__ == '__main__':
    main()
