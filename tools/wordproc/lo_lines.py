#!/usr/bin/python3
"""Reference figures from LibreOffice's own layout (needs python3-uno and
libreoffice-writer-nogui; run with the system python3).

For each file: the lines of every paragraph of the main text (table cells
row by row, cell by cell), of the footnotes and of the endnotes, counted
with the view cursor (go to the paragraph's start, then down until the
cursor leaves it), and the page count.

    lo_lines.py FILE... > reference.json
"""
import json
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue

PIPE = 'dictalyne_wordproc_lo'


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def connect():
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    url = 'uno:pipe,name=%s;urp;StarOffice.ComponentContext' % PIPE
    proc = None
    for _ in range(120):
        try:
            return resolver.resolve(url), proc
        except Exception:
            if proc is None:
                proc = subprocess.Popen(['soffice', '--headless', '--invisible', '--nologo', '--norestore',
                                         '--accept=pipe,name=%s;urp;' % PIPE],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.5)
    raise RuntimeError('cannot reach soffice')


def lines_of(vc, para):
    text = para.getText()
    vc.gotoRange(para.getStart(), False)
    n = 1
    while n < 100000:
        before = vc.getPosition()
        if not vc.goDown(1, False):
            break
        after = vc.getPosition()
        if after.Y == before.Y and after.X >= before.X:
            break
        try:
            cur = text.createTextCursorByRange(vc.getStart())
            if text.compareRegionStarts(cur, para.getEnd()) < 0:
                break
        except Exception:
            break       # the cursor went into another text (cell, note)
        n += 1
    return n


def paragraphs(text):
    e = text.createEnumeration()
    while e.hasMoreElements():
        yield e.nextElement()


def measure(desktop, path):
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    doc = desktop.loadComponentFromURL(url, '_blank', 0, (prop('Hidden', True), prop('ReadOnly', True)))
    try:
        ctrl = doc.getCurrentController()
        vc = ctrl.getViewCursor()
        per = []
        for el in paragraphs(doc.getText()):
            if el.supportsService('com.sun.star.text.Paragraph'):
                per.append(lines_of(vc, el))
            elif el.supportsService('com.sun.star.text.TextTable'):
                rows = {}
                for name in el.getCellNames():
                    col = ''.join(ch for ch in name if ch.isalpha())
                    row = int(''.join(ch for ch in name if ch.isdigit()))
                    rows.setdefault(row, []).append((len(col), col, name))
                for r in sorted(rows):
                    for _, _, name in sorted(rows[r]):
                        for p in paragraphs(el.getCellByName(name).getText()):
                            if p.supportsService('com.sun.star.text.Paragraph'):
                                per.append(lines_of(vc, p))
        res = {'file': os.path.basename(path), 'paragraph_lines': per, 'lines': sum(per)}
        notes = 0
        for coll in (doc.getFootnotes(), doc.getEndnotes()):
            for i in range(coll.getCount()):
                for p in paragraphs(coll.getByIndex(i)):
                    try:
                        notes += lines_of(vc, p)
                    except Exception:
                        pass
        res['lines_with_notes'] = res['lines'] + notes
        res['pages'] = ctrl.PageCount
        return res
    finally:
        doc.close(True)


def main():
    ctx, proc = connect()
    desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
    out = []
    for path in sys.argv[1:]:
        try:
            out.append(measure(desktop, path))
        except Exception as e:
            out.append({'file': os.path.basename(path), 'error': str(e)})
        print(path, out[-1].get('lines'), file=sys.stderr)
    json.dump(out, sys.stdout, indent=1)
    if proc is not None:
        try:
            desktop.terminate()
        except Exception:
            pass
        proc.wait(timeout=60)


if __name__ == '__main__':
    main()
