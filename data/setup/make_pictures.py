#!/usr/bin/python3
"""Draws the pictures of Setup's windows, which no personalisation carries: the animations of the installation
window and of the exit dialog, and the step strip at the top of the folder and confirmation pages; and the two
pictures of the product that the build's own Setup installs (sources/prodotti*/Kestrovane.bmp), and
Kestrovane's icon (icon/). Every
picture has a transparent background, so that it sits on any brand's colours; what must stay readable is drawn
on a light chip of its own. Run it again after changing a drawing; the pictures are committed. Needs Pillow
and the DejaVu fonts (/usr/bin/python3 make_pictures.py)."""
import math
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
S = 4  # drawn large, then reduced
KEY = (255, 0, 255)  # the transparent colour; no drawing uses anything near it

INK = (30, 34, 40)
CHIP = (250, 250, 246)
DIM = (150, 156, 164)
FOLDER = (240, 190, 60)
FOLDER_DARK = (200, 140, 30)
BLUE = (40, 110, 210)
GREEN = (40, 160, 70)
RED = (210, 40, 40)
DOOR = (150, 100, 60)
WALL = (226, 226, 222)


class Frame:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.image = Image.new("RGBA", (width * S, height * S), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def p(self, *xy):
        return [v * S for v in xy]

    def rect(self, x0, y0, x1, y1, fill, outline=INK, width=1.5, radius=0):
        self.draw.rounded_rectangle(self.p(x0, y0, x1, y1), radius * S, fill=fill, outline=outline,
                                     width=round(width * S))

    def ellipse(self, x0, y0, x1, y1, fill, outline=INK, width=1.5):
        self.draw.ellipse(self.p(x0, y0, x1, y1), fill=fill, outline=outline, width=round(width * S))

    def polygon(self, points, fill, outline=INK, width=1.5):
        self.draw.polygon([v * S for pt in points for v in pt], fill=fill, outline=outline,
                          width=round(width * S))

    def line(self, points, fill=INK, width=3):
        self.draw.line([v * S for pt in points for v in pt], fill=fill, width=round(width * S), joint="curve")

    def text(self, x, y, text, size, fill=INK):
        font = ImageFont.truetype(FONT, round(size * S))
        self.draw.text((x * S, y * S), text, font=font, fill=fill, anchor="mm")

    def rgb(self):
        """Reduced to its size; pixels less than half covered become the transparent key."""
        small = self.image.resize((self.width, self.height), Image.LANCZOS)
        flat = Image.new("RGB", small.size, KEY)
        alpha = small.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
        flat.paste(small.convert("RGB"), mask=alpha)
        return flat


def save(name, frames, delay=100):
    """One palette for all frames (so that the key keeps one index), the key transparent."""
    images = [f.rgb() for f in frames]
    width, height = images[0].size
    strip = Image.new("RGB", (width * len(images), height), KEY)
    for i, image in enumerate(images):
        strip.paste(image, (i * width, 0))
    strip = strip.quantize(colors=64, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = strip.getpalette()[:64 * 3]
    key = min(range(64), key=lambda i: sum((palette[3 * i + c] - KEY[c]) ** 2 for c in range(3)))
    parts = [strip.crop((i * width, 0, (i + 1) * width, height)) for i in range(len(images))]
    os.makedirs(HERE, exist_ok=True)
    path = os.path.join(HERE, name + ".gif")
    if len(parts) == 1:
        parts[0].save(path, transparency=key)
    else:
        parts[0].save(path, save_all=True, append_images=parts[1:], duration=delay, loop=0, transparency=key,
                      disposal=2, optimize=False)


def arrow(f, x0, y0, x1, y1, fill, width=5, head=11):
    f.line([(x0, y0), (x1, y1)], fill, width)
    angle = math.atan2(y1 - y0, x1 - x0)
    f.polygon([(x1 + head * math.cos(angle), y1 + head * math.sin(angle)),
               (x1 + head * math.cos(angle + 2.4), y1 + head * math.sin(angle + 2.4)),
               (x1 + head * math.cos(angle - 2.4), y1 + head * math.sin(angle - 2.4))], fill, outline=fill)


def folder_page(n):
    """The folder page: a folder into which a file drops, over and over (12 frames)."""
    f = Frame(72, 72)
    f.polygon([(8, 24), (26, 24), (31, 30), (64, 30), (64, 64), (8, 64)], FOLDER_DARK)
    drop = n / 11
    y = 4 + 30 * drop
    f.rect(24, y, 46, y + 26, CHIP, radius=2)
    for row in range(3):
        f.line([(28, y + 7 + row * 6), (42, y + 7 + row * 6)], DIM, 1.5)
    f.polygon([(8, 38), (64, 38), (64, 64), (8, 64)], FOLDER)
    return f


def back(n):
    """Back: an arrow that slides to the left and comes again (12 frames)."""
    f = Frame(72, 72)
    f.ellipse(4, 4, 68, 68, CHIP, width=2)
    shift = 10 * math.sin(2 * math.pi * n / 12)
    arrow(f, 52 + shift, 36, 24 + shift, 36, BLUE, 7, 13)
    return f


def pulse(colour, glyph):
    """Next and Resume: a disc whose symbol swells and settles (3 frames)."""
    def draw(n):
        f = Frame(97, 97)
        grow = (0, 4, 2)[n]
        f.ellipse(8 - grow, 8 - grow, 89 + grow, 89 + grow, colour, outline=INK, width=2)
        f.ellipse(16 - grow, 16 - grow, 81 + grow, 81 + grow, None, outline=CHIP, width=2)
        glyph(f, grow)
        return f
    return draw


def play(f, grow):
    f.polygon([(38 - grow, 30 - grow), (38 - grow, 67 + grow), (68 + grow, 48.5)], CHIP, outline=CHIP)


def resume(f, grow):
    f.line([(48.5, 24 - grow), (48.5, 44)], CHIP, 6)
    f.draw.arc(f.p(26 - grow, 28 - grow, 71 + grow, 73 + grow), 300, 240, fill=CHIP, width=6 * S)


def leaving(width):
    """Cancel and Exit: a wall with a door and an exit sign. Frame 1 shows it at rest; from frame 2 the door
    opens and an arrow leaves through it (16 frames; frame 0 is the rest picture too)."""
    def draw(n):
        f = Frame(width, 126)
        step = max(0, n - 1) / 14
        f.rect(34, 14, width - 34, 118, WALL, radius=3)
        sign = RED if n > 1 else DIM
        f.rect(width / 2 - 26, 20, width / 2 + 26, 38, sign, outline=INK, radius=3)
        f.text(width / 2, 29.5, "EXIT", 11, CHIP)
        left, right = width / 2 - 24, width / 2 + 24
        f.rect(left, 44, right, 116, INK, outline=INK)
        opened = (right - left) * (1 - 0.8 * step)
        f.polygon([(left, 44), (left + opened, 44 + 6 * step), (left + opened, 116 - 6 * step), (left, 116)],
                  DOOR)
        if n > 0:  # frame 0 differs, or the GIF writer would merge it into frame 1
            f.ellipse(left + opened - 8, 80, left + opened - 4, 84, FOLDER, outline=None)
        if n > 1:
            x = width / 2 - 30 + 70 * step
            arrow(f, x - 24, 98, x, 98, RED if step < 1 else GREEN, 6, 11)
        return f
    return draw


def step_marker(number, current):
    f = Frame(22, 22)
    f.ellipse(1, 1, 21, 21, BLUE if current else CHIP, outline=INK, width=1.5)
    f.text(11, 11.5, str(number), 12, CHIP if current else DIM)
    return f


def step_title(text, current):
    f = Frame(76, 18)
    f.rect(1, 1, 75, 17, CHIP, outline=BLUE if current else DIM, width=1.5, radius=8)
    f.text(38, 9.5, text, 10, INK if current else DIM)
    return f


def product(slot):
    """Kestrovane as a product: a laptop flashing an instrument, 105 x 105, on a light background."""
    f = Frame(105, 105)
    f.rect(0, 0, 105, 105, (246, 246, 240), outline=None)
    f.rect(10, 22, 70, 62, (210, 214, 220), radius=3)
    f.rect(15, 27, 65, 57, BLUE if slot == 0 else GREEN, outline=INK)
    f.text(40, 42, "KV", 16, CHIP)
    f.polygon([(4, 62), (76, 62), (82, 72), (-2, 72)], (190, 194, 200))
    f.rect(72, 60, 98, 96, (250, 180, 40), radius=5)
    f.rect(77, 66, 93, 78, (120, 230, 140))
    f.line([(70, 50), (85, 50), (85, 60)], INK, 2)
    path = os.path.join(os.path.dirname(HERE), "sources", "prodotti" if slot == 0 else "prodotti2")
    os.makedirs(path, exist_ok=True)
    f.rgb().save(os.path.join(path, "Kestrovane.bmp"))


def icon():
    """Kestrovane's own icon, which Setup installs into the user's icon theme for the program's desktop
    entries (icon/kestrovane-<size>.png, 48 and 256 pixels): a memory chip being flashed, on a blue tile."""
    f = Frame(64, 64)
    f.rect(2, 2, 62, 62, BLUE, outline=(20, 60, 130), width=1.5, radius=12)
    for i in range(5):
        for x0, x1 in ((12, 18), (46, 52)):
            f.rect(x0, 17 + i * 7, x1, 20 + i * 7, (200, 204, 210), outline=None)
    f.rect(17, 13, 47, 51, (40, 44, 52), outline=CHIP, width=1.5, radius=3)
    f.ellipse(20.5, 16.5, 24.5, 20.5, (90, 96, 106), outline=None)
    f.polygon([(35, 15), (25, 34), (32, 34), (28, 49), (40, 28), (33, 28), (37, 15)], (255, 205, 40),
              outline=(120, 80, 0), width=1)
    path = os.path.join(os.path.dirname(HERE), "icon")
    os.makedirs(path, exist_ok=True)
    for size in (48, 256):
        f.image.resize((size, size), Image.LANCZOS).save(os.path.join(path, "kestrovane-%d.png" % size))


def main():
    icon()
    product(0)
    product(1)
    save("dir", [folder_page(n) for n in range(12)])
    save("back", [back(n) for n in range(12)])
    save("next", [pulse(GREEN, play)(n) for n in range(3)])
    save("resume", [pulse(BLUE, resume)(n) for n in range(3)])
    save("cancel", [leaving(170)(n) for n in range(16)])
    save("exit", [leaving(169)(n) for n in range(16)])
    for number, title in enumerate(("Folder", "Confirm", "Install", "Done"), start=1):
        for current in (False, True):
            state = "on" if current else "off"
            save("step%d%s" % (number, state), [step_marker(number, current)])
            save("title%d%s" % (number, state), [step_title(title, current)])


if __name__ == "__main__":
    main()
