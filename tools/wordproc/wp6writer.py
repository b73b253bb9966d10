#!/usr/bin/env python3
"""A minimal writer of WordPerfect 6 documents (the format WordPerfect has kept
since 6.0), for the document engine's fixtures.

    wp6writer.py fixtures OUTDIR

File layout: the 16-byte header ("\\xffWPC", document offset, product 1, type
10 = document, version 2.1, no encryption, offset of the index area), the
header's extension with the file's length at offset 20, an index area with no
packets, then the document text. Text codes used: ASCII characters, 0x80 soft
space, 0xCC hard return, F2/F3 attribute on/off (0x0C bold).
"""
import struct
import sys
from pathlib import Path

BOLD = 0x0C


class WP6:
    def __init__(self):
        self.body = bytearray()

    def text(self, s):
        for ch in s:
            if ch == ' ':
                self.body += b'\x80'
            elif ch == '\n':
                self.body += b'\xcc'
            else:
                self.body += ch.encode('ascii')

    def bold(self, s):
        self.body += bytes([0xF2, BOLD, 0xF2])
        self.text(s)
        self.body += bytes([0xF3, BOLD, 0xF3])

    def render(self, recorded_extra=0):
        index_at = 32
        index = struct.pack('<BBH', 2, 0, 1) + bytes(10)      # the index head alone: no packets
        doc_at = index_at + len(index)
        size = doc_at + len(self.body)
        header = b'\xffWPC' + struct.pack('<I', doc_at) + bytes([1, 10, 2, 1]) + struct.pack('<HH', 0, index_at)
        extension = struct.pack('<HHI', 5, 0, size + recorded_extra)
        extension += bytes(index_at - len(header) - len(extension))
        return header + extension + index + bytes(self.body)


def fixtures():
    d = WP6()
    d.text('The first paragraph of a WordPerfect 6 document.\n')
    d.text('A second paragraph with one ')
    d.bold('bold')
    d.text(' word in it.\n')
    d.text('\n')
    d.text('The last paragraph, after a blank line.\n')
    return {'wp6_paragraphs': d}


def main():
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for name, d in fixtures().items():
        (out / (name + '.wpd')).write_bytes(d.render())


if __name__ == '__main__':
    main()
