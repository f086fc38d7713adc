#!/usr/bin/env python3
"""Generates machine/font_glyphs.inc: the 256 glyphs of the character font.

Two sets of 256 glyphs x 8 rows (top row first, most significant bit leftmost):
  - the 6-pixel set, drawn for 6x8 cells (only the six leftmost bits are ever shown), used by
    text in the display processor's modes;
  - the 8-pixel set, the same glyphs in an 8x8 cell, for the CGA-style text modes.

Letters, digits, signs, accented letters, Greek and most symbols come from the public-domain
misc-fixed 5x8 font of the X fonts (Debian package xfonts-base, "Public domain font. Share and
enjoy."), looked up by the Unicode picture of each code of the PC character set. The line and
block pictures (0xB0-0xDF) are drawn here so that they join across cells, and what the source
font lacks is drawn here by hand.

Usage: scripts/make_font.py [path/to/5x8.pcf.gz] > machine/font_glyphs.inc
       scripts/make_font.py --png sheet.png   (a picture of both sets, 16 x 16 glyphs)
"""
import gzip
import struct
import sys
import zlib

SOURCE = "/usr/share/fonts/X11/misc/5x8.pcf.gz"

# The Unicode picture of each code (0 and 255 are blanks).
PICTURES = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
] + list(range(0x20, 0x7F)) + [0x2302] + [
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
]
assert len(PICTURES) == 256

# Line pictures as arms (left, right, up, down): 0 none, 1 single, 2 double.
BOX = {
    0xB3: (0, 0, 1, 1), 0xB4: (1, 0, 1, 1), 0xB5: (2, 0, 1, 1), 0xB6: (1, 0, 2, 2),
    0xB7: (1, 0, 0, 2), 0xB8: (2, 0, 0, 1), 0xB9: (2, 0, 2, 2), 0xBA: (0, 0, 2, 2),
    0xBB: (2, 0, 0, 2), 0xBC: (2, 0, 2, 0), 0xBD: (1, 0, 2, 0), 0xBE: (2, 0, 1, 0),
    0xBF: (1, 0, 0, 1), 0xC0: (0, 1, 1, 0), 0xC1: (1, 1, 1, 0), 0xC2: (1, 1, 0, 1),
    0xC3: (0, 1, 1, 1), 0xC4: (1, 1, 0, 0), 0xC5: (1, 1, 1, 1), 0xC6: (0, 2, 1, 1),
    0xC7: (0, 1, 2, 2), 0xC8: (0, 2, 2, 0), 0xC9: (0, 2, 0, 2), 0xCA: (2, 2, 2, 0),
    0xCB: (2, 2, 0, 2), 0xCC: (0, 2, 2, 2), 0xCD: (2, 2, 0, 0), 0xCE: (2, 2, 2, 2),
    0xCF: (2, 2, 1, 0), 0xD0: (1, 1, 2, 0), 0xD1: (2, 2, 0, 1), 0xD2: (1, 1, 0, 2),
    0xD3: (0, 1, 2, 0), 0xD4: (0, 2, 1, 0), 0xD5: (0, 2, 0, 1), 0xD6: (0, 1, 0, 2),
    0xD7: (1, 1, 2, 2), 0xD8: (2, 2, 1, 1), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}

# Block and shade pictures, drawn to fill the cell.
BLOCKS = (0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF)

# Hand-drawn pictures for what the source font lacks: 8 rows of 5 columns ('#' set).
HAND = {
    0x263A: [" ### ", "#   #", "## ##", "#   #", "## ##", "# # #", " ### ", "     "],
    0x263B: [" ### ", "#####", "# # #", "#####", "# # #", "## ##", " ### ", "     "],
    0x2665: ["     ", "## ##", "#####", "#####", " ### ", "  #  ", "     ", "     "],
    0x2666: ["  #  ", " ### ", "#####", "#####", " ### ", "  #  ", "     ", "     "],
    0x2663: ["  #  ", " ### ", "# # #", "#####", "# # #", "  #  ", " ### ", "     "],
    0x2660: ["  #  ", " ### ", "#####", "#####", " ### ", "  #  ", " ### ", "     "],
    0x2022: ["     ", "     ", " ### ", " ### ", " ### ", "     ", "     ", "     "],
    0x25D8: ["#####", "#####", "#   #", "#   #", "#   #", "#####", "#####", "#####"],
    0x25CB: ["     ", " ### ", "#   #", "#   #", "#   #", " ### ", "     ", "     "],
    0x25D9: ["#####", "#   #", " ### ", " # # ", " ### ", "#   #", "#####", "#####"],
    0x2642: ["  ###", "   ##", "  # #", " ##  ", "#  # ", "#  # ", " ##  ", "     "],
    0x2640: [" ### ", "#   #", "#   #", " ### ", "  #  ", "#####", "  #  ", "     "],
    0x266A: ["  ## ", "  # #", "  #  ", "  #  ", "###  ", "###  ", "     ", "     "],
    0x266B: [" ####", " #  #", " #  #", " #  #", "## ##", "## ##", "     ", "     "],
    0x263C: ["  #  ", "# # #", " ### ", "## ##", " ### ", "# # #", "  #  ", "     "],
    0x25BA: ["#    ", "##   ", "###  ", "#### ", "###  ", "##   ", "#    ", "     "],
    0x25C4: ["    #", "   ##", "  ###", " ####", "  ###", "   ##", "    #", "     "],
    0x2195: ["  #  ", " ### ", "# # #", "  #  ", "# # #", " ### ", "  #  ", "     "],
    0x203C: [" # # ", " # # ", " # # ", " # # ", "     ", " # # ", "     ", "     "],
    0x25AC: ["     ", "     ", "     ", "     ", "#####", "#####", "     ", "     "],
    0x21A8: ["  #  ", " ### ", "# # #", "  #  ", "# # #", " ### ", "  #  ", "#####"],
    0x2191: ["  #  ", " ### ", "# # #", "  #  ", "  #  ", "  #  ", "  #  ", "     "],
    0x2193: ["  #  ", "  #  ", "  #  ", "  #  ", "# # #", " ### ", "  #  ", "     "],
    0x2192: ["     ", "  #  ", "   # ", "#####", "   # ", "  #  ", "     ", "     "],
    0x2190: ["     ", "  #  ", " #   ", "#####", " #   ", "  #  ", "     ", "     "],
    0x221F: ["     ", "     ", "#    ", "#    ", "#    ", "#####", "     ", "     "],
    0x2194: ["     ", " # # ", "#   #", "#####", "#   #", " # # ", "     ", "     "],
    0x25B2: ["     ", "  #  ", "  #  ", " ### ", " ### ", "#####", "#####", "     "],
    0x25BC: ["     ", "#####", "#####", " ### ", " ### ", "  #  ", "  #  ", "     "],
    0x2302: ["     ", "  #  ", " # # ", "#   #", "#   #", "#   #", "#####", "     "],
    0x20A7: ["###  ", "#  # ", "###  ", "#  # ", "# ###", "#  # ", "#  ##", "     "],
    0x2310: ["     ", "     ", "     ", "#####", "#    ", "#    ", "     ", "     "],
    0x2320: ["   # ", "  # #", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    0x2321: ["  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "# #  ", " #   ", "     "],
    0x207F: ["     ", "###  ", "#  # ", "#  # ", "#  # ", "     ", "     ", "     "],
    0x2219: ["     ", "     ", "     ", "  #  ", "     ", "     ", "     ", "     "],
    0x25A0: ["     ", "     ", "#### ", "#### ", "#### ", "#### ", "     ", "     "],
    0x03B1: ["     ", "     ", " ## #", "#  # ", "#  # ", " ## #", "     ", "     "],
    0x2229: ["     ", " ### ", "#   #", "#   #", "#   #", "#   #", "     ", "     "],
    0x2261: ["     ", "#####", "     ", "#####", "     ", "#####", "     ", "     "],
    0x221E: ["     ", "     ", " # # ", "# # #", " # # ", "     ", "     ", "     "],
}


# ---- PCF reading ----

PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS = 1 << 2, 1 << 3, 1 << 5


class Pcf:
    """The glyphs of a PCF font by code point: (width, ascent, descent, rows of bits)."""

    def __init__(self, data):
        if data[:4] != b"\x01fcp":
            raise ValueError("not a PCF font")
        (count,) = struct.unpack_from("<i", data, 4)
        self.tables = {}
        for i in range(count):
            t, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self.tables[t] = (fmt, offset)
        self.data = data
        self.metrics = self._metrics()
        self.bitmaps = self._bitmaps()
        self.encoding = self._encodings()

    def _table(self, kind):
        fmt, offset = self.tables[kind]
        (fmt2,) = struct.unpack_from("<i", self.data, offset)
        big = fmt2 & (1 << 2)
        return fmt2, offset + 4, ">" if big else "<"

    def _metrics(self):
        fmt, at, e = self._table(PCF_METRICS)
        out = []
        if fmt & 0x100:  # compressed: bytes offset by 0x80
            (n,) = struct.unpack_from(e + "h", self.data, at)
            at += 2
            for i in range(n):
                lb, rb, w, asc, desc = (b - 0x80 for b in self.data[at + 5 * i: at + 5 * i + 5])
                out.append((lb, rb, w, asc, desc))
        else:
            (n,) = struct.unpack_from(e + "i", self.data, at)
            at += 4
            for i in range(n):
                lb, rb, w, asc, desc, _ = struct.unpack_from(e + "hhhhhH", self.data, at + 12 * i)
                out.append((lb, rb, w, asc, desc))
        return out

    def _bitmaps(self):
        fmt, at, e = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(e + "i", self.data, at)
        offsets = struct.unpack_from(e + "%di" % n, self.data, at + 4)
        sizes = struct.unpack_from(e + "4i", self.data, at + 4 + 4 * n)
        base = at + 4 + 4 * n + 16
        pad = 1 << (fmt & 3)
        msbit = fmt & (1 << 3)
        glyphs = []
        for i in range(n):
            lb, rb, w, asc, desc = self.metrics[i]
            width, height = rb - lb, asc + desc
            stride = ((width + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(height):
                row_bytes = self.data[base + offsets[i] + r * stride: base + offsets[i] + (r + 1) * stride]
                bits = 0
                for c in range(width):
                    byte = row_bytes[c // 8]
                    bit = (byte >> (7 - c % 8)) & 1 if msbit else (byte >> (c % 8)) & 1
                    if bit:
                        bits |= 1 << (width - 1 - c)
                rows.append(bits)
            glyphs.append((lb, width, asc, rows))
        del sizes
        return glyphs

    def _encodings(self):
        fmt, at, e = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, _default = struct.unpack_from(e + "5h", self.data, at)
        n = (max2 - min2 + 1) * (max1 - min1 + 1)
        idx = struct.unpack_from(e + "%dH" % n, self.data, at + 10)
        enc = {}
        for b1 in range(min1, max1 + 1):
            for b2 in range(min2, max2 + 1):
                g = idx[(b1 - min1) * (max2 - min2 + 1) + (b2 - min2)]
                if g != 0xFFFF:
                    enc[b1 << 8 | b2] = g
        return enc

    def glyph_rows(self, code, font_ascent):
        """The glyph as 8 rows of 5 bits (bit 4 leftmost), or None when the font lacks it."""
        g = self.encoding.get(code)
        if g is None:
            return None
        lb, width, asc, rows = self.bitmaps[g]
        out = [0] * 8
        for r, bits in enumerate(rows):
            y = font_ascent - asc + r
            x = lb
            if 0 <= y < 8:
                shift = 5 - x - width
                out[y] |= (bits << shift) if shift >= 0 else (bits >> -shift)
        return [v & 0x1F for v in out]


# ---- drawing ----

def from_picture(lines):
    return [sum(1 << (4 - i) for i, ch in enumerate(line) if ch == "#") for line in lines]


def box(arms, width):
    """A line picture in a cell of `width` pixels; returns 8 rows of `width` bits."""
    left, right, up, down = arms
    v, h = (2, 3) if width == 6 else (3, 3)
    hd, vd = 2 in (left, right), 2 in (up, down)
    on = set()

    def hline(y, x0, x1):
        on.update((x, y) for x in range(x0, x1 + 1))

    def vline(x, y0, y1):
        on.update((x, y) for y in range(y0, y1 + 1))

    # Double arms: two rails, reaching the far rail of a double crossing arm.
    if left == 2:
        for y in (h - 1, h + 1):
            hline(y, 0, v + 1 if vd else v)
    if right == 2:
        for y in (h - 1, h + 1):
            hline(y, v - 1 if vd else v, width - 1)
    if up == 2:
        for x in (v - 1, v + 1):
            vline(x, 0, h + 1 if hd else h)
    if down == 2:
        for x in (v - 1, v + 1):
            vline(x, h - 1 if hd else h, 7)
    # Where doubles meet, the channel between the rails of each double arm stays open.
    if hd and vd:
        for arm, cells in ((left, [(x, h) for x in range(0, v + 1)]),
                           (right, [(x, h) for x in range(v, width)]),
                           (up, [(v, y) for y in range(0, h + 1)]),
                           (down, [(v, y) for y in range(h, 8)])):
            if arm == 2:
                on.difference_update(cells)
    # Single arms: to the centre; against a double they stop at its near rail where it runs
    # on, and reach its far rail where it turns.
    v_through, h_through = up == 2 and down == 2, left == 2 and right == 2
    if left == 1:
        hline(h, 0, (v - 1 if v_through else v + 1) if vd else v)
    if right == 1:
        hline(h, (v + 1 if v_through else v - 1) if vd else v, width - 1)
    if up == 1:
        vline(v, 0, (h - 1 if h_through else h + 1) if hd else h)
    if down == 1:
        vline(v, (h + 1 if h_through else h - 1) if hd else h, 7)
    return [sum(1 << (width - 1 - x) for x in range(width) if (x, y) in on) for y in range(8)]


def block(code, width):
    half = width // 2
    full = (1 << width) - 1
    rows = []
    for y in range(8):
        if code == 0xDB:
            bits = full
        elif code == 0xDC:
            bits = full if y >= 4 else 0
        elif code == 0xDF:
            bits = full if y < 4 else 0
        elif code == 0xDD:
            bits = full & ~((1 << (width - half)) - 1)
        elif code == 0xDE:
            bits = (1 << (width - half)) - 1
        else:  # shades: light, medium, dark
            dots = [(x, y) for x in range(width)]
            if code == 0xB0:
                pick = [(x + 2 * (y % 2)) % 4 == 0 and y % 2 == 0 or
                        (x + 2) % 4 == 0 and y % 2 == 1 for x, _ in dots]
            elif code == 0xB1:
                pick = [(x + y) % 2 == 0 for x, _ in dots]
            else:
                pick = [not ((x + 2 * (y % 2)) % 4 == 0 and y % 2 == 0 or
                             (x + 2) % 4 == 0 and y % 2 == 1) for x, _ in dots]
            bits = sum(1 << (width - 1 - x) for x, p in zip(range(width), pick) if p)
        rows.append(bits)
    return rows


def glyphs(font):
    ascent = 7  # 5x8: seven rows above the baseline, one below
    six, eight, missing = [], [], []
    for code, u in enumerate(PICTURES):
        if code in BOX:  # the 6-pixel rows move to the byte's six high bits
            r6, r8 = [b << 2 for b in box(BOX[code], 6)], box(BOX[code], 8)
        elif code in BLOCKS:
            r6, r8 = [b << 2 for b in block(code, 6)], block(code, 8)
        else:
            if u in (0x0000, 0x00A0):
                rows = [0] * 8
            elif u in HAND:
                rows = from_picture(HAND[u])
            else:
                rows = font.glyph_rows(u, ascent)
                if rows is None:
                    missing.append((code, u))
                    rows = [0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0]
            r6 = [(r << 3) & 0xFF for r in rows]  # columns 0-4 of the six; column 5 is the gap
            r8 = [(r << 2) & 0xFF for r in rows]  # centred in eight: columns 1-5
        six.append(r6)
        eight.append(r8)
    return six, eight, missing


def emit(six, eight):
    out = ["// Generated by scripts/make_font.py from the misc-fixed 5x8 font of the X fonts",
           "// (Debian package xfonts-base; its licence: \"Public domain font.  Share and enjoy.\")",
           "// and the pictures drawn in that script. Do not edit: run the script again.",
           "// Each glyph is 8 rows, top first, most significant bit leftmost."]
    for name, table in (("kGlyphs6", six), ("kGlyphs8", eight)):
        out.append("inline constexpr uint8_t %s[256 * 8] = {" % name)
        for code, rows in enumerate(table):
            out.append("    %s,  // %02X" % (", ".join("0x%02X" % b for b in rows), code))
        out.append("};")
    return "\n".join(out) + "\n"


def write_png(path, px):
    """A grey picture as PNG (for looking at the glyphs; the programs use libpng)."""
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + bytes(row) for row in px)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def sheet(six, eight, path):
    """Both sets as a picture: 16 x 16 glyphs each, 3x scaled, side by side."""
    scale, cw = 3, 10
    w, h = 2 * 16 * cw * scale + 20, 16 * 10 * scale
    px = [[255] * w for _ in range(h)]
    for s, (table, width) in enumerate(((six, 6), (eight, 8))):
        for code, rows in enumerate(table):
            gx = s * (16 * cw * scale + 20) + (code % 16) * cw * scale
            gy = (code // 16) * 10 * scale
            for y, bits in enumerate(rows):
                for x in range(width):
                    if bits & (0x80 >> x):
                        for dy in range(scale):
                            for dx in range(scale):
                                px[gy + y * scale + dy][gx + x * scale + dx] = 0
    write_png(path, px)


def main(argv):
    png = None
    if len(argv) > 1 and argv[1] == "--png":
        png = argv[2]
        argv = argv[:1] + argv[3:]
    path = argv[1] if len(argv) > 1 else SOURCE
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    six, eight, missing = glyphs(Pcf(data))
    for code, u in missing:
        print("make_font: no picture for %02X (U+%04X)" % (code, u), file=sys.stderr)
    if png:
        sheet(six, eight, png)
    else:
        sys.stdout.write(emit(six, eight))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
