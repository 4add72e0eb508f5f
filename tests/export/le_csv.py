"""Reads a CSV file with Python's csv module the way the export writes it and prints it as JSON."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    json.dump(list(csv.reader(f, delimiter=";")), sys.stdout)
