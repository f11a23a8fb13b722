#!/usr/bin/env python3
"""Writes a synthetic classification k times the published one, in the published CSV layout.

    bench/make-scaled-csv.py <published.csv> <k> <output.csv>

The 22 classes stay as they are; everything below them is copied k times. Copy n > 0 of an entry
gets id + n * (largest id + 1), a code with ".n" appended and the name with " (копия n)" appended,
so codes and ids stay unique, levels and shapes are the real ones and searches still find words.
The published file is read at run time and never copied into the repository.
"""
import csv
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, k, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(source, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    header, entries = rows[0], rows[1:]
    col = {name: i for i, name in enumerate(header)}
    stride = max(int(r[col["ID"]]) for r in entries) + 1
    classes = {r[col["ID"]] for r in entries if not r[col["ID_PARENT"]]}
    with open(target, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, delimiter=";", quoting=csv.QUOTE_MINIMAL, lineterminator="\n")
        out.writerow(header)
        for r in entries:
            if r[col["ID"]] in classes:
                out.writerow(r)
        for n in range(k):
            for r in entries:
                if r[col["ID"]] in classes:
                    continue
                copy = list(r)
                copy[col["ID"]] = str(int(r[col["ID"]]) + n * stride)
                parent = r[col["ID_PARENT"]]
                copy[col["ID_PARENT"]] = parent if parent in classes else str(int(parent) + n * stride)
                if n:
                    copy[col["MKB_CODE"]] = f"{r[col['MKB_CODE']]}.{n}"
                    copy[col["MKB_NAME"]] = f"{r[col['MKB_NAME']]} (копия {n})"
                out.writerow(copy)


if __name__ == "__main__":
    main()
