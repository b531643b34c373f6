#!/usr/bin/env python3
"""Writes each image of a Windows icon file as a PNG of its size, for the hicolor theme.

usage: ico_to_png.py ICON OUTDIR SIZE...

Writes OUTDIR/SIZE.png for each SIZE the icon holds (16 -> 16.png, 16 x 16 pixels), and fails
naming a SIZE it does not hold. An image stored as PNG is copied; one stored as a
bottom-up 32-bit BGRA bitmap (the form icon editors write for the small sizes) is turned into
an RGBA PNG. Every read is checked against the file's length.
"""

import struct
import sys
import zlib


def fail(message):
    sys.exit("ico_to_png.py: " + message)


def field(data, fmt, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        fail("truncated icon file")
    return struct.unpack_from(fmt, data, offset)


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bitmap_to_png(image, size):
    header_size, width, height, _, bits = field(image, "<IiiHH", 0)
    if width != size or height != 2 * size or bits != 32:
        fail("image of size %d is not a %d x %d 32-bit bitmap" % (size, size, size))
    stride = 4 * size
    if header_size + stride * size > len(image):
        fail("truncated bitmap of size %d" % size)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        bgra = image[header_size + y * stride:header_size + (y + 1) * stride]
        rgba = bytearray(bgra)
        rgba[0::4], rgba[2::4] = bgra[2::4], bgra[0::4]
        rows.append(bytes(rgba))
    return png(size, size, rows)


def main():
    if len(sys.argv) < 4:
        fail("usage: ico_to_png.py ICON OUTDIR SIZE...")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    reserved, kind, count = field(data, "<HHH", 0)
    if reserved != 0 or kind != 1:
        fail("not an icon file")
    images = {}
    for i in range(count):
        width, _, _, _, _, _, length, offset = field(data, "<BBBBHHII", 6 + 16 * i)
        if offset + length > len(data):
            fail("image %d lies past the end of the file" % i)
        images[width or 256] = data[offset:offset + length]
    for size in map(int, sys.argv[3:]):
        if size not in images:
            fail("no image of size %d" % size)
        image = images[size]
        out = image if image.startswith(b"\x89PNG") else bitmap_to_png(image, size)
        with open("%s/%d.png" % (sys.argv[2], size), "wb") as f:
            f.write(out)


main()
