#!/usr/bin/python3
"""Draws the brand logos (GIF) and the two 105 x 105 pictures of every product (8-bit bitmaps) that the
personalisation is built from. Run it again after changing a brand or a product; the pictures are committed."""
import configparser
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 105
SCALE = 4  # drawn large, then reduced, for clean edges

# Brand: (word mark, emblem, main colour, accent colour), colours as RGB.
BRANDS = {
    "Tavrosyn": ("TAVROSYN", "chevrons", (18, 52, 98), (230, 120, 30)),
    "KESTROVAN": ("KESTROVAN", "wing", (0, 96, 88), (250, 190, 40)),
    "GQZ": ("GQZ", "ring", (120, 20, 40), (40, 40, 40)),
    "DARVEK": ("DARVEK", "diamond", (40, 40, 48), (200, 30, 30)),
}

# Product family by name prefix; the first match counts.
FAMILIES = [
    ("Compact-Flash", "card"),
    ("ZQG", "opacimeter"),
    ("vuxlEMA", "handheld"),
    ("Pektrun", "handheld"),
    ("JX", "handheld"),
    ("ZWJ", "handheld"),
    ("OZ", "module"),
    ("VAMK", "module"),
    ("V-ZEY", "module"),
    ("YQ", "module"),
    ("", "analyser"),
]


def font(size):
    return ImageFont.truetype(FONT, size)


def family(name):
    return next(kind for prefix, kind in FAMILIES if name.startswith(prefix))


def shade(rgb, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in rgb)


def finish(big, colours):
    small = big.resize((big.width // SCALE, big.height // SCALE), Image.LANCZOS)
    return small.convert("P", palette=Image.ADAPTIVE, colors=colours)


def draw_logo(word, emblem, main, accent):
    w, h = 240 * SCALE, 72 * SCALE
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    s = SCALE
    cx, cy, r = 36 * s, 36 * s, 26 * s
    if emblem == "chevrons":
        for i in range(3):
            x = cx - 22 * s + i * 14 * s
            d.polygon([(x, cy - 20 * s), (x + 14 * s, cy), (x, cy + 20 * s), (x + 7 * s, cy + 20 * s),
                       (x + 21 * s, cy), (x + 7 * s, cy - 20 * s)], fill=main if i < 2 else accent)
    elif emblem == "wing":
        d.pieslice([cx - r, cy - r, cx + r, cy + r], 180, 360, fill=main)
        d.polygon([(cx - r, cy), (cx + r, cy), (cx, cy + r)], fill=accent)
    elif emblem == "ring":
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=main)
        d.ellipse([cx - r // 2, cy - r // 2, cx + r // 2, cy + r // 2], fill=(255, 255, 255))
        d.rectangle([cx, cy - 4 * s, cx + r, cy + 4 * s], fill=accent)
    else:
        d.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=main)
        d.polygon([(cx, cy - r // 2), (cx + r // 2, cy), (cx, cy + r // 2), (cx - r // 2, cy)], fill=accent)
    f = font(30 * s if len(word) <= 6 else 24 * s)
    box = d.textbbox((0, 0), word, font=f)
    d.text((76 * s, cy - (box[3] + box[1]) // 2), word, font=f, fill=main)
    d.rectangle([76 * s, 58 * s, 76 * s + box[2], 60 * s], fill=accent)
    return finish(img, 16)


def draw_product(name, slot):
    s = SCALE
    kind = family(name)
    seed = sum(name.encode())
    body = [(70, 90, 120), (60, 110, 90), (120, 80, 60), (80, 80, 100)][seed % 4]
    img = Image.new("RGB", (SIZE * s, SIZE * s), (238, 240, 244))
    d = ImageDraw.Draw(img)

    def rect(x0, y0, x1, y1, **kw):
        d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=kw.pop("radius", 3) * s, **kw)

    outline = dict(outline=(30, 30, 36), width=s)
    if kind == "analyser":
        rect(8, 24, 97, 80, fill=body, **outline)
        rect(14, 30, 60, 52, fill=(170, 225, 175), radius=1)
        for i in range(4):
            rect(66 + (i % 2) * 14, 30 + (i // 2) * 12, 76 + (i % 2) * 14, 38 + (i // 2) * 12, fill=(220, 220, 225))
        rect(14, 60, 90, 72, fill=shade(body, 0.7), radius=2)
        if slot == 1:
            d.line([(97 * s, 50 * s), (103 * s, 60 * s), (100 * s, 92 * s)], fill=(30, 30, 36), width=2 * s)
            rect(88, 88, 104, 98, fill=(200, 60, 40), radius=2)
    elif kind == "opacimeter":
        rect(10, 30, 70, 78, fill=body, **outline)
        rect(16, 36, 50, 54, fill=(170, 225, 175), radius=1)
        rect(70, 44, 100, 62, fill=(150, 150, 160), **outline)
        if slot == 1:
            for i in range(3):
                d.ellipse([(78 + i * 6) * s, (20 - i * 5) * s, (90 + i * 6) * s, (32 - i * 5) * s], fill=(170, 170, 175))
    elif kind == "handheld":
        rect(30, 4, 75, 86, fill=body, radius=6, **outline)
        rect(36, 10, 69, 38, fill=(175, 215, 235), radius=1)
        for row in range(4):
            for col in range(3):
                rect(37 + col * 11, 44 + row * 9, 45 + col * 11, 50 + row * 9, fill=(225, 225, 230), radius=1)
        if slot == 1:
            d.line([(75 * s, 20 * s), (96 * s, 20 * s), (96 * s, 80 * s)], fill=(30, 30, 36), width=2 * s)
            d.ellipse([92 * s, 78 * s, 100 * s, 86 * s], fill=(200, 60, 40))
    elif kind == "module":
        rect(20, 32, 85, 74, fill=body, **outline)
        for i in range(3):
            d.ellipse([(30 + i * 12) * s, 42 * s, (38 + i * 12) * s, 50 * s], fill=[(90, 220, 90), (240, 200, 40), (220, 60, 50)][i])
        rect(30, 58, 75, 66, fill=shade(body, 0.7), radius=1)
        if slot == 1:
            d.line([(85 * s, 53 * s), (100 * s, 53 * s), (100 * s, 90 * s)], fill=(30, 30, 36), width=2 * s)
    else:  # memory card
        d.polygon([(28 * s, 8 * s), (70 * s, 8 * s), (80 * s, 18 * s), (80 * s, 84 * s), (28 * s, 84 * s)],
                  fill=(50, 55, 65), outline=(20, 20, 24))
        rect(34, 50, 74, 78, fill=(210, 170, 60), radius=1)
        if slot == 1:
            for i in range(6):
                rect(34 + i * 6, 12, 37 + i * 6, 20, fill=(210, 170, 60), radius=0)
    size = 9
    while d.textbbox((0, 0), name, font=font(size * s))[2] > 100 * s:
        size -= 1
    f = font(size * s)
    label = name
    box = d.textbbox((0, 0), label, font=f)
    d.text(((SIZE * s - box[2]) // 2, 93 * s - box[3] // 2), label, font=f, fill=(30, 30, 36))
    return finish(img, 32)


def products():
    ini = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    ini.optionxform = str
    ini.read(os.path.join(HERE, "personalizzazione.ini"), encoding="cp1252")
    names = []
    for section in ini.sections():
        if section.endswith(" Kestrovane"):
            names += [k for k in ini[section] if k != "Titolo" and k not in names]
    return names


def main():
    for brand, (word, emblem, main_colour, accent) in BRANDS.items():
        os.makedirs(os.path.join(HERE, "loghi"), exist_ok=True)
        draw_logo(word, emblem, main_colour, accent).save(os.path.join(HERE, "loghi", brand + ".gif"))
    for name in products():
        for slot, folder in ((0, "prodotti"), (1, "prodotti2")):
            path = os.path.join(HERE, folder, name + ".bmp")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            draw_product(name, slot).save(path)


if __name__ == "__main__":
    main()
