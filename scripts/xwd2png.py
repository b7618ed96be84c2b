#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24/32-bit TrueColor ZPixmap) to PNG."""
import struct, sys, zlib

def convert(data):
    fields = struct.unpack('>25I', data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bpp, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if fmt != 2 or bpp not in (24, 32):
        raise SystemExit(f'unsupported dump: format {fmt}, {bpp} bits per pixel')
    offset = header_size + ncolors * 12
    order = '<' if byte_order == 0 else '>'
    shift = lambda m: (m & -m).bit_length() - 1
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = bytearray()
    for y in range(height):
        start = offset + y * bytes_per_line
        rows.append(0)
        step = bpp // 8
        for x in range(width):
            p = int.from_bytes(data[start + x * step:start + (x + 1) * step], 'little' if order == '<' else 'big')
            rows += bytes(((p & red_mask) >> rs, (p & green_mask) >> gs, (p & blue_mask) >> bs))
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(rows), 6)) + chunk(b'IEND', b''))

if __name__ == '__main__':
    src = open(sys.argv[1], 'rb').read() if len(sys.argv) > 2 else sys.stdin.buffer.read()
    open(sys.argv[-1], 'wb').write(convert(src))
