#!/usr/bin/env python3
"""Turns an X window dump (xwd, 24 or 32 bits a pixel, ZPixmap) into a PNG, so that a
screenshot of the game window can be looked at:

    xwd -root -display :60 | python3 tests/support/xwd_to_png.py shot.png [X Y W H]

The optional rectangle crops the dump (the game's window on a larger screen)."""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise SystemExit("only 24 or 32 bit ZPixmap dumps, not format %d at %d bits"
                         % (pixmap_format, bits_per_pixel))
    pixels = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        out = bytearray(3 * width)
        for x in range(width):
            chunk = line[x * step:x * step + step]
            if step == 3:
                chunk += b"\0"
            value = struct.unpack(order + "I", chunk)[0]
            out[3 * x] = (value & red_mask) >> shifts[0]
            out[3 * x + 1] = (value & green_mask) >> shifts[1]
            out[3 * x + 2] = (value & blue_mask) >> shifts[2]
        rows.append(bytes(out))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (2, 6):
        raise SystemExit(__doc__)
    width, height, rows = read_xwd(sys.stdin.buffer.read())
    if len(sys.argv) == 6:
        x, y, w, h = (int(v) for v in sys.argv[2:])
        rows = [row[3 * x:3 * (x + w)] for row in rows[y:y + h]]
        width, height = w, h
    write_png(sys.argv[1], width, height, rows)


if __name__ == "__main__":
    main()
