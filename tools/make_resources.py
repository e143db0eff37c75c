#!/usr/bin/python3
"""Builds the editor's compiled-in resources from the published Book and Light faces.

    /usr/bin/python3 tools/make_resources.py FONT_DIR

FONT_DIR holds Jost-400-Book.ttf, Jost-300-Light.ttf and OFL.txt. Writes into
resources/: book.ttf and light.ttf(text subsets), small.ttf, medium.ttf and
large.ttf(digit cuts for the value read-outs), OFL.txt and bgFull.svg, whose
lettering is drawn from the Book outlines so the image needs no font.
Needs Debian's python3-fonttools. The output depends only on the input faces.
"""

import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.misc.transform import Transform
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

RESOURCES = Path(__file__).resolve().parent.parent / "resources"

NULL_AND_CR = [0x00, 0x0D]

# Latin Extended-A letters left out of the text faces: rare forms no caption,
# unit or typed value of the plug-in uses.
EXTENDED_A_LEFT_OUT = {0x0114, 0x0115, 0x0128, 0x0129, 0x012C, 0x012D, 0x0132, 0x0133, 0x0138,
                       0x013F, 0x0140, 0x0149, 0x014E, 0x014F, 0x0166, 0x0167, 0x016C, 0x016D}


def text_characters():
    chars = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
    chars += [c for c in range(0x100, 0x17F) if c not in EXTENDED_A_LEFT_OUT]
    chars += [0x2010, 0x2012, 0x2013, 0x2014]                          # dashes
    chars += [0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E]          # quotes
    chars += [0x2020, 0x2021, 0x2026, 0x2030]                          # daggers, ellipsis, per mille
    chars += [0x2070] + list(range(0x2074, 0x207A)) + list(range(0x2080, 0x208A))
    chars += list(range(0x2150, 0x215F))                             # vulgar fractions
    chars += [0x20AC, 0x2122, 0x03C0, 0x2212]                          # euro, trade mark, pi, minus
    chars += list(range(0xFF10, 0xFF1A))                             # full-width digits
    return NULL_AND_CR + chars


DIGIT_CHARACTERS = NULL_AND_CR + [ord(c) for c in " %-./0123456789abdhkmrsz"]

# (file, style, average advance width of 1024 units): the smallest size is set widest.
DIGIT_CUTS = [("small.ttf", "Gui-Small", 410),
              ("medium.ttf", "Gui-Medium", 402),
              ("large.ttf", "Gui-Large", 388)]


def make_subset(source, characters, hinting):
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline=True
    options.hinting = hinting
    options.recalc_timestamp=False
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes = characters)
    subsetter.subset(font)
    return font


def save(font, name):
    font.save(RESOURCES / name)
    count = len(font.getBestCmap())
    print(f"{name}: {count} characters, {(RESOURCES / name).stat().st_size} bytes")


def condense(font, factor):
    """Narrows every glyph and advance horizontally by factor."""
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x = round(component.x * factor)
        elif glyph.numberOfContours > 0:
            glyph.coordinates.scale((factor, 1))
            glyph.coordinates.toInt()
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (round(advance * factor), getattr(glyph, "xMin", 0))


def average_advance(font, factor):
    advances = [round(a * factor) for a, _ in font["hmtx"].metrics.values() if a > 0]
    return round(sum(advances) / len(advances))


def set_names(font, style):
    family = "Jost*"
    full = f"{family} {style}"
    names = {1: full, 2: "Regular", 3: f"3.7;{style}", 4: full,
             6: f"Jost-{style.replace('-', '')}", 16: family, 17: style}
    table = font["name"]
    for name_id, text in names.items():
        table.removeNames(nameID=name_id)
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def make_digit_cut(book, file_name, style, target_average):
    font = make_subset(book, DIGIT_CHARACTERS, hinting=False)
    for table in ("GSUB", "GPOS", "GDEF", "DSIG"):
        if table in font:
            del font[table]
    scale_upem(font, 1024)
    factor = next(f / 10000 for f in range(10000, 5000, -1)
                   if average_advance(font, f / 10000) == target_average)
    condense(font, factor)
    os2 = font["OS/2"]
    os2.recalcAvgCharWidth(font)
    assert os2.xAvgCharWidth == target_average
    hhea = font["hhea"]
    hhea.ascent, hhea.descent, hhea.lineGap = 1055, -358, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = 1055, -358, 0
    os2.usWinAscent, os2.usWinDescent = 1055, 358
    set_names(font, style)
    save(font, file_name)


class Lettering:
    """Turns words into SVG path data from the Book outlines."""

    def __init__(self, font):
        self.font = font
        self.glyphs = font.getGlyphSet()
        self.cmap = font.getBestCmap()
        self.units = font["head"].unitsPerEm

    def ink_width(self, text, size, tracking):
        return self._layout(text, size, tracking, 0, 0)[1]

    def path(self, text, size, centre_x, baseline, tracking=0.0):
        """Path data of text at size pixels, its ink centred on centre_x."""
        _, width, left = self._layout(text, size, tracking, 0, 0)
        pen = SVGPathPen(self.glyphs, ntos=lambda v: f"{v:.2f}".rstrip("0").rstrip("."))
        self._layout(text, size, tracking, centre_x - width / 2 - left, baseline, pen)
        return pen.getCommands()

    def _layout(self, text, size, tracking, x, baseline, pen=None):
        scale = size / self.units
        bounds = BoundsPen(self.glyphs)
        advance=0.0
        for ch in text:
            name = self.cmap[ord(ch)]
            place = Transform(scale, 0, 0, -scale, x + advance, baseline)
            self.glyphs[name].draw(TransformPen(bounds, place))
            if pen is not None:
                self.glyphs[name].draw(TransformPen(pen, place))
            advance += self.font["hmtx"][name][0] * scale + tracking
        left, _, right, _ = bounds.bounds
        return advance, right - left, left - x


STYLE = (".cls-1{clip-path:url(#clip-path);}"
         ".cls-2{fill:#3b032d;}"
         ".cls-3{fill:none;stroke:#fff;stroke-opacity:0.37;}"
         ".cls-4{fill:#d40067;}"
         ".cls-5{fill:#3b032d;fill-opacity:0.57;}"
         ".cls-6{fill:#cbbfca;}"
         ".cls-7{fill:#e8e9eb;}")

CAPTION_SIZE = 14.0
SLIDER_CAPTION_SIZE = 12.0
TITLE_SIZE = 13.0
TITLE_WIDTH = 53.0

# (word, ink centre x, baseline y) under each knob.
KNOB_CAPTIONS = [("mix", 210.0, 165.0),
                 ("frequency", 122.0, 250.0),
                 ("drive", 271.5, 251.0),
                 ("tone", 318.5, 251.0),
                 ("position", 205.0, 317.0)]

SLIDER_CAPTIONS = [("in", 37.5, 310.0), ("out", 382.5, 310.0)]


def corner_dots():
    """Ten dots falling in four columns, like a low shelf."""
    dots = []
    for column in range(4):
        for row in range(4 - column):
            dots.append((24.1 + column * 9.2667, 28.9 - row * 4.2667))
    return "".join(f'<circle class="cls-4" cx="{x:.2f}" cy="{y:.2f}" r="2.1"/>' for x, y in dots)


def make_background(book_path):
    letters = Lettering(TTFont(book_path))
    natural = letters.ink_width("gravelin", TITLE_SIZE, 0.0)
    tracking = (TITLE_WIDTH - natural) / (len("gravelin") - 1)

    def word(text, size, x, y, cls, spacing=0.0):
        return f'<path class="{cls}" d="{letters.path(text, size, x, y, spacing)}"/>'

    layers = [
        '<rect class="cls-7" width="420" height="436"/>',
        '<rect class="cls-2" x="34" y="67" width="7" height="225" rx="3.5"/>',
        '<rect class="cls-2" x="379" y="68" width="7" height="225" rx="3.5"/>',
        '<line class="cls-3" x1="34.5" y1="179.5" x2="40.5" y2="179.5"/>',
        '<line class="cls-3" x1="379.5" y1="180.5" x2="385.5" y2="180.5"/>',
        '<line class="cls-3" x1="55" y1="60.5" x2="56" y2="60.5"/>',
        corner_dots(),
        '<rect y="372" width="420" height="64"/>',
    ]
    layers += [word(t, SLIDER_CAPTION_SIZE, x, y, "cls-5") for t, x, y in SLIDER_CAPTIONS]
    layers.append('<rect class="cls-6" y="329" width="420" height="43"/>')
    layers.append(word("gravelin", TITLE_SIZE, 211.5, 31.0, "cls-2", tracking))
    layers += [word(t, CAPTION_SIZE, x, y, "cls-2") for t, x, y in KNOB_CAPTIONS]

    svg = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<svg xmlns="http://www.w3.org/2000/svg" width="420" height="436" viewBox="0 0 420 436">\n'
           f'<defs><clipPath id="clip-path"><rect width="420" height="436"/></clipPath><style>{STYLE}</style></defs>\n'
           '<g class="cls-1">\n' + "\n".join(layers) + "\n</g>\n</svg>\n")
    (RESOURCES / "bgFull.svg").write_text(svg)
    print(f"bgFull.svg: {len(svg.encode())} bytes")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fonts = Path(sys.argv[1])
    book = fonts / "Jost-400-Book.ttf"
    save(make_subset(book, text_characters(), hinting=True), "book.ttf")
    save(make_subset(fonts / "Jost-300-Light.ttf", text_characters(), hinting=True), "light.ttf")
    for file_name, style, average in DIGIT_CUTS:
        make_digit_cut(book, file_name, style, average)
    shutil.copyfile(fonts / "OFL.txt", RESOURCES / "OFL.txt")
    make_background(book)


if __name__ == "__main__":
    main()
