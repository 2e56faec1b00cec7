#!/usr/bin/env python3
"""Writes a C++ source holding a PNG's pixels as RGBA bytes, for the window icon.

    embed_window_icon.py ICON.png OUTPUT.cpp

Reads 8-bit RGB or RGBA PNGs without interlacing (what the icon script writes and
what common editors save); anything else is refused with a message.
"""

import struct
import sys
import zlib

SIZE = 32


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(data, width, height, channels):
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = data[pos], bytearray(data[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, upper_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown PNG filter {kind}")
        rows.append(bytes(line))
        previous = line
    return b"".join(rows)


def decode_png(blob):
    """(width, height, RGBA bytes) of a PNG image."""
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, header, compressed = 8, None, b""
    while pos < len(blob):
        (length,) = struct.unpack(">I", blob[pos : pos + 4])
        kind, body = blob[pos + 4 : pos + 8], blob[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("PNG without a header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB or RGBA PNGs without interlacing are supported")
    channels = 4 if colour == 6 else 3
    pixels = unfilter(zlib.decompress(compressed), width, height, channels)
    if channels == 3:
        pixels = b"".join(pixels[i : i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels


def source(width, height, rgba):
    lines = [", ".join(f"0x{b:02x}" for b in rgba[i : i + 16]) for i in range(0, len(rgba), 16)]
    body = ",\n    ".join(lines)
    return (
        "// Generated from the 32x32 bundle icon at build time; do not edit.\n"
        '#include "config/window_icon.h"\n\n'
        "#include <array>\n#include <cstdint>\n\n"
        "namespace ondrel::config {\n\n"
        "namespace {\n"
        f"constexpr std::array<std::uint8_t, {len(rgba)}> kPixels = {{\n    {body}}};\n"
        "}  // namespace\n\n"
        "shell::Icon window_icon() {\n"
        f"  return {{{width}, {height},\n"
        "          std::vector<std::uint8_t>(kPixels.begin(), kPixels.end())};\n"
        "}\n\n"
        "}  // namespace ondrel::config\n"
    )


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: embed_window_icon.py ICON.png OUTPUT.cpp")
    try:
        with open(argv[1], "rb") as f:
            width, height, rgba = decode_png(f.read())
    except (OSError, ValueError, zlib.error) as e:
        sys.exit(f"{argv[1]}: {e}")
    if (width, height) != (SIZE, SIZE):
        sys.exit(f"{argv[1]}: the window icon must be {SIZE}x{SIZE}, not {width}x{height}")
    with open(argv[2], "w", encoding="ascii") as f:
        f.write(source(width, height, rgba))


if __name__ == "__main__":
    main(sys.argv)
