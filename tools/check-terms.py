#!/usr/bin/env python3
"""Check the search's terms index against the published classification.

Usage: check-terms.py TERMS CSV

TERMS is the terms index (data/terms.tsv): UTF-8 lines "term<TAB>code[, code...]", the code a
coder would choose first, then the alternatives; blank lines and lines starting with '#' are
comments. CSV is the published classification (semicolon-separated, UTF-8, with the columns
ID;REC_CODE;MKB_CODE;MKB_NAME;ID_PARENT;ADDL_CODE;ACTUAL;DATE).

Reported, one line each, as "TERMS:LINE: message":
  - a line that does not read as "term<TAB>code[, code...]";
  - a code that is absent from the classification or not in force (ACTUAL other than 1);
  - a term whose first code is not final: a block ("I20-I25") or a category with subdivisions
    in force (the first code must be the one a coder records);
  - a term listed more than once (compared as the program compares them: case-insensitively,
    with "ё" read as "е").

The exit status is 0 when nothing is reported, 1 when anything is, 2 on a usage or input error.
"""

import csv
import re
import sys

USAGE = "usage: check-terms.py TERMS CSV"
CODE = re.compile(r"^[A-Z]\d\d(\.\d{1,2})?(-[A-Z]\d\d(\.\d{1,2})?)?$")
SEPARATORS = re.compile(r"[,\s]+")


def read_classification(path):
    """Returns ({code: in force}, {codes with at least one subdivision in force})."""
    in_force = {}
    code_of_id = {}
    parent_of_id = {}
    with open(path, encoding="utf-8-sig", newline="") as f:
        for row in csv.DictReader(f, delimiter=";"):
            code = (row.get("MKB_CODE") or "").strip()
            if not code:
                continue
            actual = (row.get("ACTUAL") or "").strip() == "1"
            in_force[code] = in_force.get(code, False) or actual
            code_of_id[row["ID"].strip()] = code
            if actual:
                parent_of_id[row["ID"].strip()] = (row.get("ID_PARENT") or "").strip()
    with_subdivisions = set()
    for parent in parent_of_id.values():
        if parent in code_of_id:
            with_subdivisions.add(code_of_id[parent])
    return in_force, with_subdivisions


def fold(term):
    """The form the program compares terms in: lower case, "ё" as "е"."""
    return term.lower().replace("ё", "е")


def check(terms_path, in_force, with_subdivisions):
    """Yields the problems of the terms index as "TERMS:LINE: message"."""
    seen = {}
    with open(terms_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            where = f"{terms_path}:{number}"
            if not line.strip() or line.strip().startswith("#"):
                continue
            term, tab, code_list = line.partition("\t")
            term = term.strip()
            codes = [c for c in SEPARATORS.split(code_list.strip()) if c]
            if not tab or not term or not codes or "\t" in code_list or not all(CODE.match(c) for c in codes):
                yield f'{where}: expected "term<TAB>code[, code...]"'
                continue
            for code in codes:
                if code not in in_force:
                    yield f'{where}: {code} is not in the classification ("{term}")'
                elif not in_force[code]:
                    yield f'{where}: {code} is not in force ("{term}")'
            first = codes[0]
            if in_force.get(first) and ("-" in first or first in with_subdivisions):
                yield f'{where}: the first code {first} is not final ("{term}")'
            key = fold(term)
            if key in seen:
                yield f'{where}: "{term}" is already listed on line {seen[key]}'
            else:
                seen[key] = number


def main(argv):
    if len(argv) != 3:
        print(USAGE, file=sys.stderr)
        return 2
    try:
        in_force, with_subdivisions = read_classification(argv[2])
        problems = list(check(argv[1], in_force, with_subdivisions))
    except (OSError, UnicodeDecodeError, KeyError, csv.Error) as error:
        print(f"check-terms.py: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
