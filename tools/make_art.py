#!/usr/bin/env python3
"""Makes the installer's product art in product/art/.

  side.bmp          80 x 413, 8 bits per pixel, 256-colour palette: the wizard's
                    side picture (a mosaic of tiles over a slate-to-moss
                    gradient, the product's mark and name)
  setup.ico         one 32 x 32 image with alpha: the product's mark
  folder.bmp        16 x 14, 8 bits per pixel: a closed folder
  folder_open.bmp   16 x 14, 8 bits per pixel: an open, selected folder

The output is committed, so building needs neither this script nor its one
outside helper, ImageMagick's convert, which renders the product's name.
Run it again only to change the art:  tools/make_art.py [OUTPUT_DIR]
"""

import math
import os
import struct
import subprocess
import sys

CONVERT = "/usr/bin/convert"

SIDE_W, SIDE_H = 80, 413
NAME_BOTTOM = 326


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(lerp(x, y, t) for x, y in zip(c1, c2))


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- text masks

def text_mask(text, font, points, rotate=0):
    """Grey coverage (0..1) of a rendered text, as (width, height, rows)."""
    args = [CONVERT, "-background", "black", "-fill", "white", "-font", font,
            "-pointsize", str(points), "label:" + text]
    if rotate:
        args += ["-rotate", str(rotate)]
    args += ["-depth", "8", "pgm:-"]
    data = subprocess.run(args, check=True, capture_output=True).stdout
    # P5\n<w> <h>\n255\n<bytes>
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + w * h]
    return w, h, [[pixels[y * w + x] / 255.0 for x in range(w)] for y in range(h)]


def blend_mask(image, mask, left, top, colour, opacity=1.0):
    w, h, rows = mask
    for y in range(h):
        for x in range(w):
            a = rows[y][x] * opacity
            px, py = left + x, top + y
            if a > 0 and 0 <= px < len(image[0]) and 0 <= py < len(image):
                image[py][px] = mix(image[py][px], colour, a)


# ---------------------------------------------------------------- side picture

SLATE = hex_rgb("12263b")
TEAL = hex_rgb("1d4a52")
MOSS = hex_rgb("3b6a3c")
TILE_LIGHT = hex_rgb("8fbf7a")
TILE_COOL = hex_rgb("6fa6b0")
GOLD = hex_rgb("e3c46a")
CREAM = hex_rgb("f2ecd6")


def background(y):
    t = y / (SIDE_H - 1)
    if t < 0.55:
        return mix(SLATE, TEAL, t / 0.55)
    return mix(TEAL, MOSS, (t - 0.55) / 0.45)


def tile_noise(i, j):
    """A fixed pseudo-random value in [0, 1) for tile (i, j)."""
    n = (i * 73856093) ^ (j * 19349663) ^ 0x5BD1E995
    n = (n ^ (n >> 13)) * 1274126177 & 0xFFFFFFFF
    return (n & 0xFFFF) / 65536.0


def draw_mosaic(image):
    """Diamond tiles with dark grout, strongest at the top, fading by 60%."""
    size = 14.0  # diagonal of one diamond, in pixels
    for y in range(SIDE_H):
        fade = max(0.0, 1.0 - y / (SIDE_H * 0.62))
        if fade <= 0:
            continue
        fade = fade ** 1.6
        for x in range(SIDE_W):
            u = (x + y) / size
            v = (x - y) / size
            i, j = math.floor(u), math.floor(v)
            fu, fv = u - i, v - j
            edge = min(fu, 1 - fu, fv, 1 - fv) * size / math.sqrt(2)
            n = tile_noise(i, j)
            tile = mix(TILE_COOL, TILE_LIGHT, n)
            strength = (0.10 + 0.22 * n) * fade
            if edge < 0.9:  # grout
                image[y][x] = mix(image[y][x], hex_rgb("08141f"), 0.35 * fade)
            else:
                image[y][x] = mix(image[y][x], tile, strength)


def draw_mark(image, cx, cy, half, colours):
    """The product's mark: four square tesserae set as a diamond."""
    gap = max(1.0, half / 7.0)
    for y in range(int(cy - 2 * half - 2), int(cy + 2 * half + 3)):
        for x in range(int(cx - 2 * half - 2), int(cx + 2 * half + 3)):
            if not (0 <= x < len(image[0]) and 0 <= y < len(image)):
                continue
            # rotate by 45 degrees: tiles are axis-aligned squares in (u, v)
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            u = (dx + dy) / math.sqrt(2)
            v = (dx - dy) / math.sqrt(2)
            cover = 0.0
            for k, (su, sv) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
                lo_u = gap / 2 if su > 0 else -half
                hi_u = half if su > 0 else -gap / 2
                lo_v = gap / 2 if sv > 0 else -half
                hi_v = half if sv > 0 else -gap / 2
                # soft edge: one pixel of anti-aliasing
                a = min(u - lo_u, hi_u - u, v - lo_v, hi_v - v) + 0.5
                if a > 0:
                    cover = min(1.0, a)
                    image[y][x] = mix(image[y][x], colours[k], cover)
                    break


def side_picture():
    image = [[background(y) for _ in range(SIDE_W)] for y in range(SIDE_H)]
    draw_mosaic(image)

    # A soft light pool behind the mark.
    cx, cy = SIDE_W / 2, 62
    for y in range(SIDE_H):
        for x in range(SIDE_W):
            d = math.hypot(x - cx, (y - cy) * 0.9)
            glow = max(0.0, 1.0 - d / 46.0) ** 2 * 0.35
            if glow > 0:
                image[y][x] = mix(image[y][x], hex_rgb("a8d8c0"), glow)
    draw_mark(image, cx, cy, 17, (GOLD, TILE_LIGHT, TILE_COOL, CREAM))

    # The name, reading upwards, ends above the wizard's button strip, which
    # covers the picture from about row 340 down; the maker sits under the mark.
    name = text_mask("Tessarine", "Liberation-Sans-Bold", 34, rotate=-90)
    left = (SIDE_W - name[0]) // 2
    top = NAME_BOTTOM - name[1]
    blend_mask(image, name, left + 1, top + 1, hex_rgb("07121c"), 0.6)
    blend_mask(image, name, left, top, CREAM)
    maker = text_mask("BRIGHTMOSS", "Liberation-Sans-Bold", 10)
    blend_mask(image, maker, (SIDE_W - maker[0]) // 2, 100, hex_rgb("d9e6c8"), 0.9)

    # A thin rule where the picture meets the page.
    for y in range(SIDE_H):
        image[y][SIDE_W - 1] = mix(image[y][SIDE_W - 1], hex_rgb("0a1520"), 0.7)
        image[y][SIDE_W - 2] = mix(image[y][SIDE_W - 2], hex_rgb("cfe3d0"), 0.25)
    return image


# ---------------------------------------------------------------- quantising

def median_cut(pixels, count):
    boxes = [pixels]
    while len(boxes) < count:
        # split the box with the widest channel range (ties: the most pixels)
        best, best_key = None, None
        for index, box in enumerate(boxes):
            if len(box) < 2:
                continue
            ranges = [max(p[c] for p in box) - min(p[c] for p in box) for c in range(3)]
            key = (max(ranges), len(box))
            if best_key is None or key > best_key:
                best, best_key = index, key
        if best is None or best_key[0] == 0:
            break
        box = boxes.pop(best)
        ranges = [max(p[c] for p in box) - min(p[c] for p in box) for c in range(3)]
        channel = ranges.index(max(ranges))
        box.sort(key=lambda p: p[channel])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    palette = []
    for box in boxes:
        n = len(box)
        palette.append(tuple(int(round(sum(p[c] for p in box) / n)) for c in range(3)))
    return palette


def quantise(image, count=256):
    flat = [tuple(min(255, max(0, int(round(c)))) for c in p) for row in image for p in row]
    palette = median_cut(list(set(flat)) if len(set(flat)) <= count else flat, count)
    cache = {}

    def nearest(p):
        if p not in cache:
            cache[p] = min(range(len(palette)),
                           key=lambda i: sum((a - b) ** 2 for a, b in zip(p, palette[i])))
        return cache[p]

    indices = [[nearest(tuple(min(255, max(0, int(round(c)))) for c in p)) for p in row]
               for row in image]
    while len(palette) < 256:
        palette.append((0, 0, 0))
    return palette, indices


# ---------------------------------------------------------------- file formats

def bmp8(width, height, palette, indices):
    stride = (width + 3) & ~3
    pixels = bytearray()
    for row in reversed(indices):  # bottom-up
        pixels += bytes(row) + bytes(stride - width)
    header_size = 14 + 40 + 256 * 4
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835,
                       256, 0)
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    pal = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return file_header + info + pal + bytes(pixels)


def ico32(size, rgba):
    xor = bytearray()
    for row in reversed(rgba):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rgba):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0,
                       0, 0)
    image = info + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


# ---------------------------------------------------------------- icon

def icon_image():
    size = 32
    # Paint the mark on two backgrounds to recover coverage as alpha.
    black = [[(0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]
    white = [[(255.0, 255.0, 255.0) for _ in range(size)] for _ in range(size)]
    colours = (GOLD, hex_rgb("5f9a4c"), hex_rgb("3f7f8c"), hex_rgb("d8cfae"))
    draw_mark(black, 16, 16, 10.5, colours)
    draw_mark(white, 16, 16, 10.5, colours)
    rgba = []
    for y in range(size):
        row = []
        for x in range(size):
            kb, kw = black[y][x], white[y][x]
            alpha = 1.0 - (kw[0] - kb[0]) / 255.0
            if alpha <= 0.02:
                row.append((0, 0, 0, 0))
                continue
            colour = [min(255, int(round(c / alpha))) for c in kb]
            row.append((colour[0], colour[1], colour[2], int(round(alpha * 255))))
        rgba.append(row)
    return rgba


# ---------------------------------------------------------------- folders

FOLDER_CLOSED = [
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkkkk.",
    "kYYYYYYYYYYYYYYk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kddddddddddddddk",
    ".kkkkkkkkkkkkkk.",
    "................",
]

FOLDER_OPEN = [
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkkk..",
    "kyyyyyyyyyyyyyk.",
    "kyykkkkkkkkkkkkk",
    "kykYYYYYYYYYYYYk",
    "kykyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyyk..",
    "kddddddddddddk..",
    ".kkkkkkkkkkkk...",
    "................",
]


def folder_bitmap(rows, fill, light, dark):
    colours = {".": (255, 255, 255), "k": (74, 60, 22), "y": fill, "Y": light, "d": dark}
    palette = list(dict.fromkeys(colours.values()))
    indices = [[palette.index(colours[ch]) for ch in row] for row in rows]
    while len(palette) < 256:
        palette.append((0, 0, 0))
    return bmp8(16, 14, palette, indices)


# ---------------------------------------------------------------- main

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "product", "art")
    os.makedirs(out, exist_ok=True)
    palette, indices = quantise(side_picture())
    with open(os.path.join(out, "side.bmp"), "wb") as f:
        f.write(bmp8(SIDE_W, SIDE_H, palette, indices))
    with open(os.path.join(out, "setup.ico"), "wb") as f:
        f.write(ico32(32, icon_image()))
    with open(os.path.join(out, "folder.bmp"), "wb") as f:
        f.write(folder_bitmap(FOLDER_CLOSED, (236, 200, 92), (252, 228, 150), (196, 156, 52)))
    with open(os.path.join(out, "folder_open.bmp"), "wb") as f:
        f.write(folder_bitmap(FOLDER_OPEN, (246, 214, 112), (255, 240, 176), (206, 166, 60)))


if __name__ == "__main__":
    main()
