#!/usr/bin/env python3
"""A minimal writer of WordPerfect 6 documents (the format WordPerfect has kept
since 6.0), for the document engine's fixtures.

    wp6writer.py fixtures OUTDIR

File layout: the 16-byte header ("\\xffWPC", document offset, product 1, type
10 = document, version 2.1, no encryption, offset of the index area), the
header's extension with the file's length at offset 20, an index area with no
packets, then the document text. Text codes used: ASCII characters, 0x80 soft
space, 0xCC hard return, F2/F3 attribute on/off (0x0C bold), and
variable-length groups:

    [code][subgroup][size u16][flags][prefix count, PIDs if flags & 0x80]
    [non-deletable size u16][non-deletable data][deletable data][size u16][code]

where size counts the whole group. Groups used (positions in WordPerfect
units, 1200 an inch, from the page's left edge):
  D2 00  left margin set: u16 margin.
  D3 04  tab set: u8 0 absolute / 1 relative to the left margin, u16 the left
         margin the stops were set against (relative sets), u8 count, then
         per stop u8 kind (0 left, 1 centre, 2 right, 3 decimal) and u16
         position. A relative stop lies (position - that margin) from
         whatever the left margin is where it applies.
  D4 1A  font face change: one prefix ID (0: none), non-deletable u16 old
         size, u16 hash, u16 font index, u16 size (fiftieths of a point), then a
         font descriptor as deletable data: 22 bytes of metrics and classes,
         u16 name length, the name in 16-bit characters (set 0: ASCII).
  E0 10  tab, E0 30 left indent: u16 the position the tab or indent reaches.
"""
import struct
import sys
from pathlib import Path

BOLD = 0x0C
WPU = 1200              # WordPerfect units an inch
TAB_LEFT = 0x02 << 3
LEFT_INDENT = 0x06 << 3


def group(code, sub, data, deletable=b'', prefix_ids=None):
    head = bytes([code, sub])
    flags = 0x80 if prefix_ids is not None else 0
    after = bytes([flags])
    if prefix_ids is not None:
        after += bytes([len(prefix_ids)]) + b''.join(struct.pack('<H', p) for p in prefix_ids)
    after += struct.pack('<H', len(data)) + data + deletable
    size = len(head) + 2 + len(after) + 3
    return head + struct.pack('<H', size) + after + struct.pack('<H', size) + bytes([code])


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

    def font(self, name, size):
        """A font by name, without a prefix packet for it; size in points."""
        wpu = int(size * 50)            # fiftieths of a point
        name_chars = b''.join(struct.pack('<H', ord(c)) for c in name) + bytes(2)
        descriptor = bytes(22) + struct.pack('<H', len(name_chars)) + name_chars
        self.body += group(0xD4, 0x1A, struct.pack('<HHHH', wpu, 0, 0, wpu), descriptor, prefix_ids=[0])

    def left_margin(self, position):
        """The left margin, in WordPerfect units from the page's left edge."""
        self.body += group(0xD2, 0x00, struct.pack('<H', position))

    def tab_set(self, stops, relative_to=None):
        """Tab stops [(position, kind)] in WordPerfect units from the page's
        left edge, as set while the left margin stood at relative_to (a
        relative set) or absolute (relative_to None)."""
        data = struct.pack('<BHB', 0 if relative_to is None else 1, relative_to or 0, len(stops))
        data += b''.join(struct.pack('<BH', kind, position) for position, kind in stops)
        self.body += group(0xD3, 0x04, data)

    def tab(self, position):
        """A left tab reaching `position` (from the page's left edge)."""
        self.body += group(0xE0, TAB_LEFT, struct.pack('<H', position))

    def indent(self, position):
        """A left indent to `position` (from the page's left edge): the
        paragraph's lines start there up to its hard return."""
        self.body += group(0xE0, LEFT_INDENT, struct.pack('<H', position))

    def render(self, recorded_extra=0):
        index_at = 32
        index = struct.pack('<BBH', 2, 0, 1) + bytes(10)      # the index head alone: no packets
        doc_at = index_at + len(index)
        size = doc_at + len(self.body)
        header = b'\xffWPC' + struct.pack('<I', doc_at) + bytes([1, 10, 2, 1]) + struct.pack('<HH', 0, index_at)
        extension = struct.pack('<HHI', 5, 0, size + recorded_extra)
        extension += bytes(index_at - len(header) - len(extension))
        return header + extension + index + bytes(self.body)


def inches(x):
    return int(round(x * WPU))


def tab_stop_fixture():
    """Tab stops in paragraphs indented by a margin change and by the indent
    code, in "Courier 10cpi" (ten characters an inch) on a letter page with
    1-inch margins: 65 characters from margin to margin. Every pair of
    paragraphs is "abc<tab>ABCDE FGHIJ" and "abc<tab>ABCDE FGHI" with the tab
    reaching 6.5 in from the page's edge, 55 characters into the text area:
    10 characters are left, so "FGHIJ" takes a second line and "FGHI" fits.
    A stop shifted by the indent, or an indent dropped, moves the tab to
    another stop or past the margin and changes those lines."""
    d = WP6()
    d.font('Courier 10cpi', 12)
    d.text('Tab stops below\n')

    # Absolute stops after a left margin moved to 2 in: the stop at 6.5 in
    # stays where the page's edge puts it.
    d.tab_set([(inches(6.5), 0)])
    d.left_margin(inches(2))
    for tail in ('FGHIJ', 'FGHI'):
        d.text('abc')
        d.tab(inches(6.5))
        d.text('ABCDE ' + tail + '\n')

    # Relative stops set against a 1-inch margin, 1 in and 4.5 in from it,
    # followed by the same 2-inch margin: they move with the margin to 3 in
    # and 6.5 in. The first paragraph pair reaches 6.5 in with two tabs...
    d.left_margin(inches(1))
    d.tab_set([(inches(2), 0), (inches(5.5), 0)], relative_to=inches(1))
    d.left_margin(inches(2))
    for tail in ('FGHIJ', 'FGHI'):
        d.text('abc')
        d.tab(inches(3))
        d.tab(inches(6.5))
        d.text('ABCDE ' + tail + '\n')
    # ... the second is indented to the first stop (3 in), its lines starting
    # there, and one tab reaches the second.
    for tail in ('FGHIJ', 'FGHI'):
        d.indent(inches(3))
        d.text('abc')
        d.tab(inches(6.5))
        d.text('ABCDE ' + tail + '\n')

    # Absolute stops at 3 in and 6.5 in with the margin back at 1 in, the
    # paragraphs indented to 3 in: lines start 20 characters in.
    d.left_margin(inches(1))
    d.tab_set([(inches(3), 0), (inches(6.5), 0)])
    for tail in ('FGHIJ', 'FGHI'):
        d.indent(inches(3))
        d.text('abc')
        d.tab(inches(6.5))
        d.text('ABCDE ' + tail + '\n')
    return d


def tab_kinds_fixture():
    """Centre, right and decimal tab stops, in "Courier 10cpi" with 65
    characters from margin to margin. Each set has its stop of that kind 30
    characters into the text area (4 in from the page's edge), then left
    stops at 33 and 55 characters. Every paragraph is "abc<tab>X<tab>ABCDE
    FGHIJ": when X, aligned at the first stop, ends before the 33rd
    character, the second tab reaches 33 and the paragraph takes one line;
    when it ends past it, the tab goes on to 55, "FGHIJ" does not fit and
    it takes two. Each X is chosen so that the stop read as any other kind
    changes the paragraph's lines:
      right "ABCDEFGHIJ" ends at 30 (left: 40, centre: 35): 1 line;
      centre "ABCD" ends at 32 (left: 34), "ABCDEFGHIJ" at 35 (right: 30):
        1 and 2 lines;
      decimal "12345.5" ends at 32 (left: 37, centre: 33.5), "12.5555" at
        35 (right: 30): 1 and 2 lines.
    (Every tab is written as the left tab code: in a paragraph the library
    hands each on as a tab, and the stop it reaches decides its kind.)"""
    d = WP6()
    d.font('Courier 10cpi', 12)
    d.text('Tab kinds below\n')
    for kind, cases in ((2, ['ABCDEFGHIJ']), (1, ['ABCD', 'ABCDEFGHIJ']), (3, ['12345.5', '12.5555'])):
        d.tab_set([(inches(4), kind), (inches(4.3), 0), (inches(6.5), 0)])
        for x in cases:
            d.text('abc')
            d.tab(inches(4))
            d.text(x)
            d.tab(inches(4.3))
            d.text('ABCDE FGHIJ\n')
    return d


def fixtures():
    d = WP6()
    d.text('The first paragraph of a WordPerfect 6 document.\n')
    d.text('A second paragraph with one ')
    d.bold('bold')
    d.text(' word in it.\n')
    d.text('\n')
    d.text('The last paragraph, after a blank line.\n')
    return {'wp6_paragraphs': d, 'wp6_tab_stops': tab_stop_fixture(), 'wp6_tab_kinds': tab_kinds_fixture()}


def write_fixtures(docs):
    """Writes each document as NAME.wpd into the folder given after "fixtures"."""
    out = Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for name, d in docs.items():
        (out / (name + '.wpd')).write_bytes(d.render())


if __name__ == '__main__':
    write_fixtures(fixtures())
