#!/usr/bin/env python3
"""Draws the Ondrel icon and writes every file made from it.

A blue document sheet with a folded top-right corner and a bold white "O" ring.
The drawing is described once, in a 256-unit square, and rendered at each size
with signed distances for anti-aliased edges, so the output is the same on every
run. Needs only the Python standard library.

    packaging/make_icons.py            # rewrites the files below

Writes config/icons/{32x32.png,128x128.png,128x128@2x.png,icon.icns,icon.ico}
and packaging/icons/ondrel.svg (the scalable icon for the hicolor theme).
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

UNITS = 256.0
SHEET = (52.0, 20.0, 204.0, 236.0)  # left, top, right, bottom
SHEET_RADIUS = 14.0
FOLD = 52.0  # length of the folded corner's sides
RING_CENTRE = (128.0, 142.0)
RING_OUTER = 58.0
RING_INNER = 33.0

SHEET_BLUE = (0x2F, 0x6C, 0xB0)
FOLD_BLUE = (0x9C, 0xC2, 0xEA)
RING_WHITE = (0xFF, 0xFF, 0xFF)


# --- the drawing as signed distances (negative inside) ------------------------------


def rounded_rect(x, y, box, radius):
    left, top, right, bottom = box
    cx, cy = (left + right) / 2, (top + bottom) / 2
    qx = abs(x - cx) - ((right - left) / 2 - radius)
    qy = abs(y - cy) - ((bottom - top) / 2 - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def fold_line(x, y):
    """Distance to the fold's diagonal; negative on the sheet's side."""
    right, top = SHEET[2], SHEET[1]
    # The line through (right - FOLD, top) and (right, top + FOLD): x - y = right - FOLD - top.
    return ((x - y) - (right - FOLD - top)) / math.sqrt(2.0)


def sheet(x, y):
    return max(rounded_rect(x, y, SHEET, SHEET_RADIUS), fold_line(x, y))


def fold(x, y):
    right, top = SHEET[2], SHEET[1]
    return max(right - FOLD - x, y - (top + FOLD), fold_line(x, y))


def ring(x, y):
    d = math.hypot(x - RING_CENTRE[0], y - RING_CENTRE[1])
    return max(d - RING_OUTER, RING_INNER - d)


LAYERS = ((sheet, SHEET_BLUE), (fold, FOLD_BLUE), (ring, RING_WHITE))


def coverage(distance, pixel):
    """Fraction of a pixel covered, from the distance to the edge in units."""
    return min(1.0, max(0.0, 0.5 - distance / pixel))


def render(size):
    """RGBA bytes (straight alpha) of the icon at size x size pixels."""
    pixel = UNITS / size
    out = bytearray()
    for row in range(size):
        y = (row + 0.5) * pixel
        for col in range(size):
            x = (col + 0.5) * pixel
            r = g = b = a = 0.0  # premultiplied while compositing
            for shape, colour in LAYERS:
                c = coverage(shape(x, y), pixel)
                if c == 0.0:
                    continue
                r = colour[0] * c + r * (1 - c)
                g = colour[1] * c + g * (1 - c)
                b = colour[2] * c + b * (1 - c)
                a = 255 * c + a * (1 - c)
            if a > 0:
                out += bytes((round(r * 255 / a), round(g * 255 / a), round(b * 255 / a), round(a)))
            else:
                out += b"\0\0\0\0"
    return bytes(out)


# --- containers ---------------------------------------------------------------------


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = size * 4
    raw = b"".join(b"\0" + rgba[i * stride : (i + 1) * stride] for i in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def dib(size, rgba):
    """An icon entry as a device-independent bitmap: 32-bit BGRA rows bottom-up,
    then the 1-bit AND mask (all clear: the alpha channel decides)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    stride = size * 4
    rows = []
    for row in reversed(range(size)):
        line = rgba[row * stride : (row + 1) * stride]
        pixels = (line[i : i + 4] for i in range(0, stride, 4))
        rows.append(b"".join(bytes((p[2], p[1], p[0], p[3])) for p in pixels))
    mask_stride = ((size + 31) // 32) * 4
    return header + b"".join(rows) + b"\0" * (mask_stride * size)


def ico(images):
    """Windows icon; images: [(size, entry bytes)], a bitmap or PNG per entry."""
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        side = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return head + entries + data


def icns(images):
    """macOS icon family; images: [(type code, png bytes)]."""
    body = b"".join(code + struct.pack(">I", len(blob) + 8) + blob for code, blob in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def svg():
    left, top, right, bottom = SHEET
    r, k = SHEET_RADIUS, right - FOLD
    cx, cy = RING_CENTRE
    width = RING_OUTER - RING_INNER
    middle = (RING_OUTER + RING_INNER) / 2

    def hexcolour(c):
        return "#%02x%02x%02x" % c

    def n(v):
        return f"{v:g}"

    sheet_path = (
        f"M{n(left + r)} {n(top)}H{n(k)}L{n(right)} {n(top + FOLD)}V{n(bottom - r)}"
        f"A{n(r)} {n(r)} 0 0 1 {n(right - r)} {n(bottom)}H{n(left + r)}"
        f"A{n(r)} {n(r)} 0 0 1 {n(left)} {n(bottom - r)}V{n(top + r)}"
        f"A{n(r)} {n(r)} 0 0 1 {n(left + r)} {n(top)}Z"
    )
    fold_path = f"M{n(k)} {n(top)}L{n(right)} {n(top + FOLD)}H{n(k)}Z"
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
        f'  <path d="{sheet_path}" fill="{hexcolour(SHEET_BLUE)}"/>\n'
        f'  <path d="{fold_path}" fill="{hexcolour(FOLD_BLUE)}"/>\n'
        f'  <circle cx="{n(cx)}" cy="{n(cy)}" r="{n(middle)}" fill="none" '
        f'stroke="{hexcolour(RING_WHITE)}" stroke-width="{n(width)}"/>\n'
        "</svg>\n"
    )


def main():
    icons = ROOT / "config" / "icons"
    icons.mkdir(parents=True, exist_ok=True)
    pixels = {size: render(size) for size in (16, 32, 48, 128, 256, 512)}
    pngs = {size: png(size, rgba) for size, rgba in pixels.items()}
    files = {
        icons / "32x32.png": pngs[32],
        icons / "128x128.png": pngs[128],
        icons / "128x128@2x.png": pngs[256],
        # Bitmaps for the small sizes, which older readers expect; PNG for 256.
        icons / "icon.ico": ico(
            [(s, dib(s, pixels[s])) for s in (16, 32, 48)] + [(256, pngs[256])]
        ),
        icons / "icon.icns": icns(
            [(b"icp4", pngs[16]), (b"icp5", pngs[32]), (b"ic07", pngs[128]), (b"ic08", pngs[256]),
             (b"ic09", pngs[512])]
        ),
        ROOT / "packaging" / "icons" / "ondrel.svg": svg().encode(),
    }
    for path, data in files.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
        print(path.relative_to(ROOT), len(data), "bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
