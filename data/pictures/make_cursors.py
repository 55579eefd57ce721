#!/usr/bin/python3
"""Draws the program's own cursors as cursor files: cursors/bluetooth.cur, the pointer with the Bluetooth
badge (32 x 32, hot spot at the arrow's tip). Run it again after changing a drawing; the files are committed.
Needs nothing but Python."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32

INK = (0, 0, 0, 255)
PAPER = (255, 255, 255, 255)
BLUE = (20, 90, 200, 255)
CLEAR = (0, 0, 0, 0)

ARROW = [
    "#...........",
    "##..........",
    "#o#.........",
    "#oo#........",
    "#ooo#.......",
    "#oooo#......",
    "#ooooo#.....",
    "#oooooo#....",
    "#ooooooo#...",
    "#oooooooo#..",
    "#ooooooooo#.",
    "#oooooo#####",
    "#ooo#oo#....",
    "#oo#.#oo#...",
    "#o#..#oo#...",
    "##....#oo#..",
    "#.....#oo#..",
    ".......#oo#.",
    ".......#oo#.",
    "........##..",
]


def line(pixels, a, b, colour):
    (x0, y0), (x1, y1) = a, b
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        x = x0 + round((x1 - x0) * i / steps)
        y = y0 + round((y1 - y0) * i / steps)
        pixels[y][x] = colour


def bluetooth_badge(pixels, left, top, width, height):
    """A blue rounded badge with a black rim and the white Bluetooth rune."""
    cx, cy = (width - 1) / 2, (height - 1) / 2
    for y in range(height):
        for x in range(width):
            # a rounded rectangle: corners cut along a circle of radius 4
            dx = max(0, abs(x - cx) - (cx - 4))
            dy = max(0, abs(y - cy) - (cy - 4))
            d = (dx * dx + dy * dy) ** 0.5
            if d <= 3.6:
                pixels[top + y][left + x] = BLUE
            elif d <= 4.6:
                pixels[top + y][left + x] = INK
    mid = left + width // 2
    top_y, bottom_y = top + 3, top + height - 4
    q = (bottom_y - top_y) // 4
    right = mid + 3
    for a, b in [((mid, top_y), (mid, bottom_y)), ((mid, top_y), (right, top_y + q)),
                 ((right, top_y + q), (mid - 3, bottom_y - q)), ((mid, bottom_y), (right, bottom_y - q)),
                 ((right, bottom_y - q), (mid - 3, top_y + q))]:
        line(pixels, a, b, PAPER)


def cursor_file(pixels, hot_x, hot_y):
    """A cursor file of one 32-bit image with its AND mask."""
    xor = b"".join(struct.pack("4B", p[2], p[1], p[0], p[3]) for row in reversed(pixels) for p in row)
    and_rows = []
    for row in reversed(pixels):
        bits = 0
        for p in row:
            bits = bits << 1 | (p[3] == 0)
        and_rows.append(bits.to_bytes(SIZE // 8, "big"))
    mask = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def bluetooth_cursor():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    for y, row in enumerate(ARROW):
        for x, c in enumerate(row):
            if c != ".":
                pixels[y][x] = INK if c == "#" else PAPER
    bluetooth_badge(pixels, 15, 11, 15, 20)
    return cursor_file(pixels, 0, 0)


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "cursors"), exist_ok=True)
    with open(os.path.join(HERE, "cursors", "bluetooth.cur"), "wb") as f:
        f.write(bluetooth_cursor())
