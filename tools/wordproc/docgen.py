#!/usr/bin/env python3
"""Generates flat ODF text documents (.fodt) for the document engine's test
fixtures and its accuracy corpus; LibreOffice then converts them to Word
97-2003 (.doc):

    docgen.py fixtures OUTDIR        hand-checkable fixtures (tests/fixtures/wordproc)
    docgen.py corpus OUTDIR [N]      N seeded pseudo-random documents (default 40)

then:  soffice --headless --convert-to doc --outdir OUTDIR OUTDIR/*.fodt

Kerning is switched off (a word processor's .doc default), hyphenation too.
"""
import random
import sys
from pathlib import Path
from xml.sax.saxutils import escape

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"')

FONTS = [('Times New Roman', 'roman', 'variable'), ('Arial', 'swiss', 'variable'),
         ('Courier New', 'modern', 'fixed'), ('Calibri', 'swiss', 'variable'),
         ('Cambria', 'roman', 'variable'), ('Palatino Linotype', 'roman', 'variable')]

# character properties -> ODF text-properties attributes
def text_attrs(props):
    out = []
    for k, v in sorted(props.items()):
        if k == 'font':
            out.append('style:font-name="%s"' % v)
        elif k == 'size':
            out.append('fo:font-size="%gpt"' % v)
        elif k == 'bold' and v:
            out.append('fo:font-weight="bold"')
        elif k == 'italic' and v:
            out.append('fo:font-style="italic"')
        elif k == 'ul':
            out.append('style:text-underline-style="solid" style:text-underline-width="auto" '
                       'style:text-underline-color="font-color"' +
                       (' style:text-underline-type="double"' if v == 'double' else ''))
        elif k == 'super' and v:
            out.append('style:text-position="super 58%"')
        elif k == 'sub' and v:
            out.append('style:text-position="sub 58%"')
        elif k == 'strike' and v:
            out.append('style:text-line-through-style="solid" style:text-line-through-type="single"')
        elif k == 'smallcaps' and v:
            out.append('fo:font-variant="small-caps"')
        elif k == 'caps' and v:
            out.append('fo:text-transform="uppercase"')
    return ' '.join(out)


class Doc:
    def __init__(self, font='Times New Roman', size=12, margins=(1.0, 1.0, 1.0, 1.0)):
        self.font, self.size, self.margins = font, size, margins
        self.tstyles, self.pstyles, self.body, self.notes = {}, {}, [], 0
        self.lists = False
        self.tables = 0

    def _tstyle(self, props):
        key = tuple(sorted(props.items()))
        return self.tstyles.setdefault(key, 'T%d' % (len(self.tstyles) + 1))

    def _pstyle(self, pprops, mark):
        key = (tuple(sorted(pprops.items())), tuple(sorted(mark.items())))
        if key == ((), ()):
            return 'Standard'
        return self.pstyles.setdefault(key, 'P%d' % (len(self.pstyles) + 1))

    def run(self, text, **props):
        t = escape(text).replace('\t', '<text:tab/>').replace('\n', '<text:line-break/>')
        t = t.replace('  ', ' <text:s/>')
        if not props:
            return t
        return '<text:span text:style-name="%s">%s</text:span>' % (self._tstyle(props), t)

    def note(self, text, endnote=False):
        self.notes += 1
        cls = 'endnote' if endnote else 'footnote'
        return ('<text:note text:id="n%d" text:note-class="%s"><text:note-citation>%d</text:note-citation>'
                '<text:note-body><text:p text:style-name="%s">%s</text:p></text:note-body></text:note>'
                % (self.notes, cls, self.notes, 'Endnote' if endnote else 'Footnote', escape(text)))

    def para(self, content='', mark=None, **pprops):
        self.body.append('<text:p text:style-name="%s">%s</text:p>' % (self._pstyle(pprops, mark or {}), content))

    def numbered(self, items, bullet=False):
        """A list whose labels the word processor keeps outside the text."""
        self.lists = True
        self.body.append('<text:list text:style-name="%s">%s</text:list>' % (
            'LB' if bullet else 'LN',
            ''.join('<text:list-item><text:p text:style-name="Standard">%s</text:p></text:list-item>' % escape(t)
                    for t in items)))

    def table(self, rows, widths=None):
        """A table across the margins. A cell is its text, or a list of its
        parts in order: a string is a paragraph, a list of rows a table
        nested in the cell (as wide as the cell allows)."""
        self.body.append(self._table(rows, 'Tbl'))

    def _table(self, rows, style):
        self.tables += 1
        out = ['<table:table table:name="Table%d"%s>' % (self.tables, ' table:style-name="%s"' % style if style else '')]
        out.append('<table:table-column table:number-columns-repeated="%d"/>' % len(rows[0]))
        for r in rows:
            out.append('<table:table-row>')
            for c in r:
                out.append('<table:table-cell table:style-name="Cell" office:value-type="string">')
                for part in [c] if isinstance(c, str) else c:
                    if isinstance(part, str):
                        out.append('<text:p text:style-name="Standard">%s</text:p>' % escape(part))
                    else:
                        out.append(self._table(part, None))
                out.append('</table:table-cell>')
            out.append('</table:table-row>')
        out.append('</table:table>')
        return ''.join(out)

    def render(self):
        fonts = ''.join('<style:font-face style:name="%s" svg:font-family="\'%s\'" style:font-family-generic="%s" '
                        'style:font-pitch="%s"/>' % (f[0], f[0], f[1], f[2]) for f in FONTS)
        l, r, t, b = self.margins
        auto = ['<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in" '
                'fo:page-height="11in" fo:margin-top="%gin" fo:margin-bottom="%gin" fo:margin-left="%gin" '
                'fo:margin-right="%gin"/></style:page-layout>' % (t, b, l, r),
                '<style:style style:name="Tbl" style:family="table"><style:table-properties style:width="%gin" '
                'table:align="margins"/></style:style>' % (8.5 - l - r),
                '<style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties '
                'fo:padding="0.075in" fo:border="0.5pt solid #000000"/></style:style>']
        if self.lists:
            level = ('<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
                     '<style:list-level-label-alignment text:label-followed-by="listtab" '
                     'text:list-tab-stop-position="0.5in" fo:text-indent="-0.25in" fo:margin-left="0.5in"/>'
                     '</style:list-level-properties>')
            auto.append('<text:list-style style:name="LN"><text:list-level-style-number text:level="1" '
                        'style:num-suffix="." style:num-format="1">%s</text:list-level-style-number></text:list-style>'
                        % level)
            auto.append('<text:list-style style:name="LB"><text:list-level-style-bullet text:level="1" '
                        'text:bullet-char="\u2022">%s</text:list-level-style-bullet></text:list-style>' % level)
        for key, name in self.tstyles.items():
            auto.append('<style:style style:name="%s" style:family="text"><style:text-properties %s/></style:style>'
                        % (name, text_attrs(dict(key))))
        for (pkey, mkey), name in self.pstyles.items():
            attrs = []
            for k, v in pkey:
                attrs.append({'left': 'fo:margin-left="%gin"', 'right': 'fo:margin-right="%gin"',
                              'first': 'fo:text-indent="%gin"', 'align': 'fo:text-align="%s"',
                              'lh': 'fo:line-height="%s%%"', 'before': 'fo:margin-top="%gin"',
                              'after': 'fo:margin-bottom="%gin"'}[k] % v)
            tabs = ''
            auto.append('<style:style style:name="%s" style:family="paragraph" style:parent-style-name="Standard">'
                        '<style:paragraph-properties %s>%s</style:paragraph-properties>'
                        '<style:text-properties %s/></style:style>'
                        % (name, ' '.join(attrs), tabs, text_attrs(dict(mkey))))
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
                'office:mimetype="application/vnd.oasis.opendocument.text">'
                '<office:font-face-decls>%s</office:font-face-decls><office:styles>'
                '<style:default-style style:family="paragraph"><style:paragraph-properties '
                'style:tab-stop-distance="0.5in"/><style:text-properties style:font-name="%s" fo:font-size="%gpt" '
                'fo:language="en" fo:country="US" fo:hyphenate="false" style:letter-kerning="false"/>'
                '</style:default-style>'
                '<style:style style:name="Standard" style:family="paragraph" style:class="text">'
                '<style:paragraph-properties fo:margin-top="0in" fo:margin-bottom="0in" fo:orphans="2" '
                'fo:widows="2"/></style:style>'
                '<style:style style:name="Footnote" style:family="paragraph" style:parent-style-name="Standard">'
                '<style:text-properties fo:font-size="10pt"/></style:style>'
                '<style:style style:name="Endnote" style:family="paragraph" style:parent-style-name="Standard">'
                '<style:text-properties fo:font-size="10pt"/></style:style>'
                '</office:styles><office:automatic-styles>%s</office:automatic-styles><office:master-styles>'
                '<style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>'
                '<office:body><office:text>%s</office:text></office:body></office:document>\n'
                % (NS, fonts, self.font, self.size, ''.join(auto), '\n'.join(self.body)))


# ---------------------------------------------------------------- fixtures

def fixtures():
    docs = {}
    # Courier New 12 pt is 144 twips a character: 65 characters fill 6.5 inches exactly.
    d = Doc('Courier New', 12)
    exact = ('abcdefghi ' * 7)[:64] + 'Z'
    assert len(exact) == 65
    d.para(d.run(exact))
    d.para(d.run(exact + 'Y'))
    d.para(d.run('x' * 130))
    docs['mono_fit'] = d

    d = Doc()
    d.para(d.run('First paragraph with words.'))
    d.para()
    d.para()
    d.para(d.run('   '))
    d.para(d.run('Last one.'))
    docs['blank_paragraphs'] = d

    d = Doc()
    d.para(d.run('plain text with one ') + d.run('bold', bold=True) + d.run(' word in the middle'))
    docs['bold_word'] = d

    d = Doc('Times New Roman', 10.5)
    d.para(d.run('All of this text is set in ten and a half point type.'))
    d.para(d.run('So is this second paragraph.'))
    docs['size_10_5'] = d

    d = Doc()
    d.para(d.run('single underlined text ', ul='single') + d.run('then double underlined', ul='double'),
           mark={'ul': 'double'})
    docs['underline_kinds'] = d

    d = Doc()
    d.para(d.run('Before the table.'))
    d.table([['a1', 'b1', 'c1'], ['a2', 'b2', 'c2']])
    d.para(d.run('After the table.'))
    docs['table'] = d

    # Tables nested in cells. The mark ending a cell right after its nested
    # table takes no line when empty in a cell that holds nothing else (the
    # one cell of the second table), a line when it holds text or follows
    # text of the cell's own before the table (the middle cell of the first).
    d = Doc()
    d.para(d.run('Before the tables.'))
    d.table([['Outer one', ['Text before', [['n1', 'n2']], ''], [[['n3', 'n4']], 'After']]])
    d.table([[[[['n5', 'n6']], '']]])
    d.para(d.run('After the tables.'))
    docs['nested_table'] = d

    # Tables nested two and three deep. In the first, the one outer cell
    # holds a table of two cells, each holding a table: the first cell's
    # empty mark after its table takes no line, the second's holds text; the
    # outer cell's empty mark after the table in it takes none either. The
    # second nests a table three deep, each cell around it ending with an
    # empty mark that takes no line.
    d = Doc()
    d.para(d.run('Before the tables.'))
    two_cells = [[[[['d1', 'd2']], ''], [[['d3']], 'After']]]
    d.table([[[two_cells, '']]])
    three_deep = [[[[[['d4']], '']]], '']
    d.table([[[[[three_deep]], '']]])
    d.para(d.run('After the tables.'))
    docs['nested_table_deep'] = d

    d = Doc()
    d.para(d.run('A paragraph with a footnote') + d.note('The footnote text, long enough to need two lines in the '
                                                         'footnote area at the foot of the page, it goes on and on.')
           + d.run(' and more text after it.'))
    d.para(d.run('Second paragraph with an endnote') + d.note('The endnote.', endnote=True) + d.run('.'))
    docs['notes'] = d

    d = Doc()
    d.para(d.run('Indented by one inch on the left, with enough words to need more than one line of layout '
                 'on the page at twelve points.'), left=1.0)
    d.para(d.run('Q.\tA question line with a tab after the label, long enough that it wraps onto a second line '
                 'and beyond.'))
    d.para(d.run('Centered line.'), align='center')
    docs['indents_tabs'] = d

    d = Doc()
    d.para(d.run('Before the list.'))
    d.numbered(['First item.', 'Second item, with enough words to wrap onto a second line of the page when it is '
                'laid out after its number and the tab.', 'Third item.'])
    docs['numbered_list'] = d
    return docs


# ---------------------------------------------------------------- corpus

WORDS = ('the of and to a in that is was he for it with as his on be at by this had not are but from or have an '
         'they which one you were her all she there would their we him been has when who will more no if out so '
         'said what up its about into than them can only other new some could time these two may then do first '
         'any my now such like our over man me even most made after also did many before must through back years '
         'where much your way well down should because each just those people how too little state good very make '
         'world still own see men work long get here between both life being under never day same another know '
         'while last might us great old year off come since against go came right used take three patient history '
         'examination medication diagnosis treatment appointment hospital physician prescribed reported '
         'approximately significant temperature respiratory cardiovascular abdominal neurological unremarkable '
         'deposition testimony plaintiff defendant counsel objection exhibit attorney witness court record '
         'statement agreement September October Wednesday Thursday Philadelphia Massachusetts '
         'electroencephalography otorhinolaryngology 1998 2003 12:30 $4,500.00 #17 (see above) e-mail "quoted" '
         "it's don't well-known follow-up x-ray 10-15 mg.").split()


def sentence(rng):
    ws = [rng.choice(WORDS) for _ in range(rng.randint(4, 22))]
    ws[0] = ws[0][:1].upper() + ws[0][1:]
    return ' '.join(ws) + rng.choice('....?!;:')


STYLES = [{'bold': True}, {'italic': True}, {'ul': 'single'}, {'font': 'Arial'}, {'size': 14},
          {'bold': True, 'italic': True}, {'ul': 'double'}, {'font': 'Courier New'}, {'smallcaps': True},
          {'strike': True}, {'caps': True}, {'super': True}, {'size': 10.5}]


def corpus_doc(seed):
    rng = random.Random(seed)
    font, size = rng.choice([('Times New Roman', 12), ('Times New Roman', 12), ('Arial', 11), ('Arial', 10),
                             ('Courier New', 12), ('Calibri', 11), ('Cambria', 12), ('Arial', 12),
                             ('Times New Roman', 11), ('Times New Roman', 10.5), ('Calibri', 12)])
    margins = rng.choice([(1.0, 1.0, 1.0, 1.0), (1.0, 1.0, 1.0, 1.0), (1.25, 1.25, 1.0, 1.0), (0.75, 0.75, 0.75, 0.75)])
    d = Doc(font, size, margins)
    for _ in range(rng.randint(10, 70)):
        kind = rng.random()
        if kind < 0.14:
            d.para()
            continue
        pprops = {}
        r = rng.random()
        if r < 0.08:
            pprops['left'] = rng.choice([0.5, 1.0, 0.25])
        elif r < 0.15:
            pprops['first'] = rng.choice([0.5, 0.25])
        elif r < 0.19:
            pprops['left'], pprops['first'] = 0.5, -0.5
        elif r < 0.23:
            pprops['align'] = 'justify'
        elif r < 0.26:
            pprops['align'] = 'center'
        elif r < 0.28:
            pprops['right'] = 0.5
        if rng.random() < 0.05:
            pprops['lh'] = rng.choice([150, 200])
        parts = []
        if kind < 0.32:
            parts.append(d.run(rng.choice(['Q.', 'A.', 'DR. SMITH:', 'MR. JONES:', 'THE COURT:', '1.', '(a)']) + '\t'))
        for _ in range(rng.choice([1, 1, 2, 3, 4, 5, 7, 10])):
            s = sentence(rng)
            if rng.random() < 0.25:
                ws = s.split(' ')
                i = rng.randrange(len(ws))
                pre = ' '.join(ws[:i]) + ' ' if i else ''
                post = ' ' + ' '.join(ws[i + 1:]) if i + 1 < len(ws) else ''
                s = d.run(pre) + d.run(ws[i], **rng.choice(STYLES)) + d.run(post)
            else:
                s = d.run(s)
            parts.append(s)
        content = ' '.join(parts)
        if rng.random() < 0.06:
            content += d.note(sentence(rng) + ' ' + sentence(rng), endnote=rng.random() < 0.3)
        d.para(content, **pprops)
        if rng.random() < 0.04:
            d.table([[sentence(rng) for _ in range(rng.choice([2, 3]))] for _ in range(rng.choice([1, 2, 3]))])
    return d


def main():
    what, out = sys.argv[1], Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    if what == 'fixtures':
        for name, d in fixtures().items():
            (out / (name + '.fodt')).write_text(d.render())
    else:
        n = int(sys.argv[3]) if len(sys.argv) > 3 else 40
        for i in range(n):
            (out / ('gen%02d.fodt' % i)).write_text(corpus_doc(5000 + i).render())


if __name__ == '__main__':
    main()
