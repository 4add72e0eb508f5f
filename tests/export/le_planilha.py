"""Reads an XLSX workbook with openpyxl and prints what the export tests check, as JSON."""
import datetime
import json
import sys

import openpyxl


def cell(c):
    value = c.value
    if isinstance(value, datetime.datetime):
        value = value.strftime("%d/%m/%Y")
    return {"value": value, "type": type(c.value).__name__, "format": c.number_format}


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    sheets.append({
        "name": sheet.title,
        "rows": [[cell(c) for c in row] for row in sheet.iter_rows()],
        "freeze": sheet.freeze_panes,
        "filter": sheet.auto_filter.ref,
        "widths": {k: d.width for k, d in sheet.column_dimensions.items()},
        "bold": [c.font.b for c in sheet[1]] if sheet.max_row else [],
    })
json.dump(sheets, sys.stdout)
