#!/usr/bin/env python3
"""Writes the menu's small pictures (RGBA PNG) into content/Sprites/: currency, attribute, star, lock and
pack icons and the skins' top-down figures, all drawn here from circles and polygons.

Usage: tools/make_menu_icons.py [CONTENT_DIR]
Every picture is made from simple shapes in this script, so the files carry no outside licence. The skin
figures are light grey on white so that the skin's colour tints them.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 3  # per axis, for smooth edges


def png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0..255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return inside


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def draw(path, size, layers):
    """layers: (shape, colour) painted in order over a transparent picture; shapes use 0..1 coordinates."""
    w, h = size
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / w
                    y = (py + (sy + 0.5) / SAMPLES) / h
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour:
                        a = colour[3] / 255.0
                        for i in range(3):
                            acc[i] += colour[i] * a
                        acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(acc[i] / acc[3]) for i in range(3)) + (int(alpha * 255),))
        rows.append(row)
    png(path, w, h, rows)


GOLD = (242, 201, 76, 255)
GOLD_DARK = (196, 140, 30, 255)
GEM = (127, 211, 255, 255)
GEM_DARK = (60, 140, 210, 255)
WHITE = (255, 255, 255, 255)


def gem(cx, cy, s):
    top = polygon([(cx - s, cy - s * 0.2), (cx - s * 0.5, cy - s * 0.7), (cx + s * 0.5, cy - s * 0.7),
                   (cx + s, cy - s * 0.2), (cx, cy + s)])
    facet = polygon([(cx - s * 0.5, cy - s * 0.2), (cx + s * 0.5, cy - s * 0.2), (cx, cy + s * 0.8)])
    return [(top, GEM_DARK), (facet, GEM)]


def main():
    root = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "content", "Sprites")
    icon = (64, 64)
    draw(os.path.join(root, "Icons/Coin.png"), icon,
         [(circle(0.5, 0.5, 0.46), GOLD_DARK), (circle(0.5, 0.5, 0.38), GOLD), (box(0.44, 0.28, 0.56, 0.72), GOLD_DARK)])
    draw(os.path.join(root, "Icons/Gem.png"), icon, gem(0.5, 0.45, 0.42))
    draw(os.path.join(root, "Icons/Star.png"), icon, [(polygon(star_points(0.5, 0.54, 0.48, 0.2)), GOLD)])
    draw(os.path.join(root, "Icons/Lock.png"), icon,
         [(ring(0.5, 0.4, 0.16, 0.26), GOLD), (box(0.18, 0.42, 0.82, 0.92), GOLD), (circle(0.5, 0.62, 0.07), GOLD_DARK),
          (box(0.47, 0.64, 0.53, 0.8), GOLD_DARK)])
    draw(os.path.join(root, "Icons/Play.png"), icon, [(polygon([(0.25, 0.15), (0.85, 0.5), (0.25, 0.85)]), WHITE)])
    draw(os.path.join(root, "Icons/Circle.png"), (128, 128), [(circle(0.5, 0.5, 0.49), WHITE)])
    draw(os.path.join(root, "Icons/Ring.png"), (128, 128), [(ring(0.5, 0.5, 0.4, 0.49), WHITE)])
    draw(os.path.join(root, "Icons/Bullet.png"), icon,
         [(box(0.36, 0.35, 0.64, 0.9), GOLD), (circle(0.5, 0.35, 0.14), GOLD_DARK)])

    # Attributes: a heart, a shield, a sword and a pair of speed chevrons.
    draw(os.path.join(root, "Attributes/Health.png"), icon,
         [(circle(0.33, 0.38, 0.2), (217, 83, 79, 255)), (circle(0.67, 0.38, 0.2), (217, 83, 79, 255)),
          (polygon([(0.14, 0.46), (0.86, 0.46), (0.5, 0.9)]), (217, 83, 79, 255))])
    draw(os.path.join(root, "Attributes/Defence.png"), icon,
         [(polygon([(0.15, 0.15), (0.85, 0.15), (0.85, 0.5), (0.5, 0.92), (0.15, 0.5)]), (58, 123, 213, 255)),
          (polygon([(0.5, 0.22), (0.76, 0.22), (0.76, 0.5), (0.5, 0.82)]), (110, 170, 240, 255))])
    draw(os.path.join(root, "Attributes/Attack.png"), icon,
         [(polygon([(0.78, 0.1), (0.9, 0.22), (0.4, 0.72), (0.28, 0.6)]), (220, 225, 235, 255)),
          (polygon([(0.2, 0.55), (0.45, 0.8), (0.38, 0.87), (0.13, 0.62)]), GOLD_DARK),
          (polygon([(0.22, 0.72), (0.28, 0.78), (0.14, 0.92), (0.08, 0.86)]), GOLD)])
    chevron = lambda x: polygon([(x, 0.15), (x + 0.2, 0.15), (x + 0.45, 0.5), (x + 0.2, 0.85), (x, 0.85), (x + 0.25, 0.5)])
    draw(os.path.join(root, "Attributes/Speed.png"), icon, [(chevron(0.1), (63, 185, 80, 255)), (chevron(0.42), (120, 220, 130, 255))])

    # Shop: one, three and six gems.
    piles = {0: [(0.5, 0.5)], 1: [(0.3, 0.6), (0.7, 0.6), (0.5, 0.35)],
             2: [(0.2, 0.68), (0.5, 0.68), (0.8, 0.68), (0.35, 0.45), (0.65, 0.45), (0.5, 0.22)]}
    for k, spots in piles.items():
        size = 0.36 if k == 0 else (0.22 if k == 1 else 0.16)
        layers = []
        for (x, y) in spots:
            layers += gem(x, y, size)
        draw(os.path.join(root, "Shop/Gold%d.png" % k), icon, layers)

    # Game modes: everyone together against the bots, and two teams.
    blue, red, grey = (80, 150, 230, 255), (230, 90, 80, 255), (140, 150, 165, 255)
    together = [(circle(0.2 + 0.2 * i, 0.7, 0.08), blue) for i in range(4)]
    together += [(circle(0.3 + 0.4 * i, 0.3, 0.1), grey) for i in range(2)]
    draw(os.path.join(root, "Modes/ModeA.png"), (128, 64), together)
    teams = [(circle(0.15, 0.3 + 0.4 * i, 0.08), blue) for i in range(2)]
    teams += [(circle(0.85, 0.3 + 0.4 * i, 0.08), red) for i in range(2)]
    teams += [(box(0.48, 0.1, 0.52, 0.9), (220, 220, 220, 255)), (circle(0.5, 0.5, 0.1), grey)]
    draw(os.path.join(root, "Modes/ModeB.png"), (128, 64), teams)

    # Skins: a fighter seen from above, in light greys for the skin's colour to tint.
    body = (200, 200, 200, 255)
    for k in range(4):
        layers = [(circle(0.5, 0.56, 0.36), (150, 150, 150, 255)), (circle(0.5, 0.56, 0.32), body),
                  (circle(0.5, 0.4, 0.16), WHITE)]
        if k == 1:  # a runner's stripe
            layers.append((box(0.46, 0.62, 0.54, 0.86), (160, 160, 160, 255)))
        if k == 2:  # heavy pads
            layers += [(circle(0.2, 0.56, 0.12), (170, 170, 170, 255)), (circle(0.8, 0.56, 0.12), (170, 170, 170, 255))]
        if k == 3:  # a blade at the side
            layers.append((polygon([(0.78, 0.2), (0.86, 0.2), (0.86, 0.62), (0.78, 0.62)]), WHITE))
        layers.append((box(0.44, 0.05, 0.56, 0.25), (120, 120, 120, 255)))  # the gun, pointing forward
        draw(os.path.join(root, "Skins/Player%d.png" % k), (128, 128), layers)


if __name__ == "__main__":
    main()
