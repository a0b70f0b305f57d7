#!/usr/bin/env python3
"""Writes sample-report.docx, the report template the program ships.

Its bookmarks are the program's own:
  Title        a heading and the fields {Document}, {User}, {Date}, {ImageSize}
  Image        the picture of the document with its measurements
  Measurements one table row with {Kind}, {Caption}, {Values}, repeated per
               measurement
Run it again after changing it; the output is byte-for-byte repeatable.
"""
import sys
import zipfile
from xml.sax.saxutils import escape

W = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
     'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
     'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
     'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"')


def run(text, bold=False, size=None):
    props = ''
    if bold or size:
        props = '<w:rPr>' + ('<w:b/>' if bold else '') + (f'<w:sz w:val="{size}"/>' if size else '') + '</w:rPr>'
    return f'<w:r>{props}<w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def para(inner, style=None):
    ppr = f'<w:pPr><w:pStyle w:val="{style}"/></w:pPr>' if style else ''
    return f'<w:p>{ppr}{inner}</w:p>'


def cell(inner, width):
    return f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>{para(inner)}</w:tc>'


def bookmark_start(bid, name):
    return f'<w:bookmarkStart w:id="{bid}" w:name="{name}"/>'


def bookmark_end(bid):
    return f'<w:bookmarkEnd w:id="{bid}"/>'


widths = (2000, 2400, 4600)
borders = ('<w:tblBorders>' + ''.join(
    f'<w:{side} w:val="single" w:sz="4" w:space="0" w:color="808080"/>'
    for side in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV')) + '</w:tblBorders>')
table = (
    '<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/>' + borders + '</w:tblPr><w:tblGrid>'
    + ''.join(f'<w:gridCol w:w="{w}"/>' for w in widths) + '</w:tblGrid>'
    + '<w:tr>' + ''.join(cell(run(t, bold=True), w) for t, w in zip(('Kind', 'Tool', 'Values'), widths)) + '</w:tr>'
    + '<w:tr>'
    + cell(bookmark_start(3, 'Measurements') + run('{Kind}'), widths[0])
    + cell(run('{Caption}'), widths[1])
    + cell(run('{Values}') + bookmark_end(3), widths[2])
    + '</w:tr></w:tbl>')

body = (
    para(bookmark_start(1, 'Title') + run('Measurement report', bold=True, size=36))
    + para(run('Document: ') + run('{Document}'))
    + para(run('Made by ') + run('{User}') + run(' on ') + run('{Date}'))
    + para(run('Image size: ') + run('{ImageSize}') + bookmark_end(1))
    + para(bookmark_start(2, 'Image') + run('[image]') + bookmark_end(2))
    + para(run('Measurements', bold=True, size=28))
    + table
    + para('')
    + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
      '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" w:header="708" w:footer="708" w:gutter="0"/>'
      '</w:sectPr>')

parts = {
    '[Content_Types].xml':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Default Extension="png" ContentType="image/png"/>'
        '<Override PartName="/word/document.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
        '</Types>',
    '_rels/.rels':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="word/document.xml"/></Relationships>',
    'word/_rels/document.xml.rels':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>',
    'word/document.xml':
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        f'<w:document {W}><w:body>{body}</w:body></w:document>',
}

out = sys.argv[1] if len(sys.argv) > 1 else 'sample-report.docx'
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode('utf-8'))
