#!/usr/bin/env python3
"""Draws the program's icon: a blue rounded square with a white upward
arrow (an update), 32-bit with alpha, written as .ico: the large and small
icon sizes of 100 %, 125 %, 150 % and 200 % scale, so a DPI-aware program
gets a sharp icon at each."""
import struct
import sys


def pixel(x, y, size):
    s = size / 32.0
    fx, fy = x + 0.5, y + 0.5
    lo, hi, r = 1 * s, size - 1 * s, 4 * s
    # Rounded square: within radius r of the inner rectangle.
    nx = min(max(fx, lo + r), hi - r)
    ny = min(max(fy, lo + r), hi - r)
    if (fx - nx) ** 2 + (fy - ny) ** 2 > r * r:
        return (0, 0, 0, 0)
    cx = 16 * s
    head = 6 * s <= fy <= 16 * s and abs(fx - cx) <= (fy - 6 * s)
    shaft = 15 * s <= fy <= 26 * s and abs(fx - cx) <= 3 * s
    if head or shaft:
        return (255, 255, 255, 255)
    return (0x2B, 0x6C, 0xD9, 255)  # RGBA


def image(size):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b''
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask_row = ((size + 31) // 32) * 4
    mask = b'\0' * mask_row * size
    return header + b''.join(rows) + mask


def main(out):
    sizes = (64, 48, 40, 32, 24, 20, 16)
    images = [image(s) for s in sizes]
    data = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(out, 'wb') as f:
        f.write(data + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1])
