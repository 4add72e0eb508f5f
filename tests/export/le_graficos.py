"""Reads the charts of an XLSX workbook with openpyxl and prints them as JSON, per sheet."""
import json
import sys

import openpyxl


def ref(data):
    if data is None:
        return None
    for kind in ("numRef", "strRef"):
        r = getattr(data, kind, None)
        if r is not None:
            return r.f
    return None


book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    charts = []
    for chart in sheet._charts:
        charts.append({
            "tag": chart.tagname,
            "direction": getattr(chart, "type", None),
            "series": [{"name": ref(s.tx), "values": ref(s.val), "categories": ref(s.cat)}
                       for s in chart.series],
        })
    sheets.append({"name": sheet.title, "charts": charts})
json.dump(sheets, sys.stdout)
