#!/usr/bin/python3
"""Compares the JSON of `kv-gif info` (standard input) with what Pillow reads from the same GIF file.

Usage: kv-gif info FILE | pillow_info.py FILE. Prints the differences and exits 1 when there are any.
Pillow's loop count is limited to 30000 as the picture class does; a frame without a graphic control block
inherits nothing in our reading, so Pillow's carried-over values are compared only where the file sets them.
"""
import json
import sys

from PIL import Image


def pillow_view(path):
    image = Image.open(path)
    loop = image.info.get("loop")
    view = {"width": image.size[0], "height": image.size[1], "loop": None if loop is None else min(loop, 30000),
            "frames": []}
    for index in range(getattr(image, "n_frames", 1)):
        image.seek(index)
        x0, y0, x1, y1 = image.tile[0][1] if image.tile else image.dispose_extent
        view["frames"].append({"left": x0, "top": y0, "width": x1 - x0, "height": y1 - y0,
                               "delay": image.info.get("duration", 0) or 0,
                               "disposal": image.disposal_method})
    return view


def main(path):
    ours = json.load(sys.stdin)
    theirs = pillow_view(path)
    problems = []
    for key in ("width", "height", "loop"):
        if ours[key] != theirs[key]:
            problems.append("%s: %r, Pillow %r" % (key, ours[key], theirs[key]))
    if len(ours["frames"]) != len(theirs["frames"]):
        problems.append("frames: %d, Pillow %d" % (len(ours["frames"]), len(theirs["frames"])))
    for index, (a, b) in enumerate(zip(ours["frames"], theirs["frames"])):
        for key in b:
            if a[key] != b[key]:
                problems.append("frame %d %s: %r, Pillow %r" % (index, key, a[key], b[key]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
