#!/usr/bin/python3
"""Draws the pictures of the installer's country, language and product window: the animated flags of the
countries (flag_<code>.gif), the six continent maps (map_<continent>.gif, 610 x 550), the small continent map
that chooses among them (map_selector.gif), the gear, the document and the book of the manuals page. Run it
again after changing a drawing; the pictures are committed. Prints where each flag button sits on its map,
for the window's country table. Needs Pillow and the DejaVu fonts."""
import math
import os
from PIL import Image, ImageDraw, ImageFont

from geography import LAND, SEAS

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
S = 4  # drawn large, then reduced, for clean edges

FLAG_W, FLAG_H = 66, 48  # the flag cloth; the picture adds room for the wave
PIC_W, PIC_H = 68, 52
KEY = (255, 0, 255)  # transparent colour of the flag pictures

SEA = (170, 205, 232)
SEA_DEEP = (140, 182, 218)
LAND_FILL = (238, 228, 196)
COAST = (150, 136, 100)
GRID = (156, 192, 222)

CONTINENT_COLOURS = {"EU": (40, 110, 200), "AS": (220, 150, 30), "AF": (200, 70, 50), "SA": (60, 160, 70),
                     "NA": (150, 80, 170), "OC": (30, 170, 170)}

# Each continent page: longitude and latitude at its left, right, top and bottom edge.
MAP_BOXES = {"EU": (-25, 45, 72, 34), "AS": (25, 145, 55, -12), "AF": (-22, 58, 38, -37),
             "SA": (-88, -30, 14, -56), "NA": (-170, -50, 75, 5), "OC": (105, 180, 0, -50)}
MAP_W, MAP_H = 610, 550

# code: (continent, longitude, latitude) of the flag button's centre; world and Union in the open sea.
COUNTRIES = {
    "XX": ("EU", -19, 46), "EU": ("EU", -19, 41), "IT": ("EU", 12.8, 42.6), "DE": ("EU", 10.4, 51.2),
    "IE": ("EU", -8.0, 53.2), "AT": ("EU", 14.2, 47.5), "HU": ("EU", 19.5, 47.2), "GB": ("EU", -1.5, 52.5),
    "ES": ("EU", -3.7, 40.2), "FR": ("EU", 2.3, 46.6), "BG": ("EU", 25.3, 42.7), "GR": ("EU", 22.0, 39.1),
    "RO": ("EU", 25.0, 45.9), "PT": ("EU", -8.2, 39.6), "HR": ("EU", 15.8, 45.0), "RU": ("EU", 38.0, 56.0),
    "PL": ("EU", 19.1, 52.0), "TR": ("EU", 32.8, 39.4), "NL": ("EU", 5.3, 52.4), "EE": ("EU", 25.5, 58.7),
    "NO": ("EU", 9.0, 61.0), "CH": ("EU", 7.9, 46.8), "YU": ("EU", 20.6, 44.0), "CZ": ("EU", 15.3, 49.8),
    "AL": ("EU", 19.8, 41.2), "FI": ("EU", 26.0, 62.5),
    "MY": ("AS", 102.0, 4.0), "IR": ("AS", 53.0, 32.5), "IN": ("AS", 78.0, 22.0), "LB": ("AS", 33.5, 32.5),
    "QA": ("AS", 50.5, 28.0), "SA": ("AS", 44.0, 24.0), "SY": ("AS", 39.5, 36.5), "AE": ("AS", 55.5, 21.5),
    "ID": ("AS", 113.0, -2.0),
    "EG": ("AF", 30.0, 26.5), "DZ": ("AF", 3.0, 28.0), "TN": ("AF", 9.5, 34.0), "MA": ("AF", -6.5, 31.5),
    "GH": ("AF", -1.0, 7.9),
    "PE": ("SA", -75.0, -9.5), "EC": ("SA", -80.0, -3.0), "BR": ("SA", -52.0, -10.0), "CL": ("SA", -71.0, -31.0),
    "CO": ("SA", -73.5, 4.0), "CO_L": ("SA", -78.5, 5.5), "CO_Q": ("SA", -69.5, 5.5),
    "SV": ("NA", -89.0, 13.7), "NZ": ("OC", 174.0, -41.0),
}
SOUTH_AMERICAN = {"PE", "EC", "BR", "CL", "CO", "CO_L", "CO_Q"}


def project(continent, lon, lat):
    left, right, top, bottom = MAP_BOXES[continent]
    return (lon - left) / (right - left) * MAP_W, (top - lat) / (top - bottom) * MAP_H


class Cloth:
    """A flag drawn large on its own canvas."""

    def __init__(self, background):
        self.image = Image.new("RGB", (FLAG_W * S, FLAG_H * S), background)
        self.draw = ImageDraw.Draw(self.image)

    def rect(self, x0, y0, x1, y1, fill):
        self.draw.rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], fill=fill)

    def polygon(self, points, fill):
        self.draw.polygon([(x * S, y * S) for x, y in points], fill=fill)

    def disc(self, x, y, r, fill):
        self.draw.ellipse([(x - r) * S, (y - r) * S, (x + r) * S, (y + r) * S], fill=fill)

    def line(self, points, fill, width):
        self.draw.line([(x * S, y * S) for x, y in points], fill=fill, width=round(width * S))

    def star(self, x, y, r, fill, points=5, inner=0.38):
        corners = []
        for i in range(points * 2):
            radius = r if i % 2 == 0 else r * inner
            angle = -math.pi / 2 + i * math.pi / points
            corners.append((x + radius * math.cos(angle), y + radius * math.sin(angle)))
        self.polygon(corners, fill)

    def crescent(self, x, y, r, fill, background, shift=0.3):
        self.disc(x, y, r, fill)
        self.disc(x + r * shift, y, r * 0.8, background)

    def text(self, x, y, text, size, fill):
        font = ImageFont.truetype(FONT, size * S)
        self.draw.text((x * S, y * S), text, font=font, fill=fill, anchor="mm")

    def reduced(self):
        return self.image.resize((FLAG_W, FLAG_H), Image.LANCZOS)


def stripes(colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    c = Cloth(colours[0])
    total, at = sum(weights), 0.0
    span = FLAG_W if vertical else FLAG_H
    for colour, weight in zip(colours, weights):
        end = at + span * weight / total
        if vertical:
            c.rect(at, 0, end, FLAG_H, colour)
        else:
            c.rect(0, at, FLAG_W, end, colour)
        at = end
    return c


def nordic(background, cross, border=None):
    c = Cloth(background)
    if border:
        c.rect(18, 0, 30, FLAG_H, border)
        c.rect(0, 18, FLAG_W, 30, border)
    c.rect(20, 0, 28, FLAG_H, cross)
    c.rect(0, 20, FLAG_W, 28, cross)
    return c


def union(c, w, h):
    blue, red, white = (1, 33, 105), (200, 16, 46), (255, 255, 255)
    c.rect(0, 0, w, h, blue)
    c.line([(0, 0), (w, h)], white, h / 5)
    c.line([(0, h), (w, 0)], white, h / 5)
    c.line([(0, 0), (w, h)], red, h / 15)
    c.line([(0, h), (w, 0)], red, h / 15)
    c.rect(w / 2 - h / 6, 0, w / 2 + h / 6, h, white)
    c.rect(0, h / 3, w, h * 2 / 3, white)
    c.rect(w / 2 - h / 10, 0, w / 2 + h / 10, h, red)
    c.rect(0, h * 0.4, w, h * 0.6, red)


def colombia(letter=None):
    c = stripes([(252, 209, 22), (0, 56, 147), (206, 17, 38)], weights=[2, 1, 1])
    if letter:
        c.disc(FLAG_W / 2, FLAG_H / 2, 13, (255, 255, 255))
        c.text(FLAG_W / 2, FLAG_H / 2 + 1, letter, 17, (0, 56, 147))
    return c


def flag(code):
    W, H = FLAG_W, FLAG_H
    red, white, green, blue = (206, 17, 38), (255, 255, 255), (0, 140, 69), (0, 56, 147)
    black, yellow = (0, 0, 0), (252, 209, 22)
    if code == "XX":
        c = Cloth((0, 90, 170))
        c.disc(W / 2, H / 2, 18, (120, 190, 240))
        c.draw.ellipse([(W / 2 - 18) * S, (H / 2 - 18) * S, (W / 2 + 18) * S, (H / 2 + 18) * S],
                       outline=white, width=2 * S)
        c.draw.ellipse([(W / 2 - 8) * S, (H / 2 - 18) * S, (W / 2 + 8) * S, (H / 2 + 18) * S],
                       outline=white, width=S)
        c.line([(W / 2 - 18, H / 2), (W / 2 + 18, H / 2)], white, 1)
        c.line([(W / 2, H / 2 - 18), (W / 2, H / 2 + 18)], white, 1)
        return c
    if code == "EU":
        c = Cloth((0, 51, 153))
        for i in range(12):
            a = i * math.pi / 6
            c.star(W / 2 + 15 * math.cos(a), H / 2 + 15 * math.sin(a), 3.2, (255, 204, 0))
        return c
    simple = {
        "IT": ([green, white, red], True), "FR": ([blue, white, red], True),
        "IE": ([(22, 155, 98), white, (255, 136, 62)], True), "RO": ([(0, 43, 127), yellow, red], True),
        "PE": ([red, white, red], True), "DE": ([black, (221, 0, 0), (255, 206, 0)], False),
        "AT": ([(237, 41, 57), white, (237, 41, 57)], False), "HU": ([(205, 42, 62), white, (67, 111, 77)], False),
        "BG": ([white, (0, 150, 110), (214, 38, 18)], False), "RU": ([white, (0, 57, 166), (213, 43, 30)], False),
        "PL": ([white, (220, 20, 60)], False), "NL": ([(174, 28, 40), white, (33, 70, 139)], False),
        "EE": ([(0, 114, 206), black, white], False), "YU": ([(0, 56, 147), white, red], False),
        "ID": ([red, white], False), "SV": ([(0, 71, 171), white, (0, 71, 171)], False),
    }
    if code in simple:
        colours, vertical = simple[code]
        c = stripes(colours, vertical)
        if code == "SV":
            c.disc(W / 2, H / 2, 6, (220, 180, 40))
        return c
    if code == "ES":
        c = stripes([(170, 21, 27), (241, 191, 0), (170, 21, 27)], weights=[1, 2, 1])
        c.rect(14, 17, 22, 31, (170, 21, 27))
        return c
    if code == "GB":
        c = Cloth(white)
        union(c, W, H)
        return c
    if code == "GR":
        c = stripes([(13, 94, 175), white] * 4 + [(13, 94, 175)])
        c.rect(0, 0, 26.7, 26.7, (13, 94, 175))
        c.rect(10.4, 0, 16.3, 26.7, white)
        c.rect(0, 10.4, 26.7, 16.3, white)
        return c
    if code == "PT":
        c = stripes([(0, 102, 0), (255, 0, 0)], True, [2, 3])
        c.disc(26, H / 2, 9, (255, 230, 0))
        c.disc(26, H / 2, 6, red)
        return c
    if code == "HR":
        c = stripes([(255, 0, 0), white, (23, 23, 150)])
        for i in range(4):
            for j in range(5):
                c.rect(26 + i * 3.5, 12 + j * 3.5, 29.5 + i * 3.5, 15.5 + j * 3.5, red if (i + j) % 2 == 0 else white)
        return c
    if code == "TR":
        c = Cloth((227, 10, 23))
        c.crescent(25, H / 2, 12, white, (227, 10, 23))
        c.star(38, H / 2, 5, white)
        return c
    if code == "NO":
        return nordic((186, 12, 47), (0, 32, 91), white)
    if code == "FI":
        return nordic(white, (0, 47, 108))
    if code == "CH":
        c = Cloth((218, 41, 28))
        c.rect(W / 2 - 4, H / 2 - 14, W / 2 + 4, H / 2 + 14, white)
        c.rect(W / 2 - 14, H / 2 - 4, W / 2 + 14, H / 2 + 4, white)
        return c
    if code == "CZ":
        c = stripes([white, (215, 20, 26)])
        c.polygon([(0, 0), (W / 2, H / 2), (0, H)], (17, 69, 126))
        return c
    if code == "AL":
        c = Cloth((228, 30, 32))
        c.polygon([(W / 2, 10), (W / 2 + 12, 16), (W / 2 + 8, 30), (W / 2, 38), (W / 2 - 8, 30), (W / 2 - 12, 16)],
                  black)
        return c
    if code == "MY":
        c = stripes([(204, 0, 1), white] * 7)
        c.rect(0, 0, 33, 27.4, (1, 0, 102))
        c.crescent(13, 13.7, 8, (255, 204, 0), (1, 0, 102), 0.35)
        c.star(24, 13.7, 5, (255, 204, 0), points=7)
        return c
    if code == "IR":
        c = stripes([(35, 159, 64), white, (218, 0, 0)])
        c.disc(W / 2, H / 2, 5, (218, 0, 0))
        c.disc(W / 2, H / 2, 3, white)
        return c
    if code == "IN":
        c = stripes([(255, 153, 51), white, (19, 136, 8)])
        c.draw.ellipse([(W / 2 - 6) * S, (H / 2 - 6) * S, (W / 2 + 6) * S, (H / 2 + 6) * S],
                       outline=(0, 0, 128), width=S)
        return c
    if code == "LB":
        c = stripes([(238, 22, 31), white, (238, 22, 31)], weights=[1, 2, 1])
        c.polygon([(W / 2, 14), (W / 2 + 10, 32), (W / 2 - 10, 32)], (0, 166, 81))
        return c
    if code == "QA":
        c = Cloth((138, 21, 56))
        points = [(0, 0), (20, 0)]
        for i in range(9):
            points += [(26, H * (i + 0.5) / 9), (20, H * (i + 1) / 9)]
        points.append((0, H))
        c.polygon(points, white)
        return c
    if code == "SA":
        c = Cloth((0, 108, 53))
        c.text(W / 2, 19, "\u2014 \u2014 \u2014", 9, white)
        c.line([(16, 32), (50, 32)], white, 2.5)
        return c
    if code == "SY":
        c = stripes([(206, 17, 38), white, black])
        c.star(24, H / 2, 5, (0, 122, 61))
        c.star(42, H / 2, 5, (0, 122, 61))
        return c
    if code == "AE":
        c = stripes([(0, 115, 47), white, black])
        c.rect(0, 0, 17, H, (255, 0, 0))
        return c
    if code == "EG":
        c = stripes([(206, 17, 38), white, black])
        c.polygon([(W / 2, 18), (W / 2 + 5, 22), (W / 2 + 3, 30), (W / 2 - 3, 30), (W / 2 - 5, 22)],
                  (192, 147, 0))
        return c
    if code == "DZ":
        c = stripes([(0, 98, 51), white], True)
        c.crescent(W / 2 + 1, H / 2, 11, (210, 16, 52), white, -0.32)
        c.star(W / 2 + 2, H / 2, 5, (210, 16, 52))
        return c
    if code == "TN":
        c = Cloth((231, 0, 19))
        c.disc(W / 2, H / 2, 13, white)
        c.crescent(W / 2, H / 2, 10, (231, 0, 19), white, 0.3)
        c.star(W / 2 + 3, H / 2, 5, (231, 0, 19))
        return c
    if code == "MA":
        c = Cloth((193, 39, 45))
        corners = []
        for i in range(5):
            a = -math.pi / 2 + i * 4 * math.pi / 5
            corners.append((W / 2 + 12 * math.cos(a), H / 2 + 12 * math.sin(a)))
        c.line(corners + [corners[0]], (0, 98, 51), 2)
        return c
    if code == "GH":
        c = stripes([(206, 17, 38), (252, 209, 22), (0, 107, 63)])
        c.star(W / 2, H / 2, 7, black)
        return c
    if code == "EC":
        c = stripes([(255, 221, 0), (3, 78, 162), (237, 28, 36)], weights=[2, 1, 1])
        c.disc(W / 2, H / 2, 6, (140, 90, 40))
        return c
    if code == "BR":
        c = Cloth((0, 156, 59))
        c.polygon([(W / 2, 5), (W - 6, H / 2), (W / 2, H - 5), (6, H / 2)], (255, 223, 0))
        c.disc(W / 2, H / 2, 10, (0, 39, 118))
        c.line([(W / 2 - 10, H / 2 - 2), (W / 2 + 10, H / 2 + 2)], white, 1.5)
        return c
    if code == "CL":
        c = stripes([white, (213, 43, 30)])
        c.rect(0, 0, 24, 24, (0, 57, 166))
        c.star(12, 12, 6, white)
        return c
    if code == "CO":
        return colombia()
    if code == "CO_L":
        return colombia("L")
    if code == "CO_Q":
        return colombia("Q")
    if code == "NZ":
        c = Cloth((1, 33, 105))
        union(c, W / 2, H / 2)
        for x, y, r in ((50, 10, 4), (44, 22, 4), (57, 20, 3.5), (50, 38, 4.5)):
            c.star(x, y, r + 1, white)
            c.star(x, y, r, (200, 16, 46))
        return c
    raise ValueError(code)


def waving(cloth, frames=6):
    """The flag waving in a light wind: each column lifted and shaded along a travelling wave."""
    pixels = cloth.load()
    result = []
    for f in range(frames):
        frame = Image.new("RGB", (PIC_W, PIC_H), KEY)
        out = frame.load()
        phase = 2 * math.pi * f / frames
        for x in range(FLAG_W):
            wave = math.sin(2 * math.pi * x / FLAG_W * 1.1 - phase)
            lift = round(1.6 * wave * x / FLAG_W)
            light = 1.0 + 0.16 * math.cos(2 * math.pi * x / FLAG_W * 1.1 - phase)
            for y in range(FLAG_H):
                r, g, b = pixels[x, y]
                out[x + 1, y + 2 + lift] = tuple(min(255, round(v * light)) for v in (r, g, b))
        for y in range(2, PIC_H - 2):
            out[0, y] = (90, 90, 90) if 2 <= y < FLAG_H + 2 else KEY
        result.append(frame)
    return result


def save_animation(frames, path):
    strip = Image.new("RGB", (PIC_W, PIC_H * len(frames)))
    for i, frame in enumerate(frames):
        strip.paste(frame, (0, i * PIC_H))
    palette = strip.quantize(colors=128, method=Image.MEDIANCUT)
    quantized = [frame.quantize(palette=palette, dither=Image.NONE) for frame in frames]
    key = quantized[0].getpixel((0, 0))
    if quantized[0].getpalette()[key * 3:key * 3 + 3] != list(KEY):
        raise ValueError("the transparent colour was merged in " + path)
    quantized[0].save(path, save_all=True, append_images=quantized[1:], duration=120, loop=0,
                      transparency=key, disposal=2, optimize=False)
    check = Image.open(path)
    if check.getpalette()[check.info["transparency"] * 3:check.info["transparency"] * 3 + 3] != list(KEY):
        raise ValueError("the transparent index is not the transparent colour in " + path)


def land_mask(size, projector, which=None):
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    for continent, polygon in LAND:
        if which is None or which(continent):
            draw.polygon([projector(lon, lat) for lon, lat in polygon], fill=255)
    for polygon in SEAS:
        draw.polygon([projector(lon, lat) for lon, lat in polygon], fill=0)
    return mask


def continent_map(continent):
    big = (MAP_W * 2, MAP_H * 2)

    def projector(lon, lat):
        x, y = project(continent, lon, lat)
        return x * 2, y * 2

    image = Image.new("RGB", big, SEA)
    draw = ImageDraw.Draw(image)
    for y in range(big[1]):  # deeper water towards the bottom
        t = y / big[1]
        draw.line([(0, y), (big[0], y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(SEA, SEA_DEEP)))
    left, right, top, bottom = MAP_BOXES[continent]
    for lon in range(-180, 181, 10):
        if left <= lon <= right:
            x = projector(lon, 0)[0]
            draw.line([(x, 0), (x, big[1])], fill=GRID, width=1)
    for lat in range(-80, 81, 10):
        if bottom <= lat <= top:
            y = projector(0, lat)[1]
            draw.line([(0, y), (big[0], y)], fill=GRID, width=1)
    mask = land_mask(big, projector)
    coast = mask.resize((big[0] + 6, big[1] + 6)).crop((3, 3, big[0] + 3, big[1] + 3))
    image.paste(COAST, (0, 0), mask.point(lambda v: 255 if v else 0))
    inner = Image.new("L", big, 0)
    inner.paste(mask, (0, 0))
    shrunk = inner.filter(__import__("PIL.ImageFilter", fromlist=["MinFilter"]).MinFilter(5))
    image.paste(LAND_FILL, (0, 0), shrunk)
    del coast
    return image.resize((MAP_W, MAP_H), Image.LANCZOS).convert("P", palette=Image.ADAPTIVE, colors=64)


# The small continent map: each continent in its own colour, so that the colour under the pointer names it.
SELECTOR_W, SELECTOR_H = 152, 80
SELECTOR_POINTS = {"EU": (80, 20), "AS": (110, 20), "AF": (80, 45), "SA": (40, 55), "NA": (35, 20), "OC": (132, 62)}


def selector_map():
    image = Image.new("RGB", (SELECTOR_W * 4, SELECTOR_H * 4), (214, 232, 246))

    def projector_for(shift_x, shift_y):
        return lambda lon, lat: ((73.6 + 0.4286 * lon + shift_x) * 4, (45 - 0.52 * lat + shift_y) * 4)

    def continent_of(name, lon, lat):
        return name

    layers = [("NA", (0, 0)), ("SA", (-3, 0)), ("AF", (0, 0)), ("OC", (0, -2)), ("AS", (0, 0)), ("EU", (0, 0))]
    for name, (dx, dy) in layers:
        projector = projector_for(dx, dy)
        draw = ImageDraw.Draw(image)
        for continent, polygon in LAND:
            if continent == "EURASIA":
                points = polygon
                if name == "AS":
                    draw.polygon([projector(lon, lat) for lon, lat in points], fill=CONTINENT_COLOURS["AS"])
                elif name == "EU":
                    europe = Image.new("L", image.size, 0)
                    ImageDraw.Draw(europe).polygon([projector(lon, lat) for lon, lat in points], fill=255)
                    cut = Image.new("L", image.size, 0)
                    x45 = projector(45, 0)[0]
                    y36 = projector(0, 36)[1]
                    ImageDraw.Draw(cut).rectangle([0, 0, x45, y36], fill=255)
                    from PIL import ImageChops
                    image.paste(CONTINENT_COLOURS["EU"], (0, 0), ImageChops.multiply(europe, cut))
            elif continent == name:
                draw.polygon([projector(lon, lat) for lon, lat in polygon], fill=CONTINENT_COLOURS[name])
        for polygon in SEAS:
            draw.polygon([projector(lon, lat) for lon, lat in polygon], fill=(214, 232, 246))
    small = image.resize((SELECTOR_W, SELECTOR_H), Image.NEAREST)
    draw = ImageDraw.Draw(small)
    for name, (x, y) in SELECTOR_POINTS.items():  # the reference points always lie on their continent
        draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=CONTINENT_COLOURS[name])
    palette = Image.new("P", (1, 1))
    colours = [(214, 232, 246)] + list(CONTINENT_COLOURS.values())
    palette.putpalette([v for c in colours for v in c] + [0] * (768 - 3 * len(colours)))
    result = small.quantize(palette=palette, dither=Image.NONE)
    for name, point in SELECTOR_POINTS.items():
        got = result.getpalette()[result.getpixel(point) * 3:result.getpixel(point) * 3 + 3]
        assert tuple(got) == CONTINENT_COLOURS[name], name
    return result


def icon(kind, size):
    c = Image.new("RGB", (size * S, size * S), (255, 255, 255))
    d = ImageDraw.Draw(c)
    u = size * S / 48
    if kind == "gear":
        cx = cy = 24 * u
        teeth = []
        for i in range(16):
            a = i * math.pi / 8
            r = 21 * u if i % 2 == 0 else 15 * u
            for da in (-0.17, 0.17):
                teeth.append((cx + r * math.cos(a + da), cy + r * math.sin(a + da)))
        d.polygon(teeth, fill=(110, 118, 130), outline=(60, 64, 72))
        d.ellipse([cx - 7 * u, cy - 7 * u, cx + 7 * u, cy + 7 * u], fill=(255, 255, 255), outline=(60, 64, 72),
                  width=round(u))
    elif kind == "pdf":
        d.polygon([(8 * u, 3 * u), (32 * u, 3 * u), (41 * u, 12 * u), (41 * u, 45 * u), (8 * u, 45 * u)],
                  fill=(250, 250, 250), outline=(90, 90, 90), width=round(1.2 * u))
        d.polygon([(32 * u, 3 * u), (32 * u, 12 * u), (41 * u, 12 * u)], fill=(210, 210, 210),
                  outline=(90, 90, 90))
        for y in (16, 20, 24):
            d.line([(13 * u, y * u), (36 * u, y * u)], fill=(170, 170, 170), width=round(1.2 * u))
        d.rectangle([5 * u, 29 * u, 36 * u, 40 * u], fill=(200, 30, 30))
        font = ImageFont.truetype(FONT, round(9 * u))
        d.text((20.5 * u, 34.8 * u), "PDF", font=font, fill=(255, 255, 255), anchor="mm")
    elif kind == "book":
        d.polygon([(10 * u, 8 * u), (24 * u, 12 * u), (24 * u, 42 * u), (10 * u, 38 * u)], fill=(30, 80, 160),
                  outline=(20, 40, 90))
        d.polygon([(24 * u, 12 * u), (38 * u, 8 * u), (38 * u, 38 * u), (24 * u, 42 * u)], fill=(40, 100, 185),
                  outline=(20, 40, 90))
        for i in range(4):
            y = 17 + i * 5
            d.line([(13 * u, y * u), (21 * u, (y + 2) * u)], fill=(200, 215, 240), width=round(u))
            d.line([(27 * u, (y + 2) * u), (35 * u, y * u)], fill=(200, 215, 240), width=round(u))
    return c.resize((size, size), Image.LANCZOS).convert("P", palette=Image.ADAPTIVE, colors=32)


def main():
    for code in COUNTRIES:
        frames = waving(flag(code).reduced())
        save_animation(frames, os.path.join(HERE, "flag_%s.gif" % code.lower()))
    for continent in MAP_BOXES:
        continent_map(continent).save(os.path.join(HERE, "map_%s.gif" % continent.lower()))
    selector_map().save(os.path.join(HERE, "map_selector.gif"))
    icon("gear", 48).save(os.path.join(HERE, "icon_gear.gif"))
    icon("pdf", 48).save(os.path.join(HERE, "icon_pdf.gif"))
    icon("book", 120).save(os.path.join(HERE, "icon_book.gif"))
    for code, (continent, lon, lat) in COUNTRIES.items():
        w, h = (44, 35) if code in SOUTH_AMERICAN else (34, 25)
        x, y = project(continent, lon, lat)
        print('    {"%s", %d, %d},' % (code, round(x - w / 2), round(y - h / 2)))


if __name__ == "__main__":
    main()
