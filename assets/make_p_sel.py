#!/usr/bin/env python3
"""Draws the calendar's day marker, p_sel.png: a red oval loop on white, 42 x 17 pixels,
drawn like one pen stroke whose end overshoots at the upper left. Two colours only, no
smoothing, so the ring stays crisp when the grid stretches it over its 192 x 68 box.
Standard library only; run it again after changing the shape:  python3 assets/make_p_sel.py"""
import math
import os
import struct
import zlib

WIDTH, HEIGHT = 42, 17
RED, WHITE = (255, 0, 0), (255, 255, 255)


def stroke_points():
    # One and a bit turns, starting and ending at the upper left; the loop widens a little as it
    # goes, so the overshooting end runs just outside its own start.
    cx, cy, rx, ry = 20.5, 8.6, 18.2, 6.4
    start, turn = math.radians(160), math.radians(395)
    steps = 400
    for i in range(steps + 1):
        f = i / steps
        t = start - turn * f          # clockwise on screen
        grow = 0.90 + 0.16 * f
        yield cx + rx * grow * math.cos(t), cy - ry * grow * math.sin(t)


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    f = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + f * dx, ay + f * dy
    return math.hypot(px - qx, py - qy)


def render():
    points = list(stroke_points())
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            px, py = x + 0.5, y + 0.5
            near = min(distance_to_segment(px, py, *points[i], *points[i + 1])
                       for i in range(len(points) - 1))
            row.append(RED if near < 0.75 else WHITE)
        pixels.append(row)
    return pixels


def png(pixels):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB, 24 bits a pixel
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "p_sel.png")
    with open(target, "wb") as out:
        out.write(png(render()))
    for row in render():
        print("".join("#" if p == RED else "." for p in row))
