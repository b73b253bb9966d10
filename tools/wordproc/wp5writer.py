#!/usr/bin/env python3
"""A small writer of WordPerfect 5.1 documents, for the document engine's
fixtures and accuracy corpus (no office suite writes WordPerfect).

    wp5writer.py fixtures OUTDIR        hand-checkable .wpd fixtures
    wp5writer.py corpus OUTDIR [N]      N seeded documents (default 12)

File layout: a 16-byte header ("\\xffWPC", document offset, product 1, type
10 = document, version 0.1), one prefix index block (type 0xFFFB) pointing at
the "fonts used" packet (0x0F) and its name pool (0x07), then the document
area. Function codes used: 0x0A hard return; C1 tab; C3/C4 attribute on/off;
D0 01 left/right margin set; D0 04 tab set (absolute stops, from the page's left edge);
D1 01 font change; D2 0B table definition; DC 00/01/02 cell/row/table off;
D6 00/01 footnote/endnote. Variable-length groups are
[code][sub][len u16][data][len u16][sub][code] with len = len(data) + 4.
"""
import random
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import docgen  # noqa: E402  (word list and sentences)

ATTRIBUTES = {'bold': 0x0C, 'italic': 0x08, 'ul': 0x0E, 'uldouble': 0x0B, 'super': 0x05, 'sub': 0x06,
              'strike': 0x0D, 'smallcaps': 0x0F}


def group(code, sub, data):
    n = len(data) + 4
    return bytes([code, sub]) + struct.pack('<H', n) + data + struct.pack('<H', n) + bytes([sub, code])


class WP5:
    def __init__(self, fonts):
        self.fonts = fonts          # [(name, size_pt)]; font 0 is the document's initial font
        self.body = bytearray()
        self.numbers = {0: 0, 1: 0}

    def text(self, s):
        for ch in s:
            if ch == '\t':
                self.body += bytes([0xC1, 0, 0, 0]) + struct.pack('<H', 0) + bytes([0, 0, 0xC1])
            elif ch == '\n':
                self.body += b'\x0a'
            else:
                self.body += ch.encode('latin-1')

    def on(self, name):
        self.body += bytes([0xC3, ATTRIBUTES[name], 0xC3])

    def off(self, name):
        self.body += bytes([0xC4, ATTRIBUTES[name], 0xC4])

    def font(self, index, size=None):
        size = self.fonts[index][1] if size is None else size
        self.body += group(0xD1, 0x01, bytes(25) + bytes([index]) + bytes(2) + struct.pack('<H', int(size * 50)))

    def margins(self, left, right):
        """Left and right margins in WordPerfect units (1200 an inch) from the page's edges."""
        self.body += group(0xD0, 0x01, bytes(4) + struct.pack('<HH', left, right))

    def tab_set(self, stops):
        """Tab stops [(position, kind)] in WordPerfect units from the page's left edge; kind 0 left,
        1 centre, 2 right, 3 decimal. The stops are absolute: no margin offset follows them."""
        positions = b''.join(struct.pack('<H', p) for p, _ in stops)
        positions += struct.pack('<H', 0xFFFF) + bytes(2 * (39 - len(stops)))
        kinds = bytearray(20)
        for i, (_, kind) in enumerate(stops):
            kinds[i // 2] |= kind << 4 if i % 2 == 0 else kind
        self.body += group(0xD0, 0x04, bytes(100) + positions + bytes(kinds))

    def run(self, s, font=None, size=None, **attrs):
        if font is not None or size is not None:
            self.font(font or 0, size)
        for a in attrs:
            self.on(a)
        self.text(s)
        for a in reversed(list(attrs)):
            self.off(a)
        if font is not None or size is not None:
            self.font(0)

    def note(self, s, endnote=False):
        kind = 1 if endnote else 0
        self.numbers[kind] += 1
        num = struct.pack('<H', self.numbers[kind])
        data = bytes([0]) + num + (bytes(4) if endnote else bytes([0]) + bytes(11)) + s.encode('latin-1')
        self.body += group(0xD6, kind, data)

    def table(self, rows, width=7800):
        n = len(rows[0])
        data = bytearray(bytes(2) + struct.pack('<H', n) + bytes(20 + 5 * n))
        data += bytes([0, 0]) + struct.pack('<H', n) + bytes(4) + struct.pack('<HH', 100, 100) + bytes(10)
        data += struct.pack('<H', 0) + struct.pack('<H', width // n) * n + struct.pack('<H', 0) * n + bytes(n) + bytes(8)
        self.body += group(0xD2, 0x0B, bytes(data))
        for r in rows:
            self.body += group(0xDC, 0x01, b'')
            for i, c in enumerate(r):
                self.body += group(0xDC, 0x00, bytes([0, i, 1, 1]) + bytes(4) + struct.pack('<H', 0) + bytes([0]))
                self.text(c)
        self.body += group(0xDC, 0x02, b'')

    def render(self):
        pool, offsets = bytearray(), []
        for name, _ in self.fonts:
            offsets.append(len(pool))
            pool += name.encode('latin-1') + b'\0'
        fonts = bytearray()
        for (name, size), off in zip(self.fonts, offsets):
            rec = bytearray(86)
            rec[18:20] = struct.pack('<H', off)
            rec[47:49] = struct.pack('<H', int(size * 50))
            fonts += rec
        fonts_at = 16 + 50
        pool_at = fonts_at + len(fonts)
        doc_at = pool_at + len(pool)
        index = struct.pack('<HHHI', 0xFFFB, 5, 50, 0)
        index += struct.pack('<HII', 0x0F, len(fonts), fonts_at) + struct.pack('<HII', 0x07, len(pool), pool_at)
        index += struct.pack('<HII', 0, 0, 0) * 2
        header = b'\xffWPC' + struct.pack('<I', doc_at) + bytes([1, 0x0A, 0, 1]) + struct.pack('<HH', 0, 0)
        return header + index + bytes(fonts) + bytes(pool) + bytes(self.body)


def fixtures():
    docs = {}
    # "Courier 10cpi": ten characters an inch, 144 twips each; 65 fill the line.
    d = WP5([('Courier 10cpi', 12)])
    exact = ('abcdefghi ' * 7)[:64] + 'Z'
    d.text(exact + '\n' + exact + 'Y\n')
    docs['wp_mono_fit'] = d

    d = WP5([('Times New Roman', 12), ('Arial', 12)])
    d.text('plain text with one ')
    d.run('bold', bold=True)
    d.text(' word\n\n')
    d.text('A paragraph with a footnote')
    d.note('The footnote text.')
    d.text(' in it.\n')
    d.table([['a1', 'b1', 'c1'], ['a2', 'b2', 'c2']])
    d.text('After the table.\n')
    docs['wp_features'] = d

    # Single underline, then double underline up to and including the paragraph mark.
    d = WP5([('Times New Roman', 12)])
    d.on('ul')
    d.text('single underlined ')
    d.off('ul')
    d.on('uldouble')
    d.text('double underlined\n')
    docs['wp_underline'] = d

    # Tab stops set for indented paragraphs, in "Courier 10cpi" (144 twips a
    # character). After a first paragraph, the left margin moves to 2 in from
    # the page's edge: the paragraphs after it are indented 1 in (1440 twips)
    # past the page margin. The one stop, at 6.5 in from the page's edge, lies
    # 7920 twips into the 9360-twip text area. "abc<tab>ABCDE FGHIJ": from
    # the stop, "ABCDE " and "FGHIJ" take 11 characters where 10 fit, so the
    # last word goes to a second line; with "FGHI" it fits. A stop counted
    # from the indent instead of the page's edge would leave room for 20.
    d = WP5([('Courier 10cpi', 12)])
    d.text('Indented below\n')
    d.margins(2400, 1200)
    d.tab_set([(7800, 0)])
    d.text('abc\tABCDE FGHIJ\nabc\tABCDE FGHI\n')
    docs['wp_tab_stops'] = d
    return docs


def corpus_doc(seed):
    rng = random.Random(seed)
    # Fonts the reference word processor has metrics for (it substitutes
    # printer fonts such as "Courier 10cpi" by look, not by pitch).
    base = rng.choice([('Times New Roman', 12), ('Courier New', 12), ('Arial', 12), ('Times New Roman', 11),
                       ('Arial', 10)])
    d = WP5([base, ('Arial', 12), ('Courier New', 12)])
    for _ in range(rng.randint(8, 60)):
        if rng.random() < 0.15:
            d.text('\n')
            continue
        if rng.random() < 0.2:
            d.text(rng.choice(['Q.', 'A.', 'MR. JONES:']) + '\t')
        for k in range(rng.choice([1, 1, 2, 3, 4, 5, 7, 10])):
            ws = docgen.sentence(rng).split(' ')
            if k:
                d.text(' ')
            if rng.random() < 0.25:
                i = rng.randrange(len(ws))
                style = rng.choice([{'bold': True}, {'italic': True}, {'ul': True}, {'font': 1}, {'size': 14},
                                    {'uldouble': True}, {'font': 2}, {'smallcaps': True}])
                if i:
                    d.text(' '.join(ws[:i]) + ' ')
                d.run(ws[i], **style)
                if i + 1 < len(ws):
                    d.text(' ' + ' '.join(ws[i + 1:]))
            else:
                d.text(' '.join(ws))
        if rng.random() < 0.06:
            d.note(docgen.sentence(rng))
        d.text('\n')
    return d


def main():
    what, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    if what == 'fixtures':
        for name, d in fixtures().items():
            (out / (name + '.wpd')).write_bytes(d.render())
    else:
        n = int(sys.argv[3]) if len(sys.argv) > 3 else 12
        for i in range(n):
            (out / ('wpgen%02d.wpd' % i)).write_bytes(corpus_doc(7000 + i).render())


if __name__ == '__main__':
    main()
