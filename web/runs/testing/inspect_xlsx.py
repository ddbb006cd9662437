"""Dumps a workbook as openpyxl reads it, as JSON, so that the workbook
tests check the file through a second reader: the document properties, and
for each worksheet the merged ranges, frozen cell, column widths, filter
range, print settings, the texts printed above and below each page, and every
cell that holds a value or a style."""
import json
import sys

import openpyxl


def color(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def cell_info(cell):
    info = {}
    if cell.value is not None:
        info["v"] = cell.value
        info["t"] = cell.data_type
    if cell.number_format != "General":
        info["fmt"] = cell.number_format
    f = cell.font
    if f is not None and (f.b or f.i or (f.name and f.name != "Calibri") or color(f.color) or f.sz not in (None, 11)):
        info["font"] = {"name": f.name, "size": f.sz, "b": bool(f.b), "i": bool(f.i), "color": color(f.color)}
    if cell.fill is not None and cell.fill.fill_type:
        info["fill"] = [cell.fill.fill_type, color(cell.fill.fgColor)]
    b = cell.border.bottom
    if b is not None and b.style:
        info["bottom"] = [b.style, color(b.color)]
    a = cell.alignment
    if a is not None and (a.vertical or a.wrap_text):
        info["align"] = [a.vertical, bool(a.wrap_text)]
    return info


def header_footer_text(hf):
    return {"left": hf.left.text, "center": hf.center.text, "right": hf.right.text}


wb = openpyxl.load_workbook(sys.argv[1])
out = {
    "props": {"creator": wb.properties.creator, "title": wb.properties.title,
              "created": wb.properties.created.isoformat() if wb.properties.created else None},
    "sheets": wb.sheetnames,
}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            info = cell_info(cell)
            if info:
                cells[cell.coordinate] = info
    ps = ws.page_setup
    out[ws.title] = {
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "freeze": ws.freeze_panes,
        "widths": {k: d.width for k, d in sorted(ws.column_dimensions.items()) if d.width},
        "autofilter": ws.auto_filter.ref,
        "orientation": ps.orientation,
        "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
        "fitToWidth": ps.fitToWidth,
        "fitToHeight": ps.fitToHeight,
        "row4height": ws.row_dimensions[4].height,
        "header": header_footer_text(ws.oddHeader),
        "footer": header_footer_text(ws.oddFooter),
        "maxRow": ws.max_row,
        "cells": cells,
    }
json.dump(out, sys.stdout, default=str)
