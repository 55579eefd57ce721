#!/usr/bin/python3
"""Draws the pictures that the program's windows show and that no personalisation carries: the instruction
pictures of the step-by-step window (instructions/ImageNN.gif, 0 to 28), the pictures of the device prompt's
pages (device/<page>.gif) and the language buttons' flags (flags/<language>.gif). Run it again after changing a
drawing; the pictures are committed. Needs Pillow and the DejaVu fonts."""
import math
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
S = 3  # drawn large, then reduced, for clean edges

BACK = (246, 246, 240)
INK = (30, 30, 34)
BODY = (120, 130, 142)
BODY_DARK = (70, 78, 90)
SCREEN_OFF = (40, 52, 48)
SCREEN_ON = (120, 230, 140)
CABLE = (40, 40, 44)
PLUG = (170, 170, 178)
BADGE = (214, 40, 40)
ARROW = (30, 110, 210)
GOOD = (40, 160, 60)
BAD = (214, 40, 40)
CARD = (40, 90, 170)
BT = (20, 90, 200)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.image = Image.new("RGB", (width * S, height * S), BACK)
        self.draw = ImageDraw.Draw(self.image)

    def p(self, *xy):
        return [v * S for v in xy]

    def rect(self, x0, y0, x1, y1, fill, outline=INK, width=1, radius=0):
        self.draw.rounded_rectangle(self.p(x0, y0, x1, y1), radius * S, fill=fill, outline=outline,
                                     width=round(width * S))

    def ellipse(self, x0, y0, x1, y1, fill, outline=INK, width=1):
        self.draw.ellipse(self.p(x0, y0, x1, y1), fill=fill, outline=outline, width=round(width * S))

    def line(self, points, fill=CABLE, width=4):
        self.draw.line([v * S for pt in points for v in pt], fill=fill, width=round(width * S), joint="curve")

    def polygon(self, points, fill, outline=INK):
        self.draw.polygon([v * S for pt in points for v in pt], fill=fill, outline=outline)

    def text(self, x, y, text, size=12, fill=INK, anchor="mm"):
        font = ImageFont.truetype(FONT, size * S)
        self.draw.text((x * S, y * S), text, font=font, fill=fill, anchor=anchor)

    def save(self, path, colours=64):
        small = self.image.resize((self.width, self.height), Image.LANCZOS)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        small.convert("P", palette=Image.ADAPTIVE, colors=colours).save(path)


# Parts, each placed by its top-left corner or its centre.

def badge(c, x, y, n):
    """The number that the sentences give a part of the kit, in a red disc."""
    c.ellipse(x - 10, y - 10, x + 10, y + 10, BADGE, outline=(255, 255, 255), width=2)
    c.text(x, y + 1, str(n), 12, (255, 255, 255))


def arrow(c, x0, y0, x1, y1, fill=ARROW):
    c.line([(x0, y0), (x1, y1)], fill, 5)
    angle = math.atan2(y1 - y0, x1 - x0)
    head = [(x1 + 12 * math.cos(angle), y1 + 12 * math.sin(angle)),
            (x1 + 10 * math.cos(angle + 2.3), y1 + 10 * math.sin(angle + 2.3)),
            (x1 + 10 * math.cos(angle - 2.3), y1 + 10 * math.sin(angle - 2.3))]
    c.polygon(head, fill, outline=fill)


def cross(c, x, y, r=16):
    c.line([(x - r, y - r), (x + r, y + r)], BAD, 6)
    c.line([(x - r, y + r), (x + r, y - r)], BAD, 6)


def tick(c, x, y):
    c.line([(x - 12, y), (x - 3, y + 10), (x + 14, y - 12)], GOOD, 6)


def pc(c, x, y):
    """A desktop computer: monitor and keyboard, with its serial port on the right side."""
    c.rect(x, y, x + 96, y + 70, (210, 214, 220), radius=4)
    c.rect(x + 7, y + 7, x + 89, y + 58, (70, 120, 190), radius=2)
    c.text(x + 48, y + 32, "PC", 18, (255, 255, 255))
    c.rect(x + 38, y + 70, x + 58, y + 82, (190, 194, 200))
    c.rect(x + 20, y + 82, x + 76, y + 88, (190, 194, 200), radius=2)
    c.rect(x + 6, y + 94, x + 90, y + 108, (225, 225, 230), radius=3)
    for i in range(9):
        c.rect(x + 10 + i * 9, y + 97, x + 16 + i * 9, y + 105, (180, 180, 188), outline=None)
    return (x + 96, y + 40)  # where a cable leaves


def port(c, x, y):
    """A serial port (9 pins) seen from the front."""
    c.polygon([(x, y), (x + 22, y), (x + 19, y + 12), (x + 3, y + 12)], PLUG)
    for i in range(5):
        c.ellipse(x + 3 + i * 4, y + 3, x + 5 + i * 4, y + 5, INK, outline=None)
    for i in range(4):
        c.ellipse(x + 5 + i * 4, y + 7, x + 7 + i * 4, y + 9, INK, outline=None)


def db_plug(c, x, y, pins=9, label=None):
    """A D-shaped connector of 9 or 15 pins, its label under it."""
    w = 34 if pins == 9 else 48
    c.polygon([(x, y), (x + w, y), (x + w - 5, y + 18), (x + 5, y + 18)], PLUG)
    top = (pins + 1) // 2
    for i in range(top):
        c.ellipse(x + 5 + i * (w - 10) / (top - 1) - 1.5, y + 4, x + 5 + i * (w - 10) / (top - 1) + 1.5, y + 7,
                  INK, outline=None)
    for i in range(pins - top):
        c.ellipse(x + 8 + i * (w - 16) / max(pins - top - 1, 1) - 1.5, y + 11,
                  x + 8 + i * (w - 16) / max(pins - top - 1, 1) + 1.5, y + 14, INK, outline=None)
    if label:
        c.text(x + w / 2, y + 28, label, 10)


def cpc_plug(c, x, y, label="CPC"):
    """The round power connector."""
    c.ellipse(x, y, x + 26, y + 26, PLUG)
    for dx, dy in ((8, 8), (16, 8), (12, 16), (8, 16), (16, 16)):
        c.ellipse(x + dx - 1.5, y + dy - 1.5, x + dx + 1.5, y + dy + 1.5, INK, outline=None)
    if label:
        c.text(x + 13, y + 36, label, 10)


def device(c, x, y, on=False, kind="bench", connector=None):
    """An instrument. Kinds: bench (analyser), box (opacimeter head), tester (with an AUX socket),
    handheld."""
    if kind == "handheld":
        c.rect(x + 10, y, x + 80, y + 120, (250, 180, 40), radius=10)
        c.rect(x + 20, y + 12, x + 70, y + 52, SCREEN_ON if on else SCREEN_OFF, radius=3)
        for row in range(3):
            for col in range(3):
                c.rect(x + 22 + col * 17, y + 62 + row * 15, x + 34 + col * 17, y + 72 + row * 15, BODY_DARK,
                       radius=2)
        power = (x + 45, y + 110)
    else:
        colour = {"bench": BODY, "box": (90, 140, 120), "tester": (150, 110, 160)}[kind]
        c.rect(x, y, x + 120, y + 80, colour, radius=6)
        c.rect(x + 10, y + 10, x + 78, y + 42, SCREEN_ON if on else SCREEN_OFF, radius=3)
        for i in range(4):
            c.rect(x + 10 + i * 18, y + 52, x + 24 + i * 18, y + 62, BODY_DARK, radius=2)
        c.rect(x + 88, y + 12, x + 110, y + 30, (230, 230, 230), radius=2)
        if kind == "tester":
            c.ellipse(x + 92, y + 50, x + 108, y + 66, (60, 60, 60))
            c.text(x + 100, y + 72, "AUX", 8, (255, 255, 255))
        power = (x + 99, y + 21)
    # The power symbol, with rays when the device is on.
    px, py = power
    c.ellipse(px - 6, py - 6, px + 6, py + 6, None, outline=GOOD if on else INK, width=2)
    c.line([(px, py - 8), (px, py - 1)], GOOD if on else INK, 2)
    if on:
        for k in range(8):
            a = k * math.pi / 4
            c.line([(px + 10 * math.cos(a), py + 10 * math.sin(a)), (px + 15 * math.cos(a), py + 15 * math.sin(a))],
                   (250, 200, 0), 2)
    width = 90 if kind == "handheld" else 120
    return (x, y + 40) if kind != "handheld" else (x + 10, y + 90), width


def thermometer(c, x, y):
    """The temperature mark, its bulb centred at (x, y)."""
    c.rect(x - 3, y - 26, x + 3, y - 2, (255, 255, 255), radius=3)
    c.rect(x - 1, y - 14, x + 1, y - 2, BAD, outline=None)
    c.ellipse(x - 6, y - 6, x + 6, y + 6, BAD)


def temperature_socket(c, x, y):
    """The round temperature connector on an instrument's left side, centred at (x, y), with its mark and its
    names under the instrument."""
    c.rect(x - 14, y - 10, x, y + 10, PLUG, radius=2)
    c.ellipse(x - 22, y - 10, x - 2, y + 10, (60, 60, 60))
    c.ellipse(x - 15, y - 3, x - 9, y + 3, PLUG, outline=None)
    c.line([(x - 12, y + 12), (x - 12, y + 36)], INK, 1)
    thermometer(c, x - 12, y + 62)
    c.text(x + 4, y + 48, "TEMP", 11, anchor="lm")
    c.text(x + 4, y + 64, "(AUX)", 9, anchor="lm")


def power_supply(c, x, y, label="12 Vdc"):
    c.rect(x, y, x + 70, y + 44, (60, 60, 66), radius=6)
    c.text(x + 35, y + 22, label, 11, (255, 255, 255))
    return (x + 70, y + 22), (x, y + 22)


def mains_plug(c, x, y):
    c.rect(x, y, x + 30, y + 34, (235, 235, 235), radius=6)
    c.line([(x + 10, y + 34), (x + 10, y + 44)], PLUG, 3)
    c.line([(x + 20, y + 34), (x + 20, y + 44)], PLUG, 3)
    c.text(x + 15, y + 58, "230 Vac", 10)


def adapter(c, x, y):
    c.rect(x, y, x + 60, y + 26, (200, 200, 205), radius=3)
    c.text(x + 30, y + 13, "DB15", 9)


def key(c, x, y):
    c.rect(x, y, x + 40, y + 22, (230, 200, 60), radius=6)
    c.rect(x + 40, y + 6, x + 52, y + 16, PLUG, radius=1)


def bt_module(c, x, y, number=None):
    c.rect(x, y, x + 56, y + 40, (235, 238, 245), radius=6)
    c.ellipse(x + 14, y + 6, x + 42, y + 34, BT, outline=None)
    # The runic mark of the radio link.
    c.line([(x + 24, y + 13), (x + 33, y + 22), (x + 28, y + 27), (x + 28, y + 9), (x + 33, y + 14), (x + 24, y + 23)],
           (255, 255, 255), 2)
    if number is not None:
        c.text(x + 28, y + 50, str(number), 12)
    return (x, y + 20)


def battery_module(c, x, y, on=False):
    c.rect(x, y, x + 64, y + 44, (80, 170, 90), radius=6)
    c.rect(x + 12, y + 12, x + 44, y + 30, (255, 255, 255), radius=2)
    c.rect(x + 44, y + 17, x + 48, y + 25, (255, 255, 255), outline=None)
    c.rect(x + 14, y + 14, x + 30, y + 28, (80, 170, 90), outline=None)
    if on:
        c.ellipse(x + 52, y + 4, x + 60, y + 12, (250, 220, 0))
    return (x, y + 22)


def card(c, x, y, compact=False):
    if compact:
        c.rect(x, y, x + 50, y + 56, (60, 60, 70), radius=3)
        c.rect(x + 6, y + 8, x + 44, y + 34, (220, 220, 220), radius=2)
        c.text(x + 25, y + 21, "CF", 12)
        for i in range(10):
            c.rect(x + 5 + i * 4, y + 50, x + 7 + i * 4, y + 54, PLUG, outline=None)
    else:
        c.polygon([(x, y), (x + 34, y), (x + 42, y + 8), (x + 42, y + 52), (x, y + 52)], CARD)
        for i in range(5):
            c.rect(x + 5 + i * 7, y + 4, x + 9 + i * 7, y + 14, (230, 190, 60), outline=None)


def cable(c, points, number=None, label=None, colour=CABLE):
    c.line(points, colour, 4)
    mx = (points[0][0] + points[-1][0]) / 2
    my = min(p[1] for p in points) - 16
    if number is not None:
        badge(c, mx, my, number)
    if label:
        c.text(mx, my - (22 if number is not None else 0), label, 10)


# The pictures.

def kit(c):
    """Everything in the programming kit, each part with its number: the power source (1), the serial cable
    (2) with its power connector, the cables (3) and (4), the adapter (5) and the key (6)."""
    power_supply(c, 20, 24, "12 Vdc")
    badge(c, 20, 24, 1)
    for n, (y, plug) in enumerate(((110, "cpc"), (165, "db9"), (220, "db9")), start=2):
        db_plug(c, 10, y - 9, 9)
        c.line([(44, y), (150, y)], CABLE, 4)
        if plug == "cpc":
            cpc_plug(c, 150, y - 13, None)
        else:
            db_plug(c, 150, y - 9, 9)
        badge(c, 97, y - 18, n)
    adapter(c, 250, 60)
    badge(c, 250, 60, 5)
    key(c, 250, 160)
    badge(c, 250, 160, 6)


def connect(c, left, right, number=None, label=None):
    (x0, y0), (x1, y1) = left, right
    mid = (x0 + x1) / 2
    cable(c, [(x0, y0), (mid, y0), (mid, y1), (x1, y1)], number, label)


def picture(n):
    c = Canvas(350, 250)
    if n == 0:
        pc(c, 120, 60)
        port(c, 218, 96)
    elif n == 1:
        device(c, 115, 80)
    elif n == 2:
        device(c, 60, 90, kind="handheld")
        card(c, 230, 110)
        arrow(c, 225, 136, 165, 136)
    elif n in (3, 4, 5, 6):
        kind = {3: "bench", 4: "box", 5: "tester", 6: "handheld"}[n]
        device(c, 40, 60, on=True, kind=kind)
        c.rect(220, 90, 300, 130, (220, 220, 225), radius=6)
        c.text(260, 110, "OK", 18)
        tick(c, 310, 80)
    elif n == 7:
        db_plug(c, 40, 100, 9, "DB9")
        db_plug(c, 140, 100, 15, "DB15")
        cpc_plug(c, 260, 96)
    elif n == 8:
        card(c, 150, 90, compact=True)
    elif n == 9:
        kit(c)
    elif n == 10:
        out, _ = power_supply(c, 30, 100)
        badge(c, 30, 100, 1)
        cpc_plug(c, 170, 109, "CPC")
        c.line([out, (170, 122)], CABLE, 4)
        c.line([(196, 122), (320, 122)], CABLE, 4)
        badge(c, 260, 104, 2)
    elif n in (11, 13, 17):
        end = pc(c, 20, 60)
        where, _ = device(c, 210, 80, kind="bench")
        connect(c, end, where, {11: 2, 13: 4, 17: None}[n])
    elif n == 12:
        pc(c, 20, 60)
        db_plug(c, 150, 91, 9, "DB9")
        arrow(c, 146, 100, 126, 100)
        c.line([(184, 100), (320, 100)], CABLE, 4)
        badge(c, 250, 82, 3)
    elif n == 14:
        where, _ = device(c, 210, 80, kind="bench")
        adapter(c, 120, 107)
        badge(c, 150, 92, 5)
        c.line([(180, 120), (210, 120)], CABLE, 4)
        db_plug(c, 40, 111, 15, "DB15")
        c.line([(88, 120), (120, 120)], CABLE, 4)
    elif n == 15:
        # The key goes into the temperature connector, the one socket these instruments have besides the
        # serial port (the AUX connector of the tester).
        device(c, 200, 70, kind="bench")
        temperature_socket(c, 200, 132)
        key(c, 40, 121)
        badge(c, 50, 107, 6)
        arrow(c, 104, 132, 168, 132)
    elif n == 16:
        power_supply(c, 30, 60)
        c.line([(100, 82), (250, 82), (250, 150), (300, 150)], CABLE, 4)
        cpc_plug(c, 290, 137, None)
    elif n == 18:
        mains_plug(c, 20, 90)
        c.line([(35, 90), (35, 60), (80, 60), (80, 100)], CABLE, 3)
        out, _ = power_supply(c, 60, 100)
        where, _ = device(c, 210, 80, kind="box")
        connect(c, out, where)
    elif n == 19:
        pc(c, 20, 60)
        c.line([(116, 100), (200, 100), (200, 150), (300, 150)], CABLE, 4)
        c.text(250, 132, "NK-030", 11)
        c.text(250, 180, "HJ-030", 11)
        c.line([(200, 150), (200, 195), (300, 195)], (90, 90, 96), 4)
    elif n in (20, 22, 24):
        end = pc(c, 20, 60)
        where = bt_module(c, 250, 80, {20: None, 22: 1, 24: 2}[n])
        connect(c, end, where, label="NK-030")
        tick(c, 320, 60)
    elif n == 21:
        for i, x in enumerate((60, 150, 240)):
            bt_module(c, x, 100)
            cross(c, x + 28, 120, 26)
    elif n == 23:
        end = pc(c, 20, 60)
        c.line([end, (180, 100)], CABLE, 4)
        bt_module(c, 260, 80, 1)
        arrow(c, 210, 100, 250, 100, BAD)
        cross(c, 195, 100, 12)
    elif n == 25:
        end = pc(c, 10, 60)
        c.rect(140, 84, 200, 116, (220, 200, 120), radius=4)
        c.text(170, 100, "V618", 11)
        c.line([end, (140, 100)], CABLE, 4)
        where = battery_module(c, 260, 78)
        badge(c, 260, 78, 1)
        c.line([(200, 100), where], CABLE, 4)
    elif n == 26:
        battery_module(c, 130, 100, on=True)
        badge(c, 130, 100, 1)
        c.text(175, 170, "ON", 16, GOOD)
    elif n in (27, 28):
        end = pc(c, 20, 60)
        where, _ = device(c, 240, 50, kind="handheld")
        badge(c, 250, 50, 1)
        c.text(285, 185, "WKZ-380", 10)
        if n == 27:
            connect(c, end, where, label="HJ-030")
        else:
            c.line([end, (180, 100)], CABLE, 4)
            arrow(c, 200, 120, 235, 140, BAD)
            cross(c, 190, 100, 12)
    return c


def device_page(name):
    """The device prompt's pictures, 200 x 150."""
    c = Canvas(200, 150)
    if name in ("device-off", "device-on"):
        device(c, 40, 30, on=name == "device-on")
    elif name == "serial-cable":
        end = pc(c, 5, 20)
        c.rect(135, 50, 195, 100, BODY, radius=5)
        c.rect(141, 56, 175, 74, SCREEN_OFF, radius=2)
        for i in range(3):
            c.rect(141 + i * 12, 82, 149 + i * 12, 90, BODY_DARK, radius=1)
        connect(c, end, (135, 75))
    elif name == "memory-card":
        c.rect(90, 30, 190, 120, BODY, radius=6)
        c.rect(100, 70, 110, 100, INK, outline=None)
        card(c, 20, 60)
        arrow(c, 66, 86, 95, 86)
    elif name == "compactflash-remove":
        card(c, 75, 60, compact=True)
        c.rect(60, 124, 140, 140, BODY_DARK, radius=3)
        arrow(c, 100, 55, 100, 25, BAD)
    elif name == "compactflash-insert":
        card(c, 75, 10, compact=True)
        arrow(c, 100, 75, 100, 120, GOOD)
        c.rect(60, 124, 140, 140, BODY_DARK, radius=3)
    return c


def flag(language):
    """The language buttons' glyphs, 30 x 20."""
    c = Canvas(30, 20)
    if language == "it":
        colours = ((0, 146, 70), (255, 255, 255), (206, 43, 55))
    elif language == "fr":
        colours = ((0, 35, 149), (255, 255, 255), (237, 41, 57))
    if language in ("it", "fr"):
        for i, colour in enumerate(colours):
            c.rect(i * 10, 0, i * 10 + 10, 20, colour, outline=None)
    else:
        blue, red, white = (1, 33, 105), (200, 16, 46), (255, 255, 255)
        c.rect(0, 0, 30, 20, blue, outline=None)
        c.line([(0, 0), (30, 20)], white, 4)
        c.line([(0, 20), (30, 0)], white, 4)
        c.line([(0, 0), (30, 20)], red, 1.5)
        c.line([(0, 20), (30, 0)], red, 1.5)
        c.rect(12, 0, 18, 20, white, outline=None)
        c.rect(0, 7, 30, 13, white, outline=None)
        c.rect(13, 0, 17, 20, red, outline=None)
        c.rect(0, 8, 30, 12, red, outline=None)
    c.rect(0, 0, 29.6, 19.6, None, outline=(60, 60, 60), width=0.4)
    return c


def main():
    for n in range(29):
        picture(n).save(os.path.join(HERE, "instructions", "Image%02d.gif" % n))
    for name in ("device-off", "device-on", "serial-cable", "memory-card", "compactflash-remove",
                 "compactflash-insert"):
        device_page(name).save(os.path.join(HERE, "device", name + ".gif"))
    for language in ("gb", "it", "fr"):
        flag(language).save(os.path.join(HERE, "flags", language + ".gif"), colours=32)


if __name__ == "__main__":
    main()
