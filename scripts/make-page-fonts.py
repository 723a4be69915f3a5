#!/usr/bin/python3
"""Makes the page's dialog fonts: Liberation Sans regular and bold from Debian's
fonts-liberation2, cut down to the characters the dialogs show (ASCII, Latin-1 and the rest
of Windows-1252, which names in the scores file use), as woff2, with the licence beside.

The licence reserves the font's name for the unmodified font, so the cut-down copies carry a
name of their own. Their metrics are the unmodified font's: the dialogs come out at the same
sizes.

usage: /usr/bin/python3 scripts/make-page-fonts.py [OUT_DIR]   (default web/page/fonts)
needs: fonts-liberation2, python3-fonttools, python3-brotli
"""
import re
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = Path('/usr/share/fonts/truetype/liberation2')
COPYRIGHT = Path('/usr/share/doc/fonts-liberation2/copyright')
FAMILY = 'VELMORA Dialog Sans'
WINDOWS_1252_EXTRA = [0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178]
CHARACTERS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + WINDOWS_1252_EXTRA


def make(style, out):
    font = TTFont(SOURCE / f'LiberationSans-{style}.ttf')
    options = subset.Options()
    options.flavor = 'woff2'
    options.layout_features = ['kern', 'liga']
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    # Hints only matter to rasterisers that snap outlines; the page's text is not hinted.
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)
    for record in font['name'].names:
        if record.nameID in (1, 4, 6, 16):
            full = f'{FAMILY} {style}' if record.nameID == 4 else FAMILY
            record.string = full.replace(' ', '') + f'-{style}' if record.nameID == 6 else full
        elif record.nameID == 3:
            record.string = f'{FAMILY} {style}'
    font.flavor = 'woff2'
    font.save(out / f'dialog-{style.lower()}.woff2')


def licence(out):
    text = COPYRIGHT.read_text()
    # The font files' stanza: copyright lines and the licence, up to the next stanza.
    block = re.search(r'^Files: \*\n(.*?)(?=^Files: )', text, re.S | re.M).group(1)
    lines = []
    for line in block.splitlines():
        line = line[1:] if line.startswith(' ') else line
        lines.append('' if line == '.' else line)
    head = (f'{FAMILY} (dialog-regular.woff2, dialog-bold.woff2) is Liberation Sans cut\n'
            'down to the characters the page shows and renamed, as the licence asks of a\n'
            'modified version.\n\n')
    (out / 'LICENSE').write_text(head + '\n'.join(lines).strip() + '\n')


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else 'web/page/fonts')
    out.mkdir(parents=True, exist_ok=True)
    for style in ('Regular', 'Bold'):
        make(style, out)
    licence(out)


if __name__ == '__main__':
    main()
