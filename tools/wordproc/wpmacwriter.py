#!/usr/bin/env python3
"""A small writer of WordPerfect for the Macintosh 2.x and 3.x documents, for
the document engine's fixtures.

    wpmacwriter.py fixtures OUTDIR

File layout: the 16-byte prefix ("\\xffWPC", the document offset as a
little-endian u32, product 1, file type 0x2C = Macintosh document, major
version 2 (2.x) or 3 (3.0-3.5), minor version, no encryption, two reserved
bytes), then optionally a Macintosh resource fork, then the document text,
which runs to the end of the file. Without a fork the text starts right
after the prefix, as some 2.x documents have it.

The resource fork (every number big-endian, offsets from the fork's start at
byte 16): a 16-byte head (data offset, map offset, data length, map length),
the resource data, then the map: 16 reserved bytes, a 4-byte handle, a
2-byte file reference, 2 bytes of attributes, the type list's and the name
list's offsets from the map, then the type list (number of types - 1: 0xFFFF
for none).

Text codes used: ASCII characters 0x20-0x7E, 0x80 hard return, 0x81 hard
page; C3 attribute (4 bytes: C3, attribute (0 bold, 1 italic, 2 underline),
state (1 on, 0 off), C3); and variable-length groups

    [code][subgroup][n u16][n - 4 bytes of data][n u16][subgroup][code]

(the group is n + 4 bytes long; both copies of n big-endian):
  D1 01  font: 12 bytes, then the name as a Pascal string.
  D1 02  font size: 2 bytes, then u16 size in points.
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import wp6writer  # noqa: E402  (writes the fixtures the same way)

ATTRIBUTES = {'bold': 0, 'italic': 1, 'ul': 2}
BREAKS = {'\n': b'\x80', '\f': b'\x81'}


def group(code, sub, data):
    n = len(data) + 4
    return bytes([code, sub]) + struct.pack('>H', n) + data + struct.pack('>H', n) + bytes([sub, code])


def resource_fork():
    """A resource fork with no resources: its head and an empty map."""
    data = b''
    type_list_at, name_list_at = 28, 30
    map_ = bytes(16) + bytes(4) + bytes(2) + bytes(2) + struct.pack('>HH', type_list_at, name_list_at)
    map_ += struct.pack('>H', 0xFFFF)
    head = struct.pack('>IIII', 16, 16 + len(data), len(data), len(map_))
    return head + data + map_


class WPMac:
    def __init__(self, major, minor, fork=True):
        self.major, self.minor, self.fork = major, minor, fork
        self.body = bytearray()

    def text(self, s):
        """Characters; a hard return for "\\n", a hard page for "\\f"."""
        self.body += b''.join(BREAKS.get(ch) or ch.encode('ascii') for ch in s)

    def attribute(self, name, on):
        self.body += bytes([0xC3, ATTRIBUTES[name], 1 if on else 0, 0xC3])

    def run(self, s, name):
        self.attribute(name, True)
        self.text(s)
        self.attribute(name, False)

    def font(self, name, size):
        encoded = name.encode('ascii')
        self.body += group(0xD1, 0x01, bytes(12) + bytes([len(encoded)]) + encoded)
        self.body += group(0xD1, 0x02, bytes(2) + struct.pack('>H', size))

    def render(self):
        prefix = resource_fork() if self.fork else b''
        text_at = 16 + len(prefix)
        header = b'\xffWPC' + struct.pack('<I', text_at) + bytes([1, 0x2C, self.major, self.minor]) + bytes(4)
        return header + prefix + bytes(self.body)


def letter(major, minor, fork):
    """In "Courier" at 12 points (ten characters an inch) on the default
    letter page with 1-inch margins, 65 characters fill a line: a short
    paragraph, one of exactly 65 characters, one of 66 that takes two lines,
    a word in bold, a hard page and a last paragraph."""
    d = WPMac(major, minor, fork)
    d.font('Courier', 12)
    exact = ('abcdefghi ' * 7)[:64] + 'Z'
    d.text('Dear Sir,\n')
    d.text(exact + '\n')
    d.text(exact + 'Y\n')
    d.text('Thank you for the ')
    d.run('tapes', 'bold')
    d.text(' of the meeting.\f')
    d.text('Yours faithfully,\n')
    return d


def fixtures():
    return {'wpmac2_letter': letter(2, 1, fork=False), 'wpmac3_letter': letter(3, 0, fork=True)}


if __name__ == '__main__':
    wp6writer.write_fixtures(fixtures())
