#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns gLabels' template database (Debian's glabels-data, GPL-2+) into a
C++ table of label sheets, so that the program needs no XML at run time and
every platform gets the same sheets.

Usage: generate-sheet-templates.py TEMPLATE_DIR OUTPUT.cpp [--summary]

Kept: templates of rectangular labels laid out in one grid, on a paper of
known size, whose labels neither overlap nor run off the page. Equivalents
(equiv="PART": the same sheet sold under another code of the same brand)
are kept under their own code with the geometry of the sheet they name.
Lengths are converted to millimetres exactly (in, pt, cm, mm; no unit is a
point, as gLabels reads it) and written with every digit a double holds.
"""

import glob
import os
import sys
import xml.etree.ElementTree as ET
from fractions import Fraction

MM_PER = {
    "mm": Fraction(1),
    "cm": Fraction(10),
    "in": Fraction(254, 10),
    "pt": Fraction(254, 720),
    "": Fraction(254, 720),
}

# The papers' names as the user reads them; the others keep gLabels' id.
PAPER_NAMES = {"US-Letter": "Carta", "US-Legal": "Ofício (US Legal)"}

# What a label may stick into the next through rounding in the data (1 nm)
# before the labels count as overlapping.
SLACK_MM = Fraction(1, 10**6)

# What the last label of a row or column may stick out of the page before it
# counts as running off it: a few templates are rounded so that it ends a
# hair past the edge. The layout ends it at the edge, the labels of the row
# sharing the difference, so each label's size and place stay within
# 0.001 mm of the template's.
OVERRUN_MM = Fraction(1, 1000)


def length_mm(text):
    text = text.strip()
    # An empty length is 0, as gLabels reads it (one Zweckform x0="").
    if not text:
        return Fraction(0)
    for unit in ("mm", "cm", "in", "pt"):
        if text.endswith(unit):
            return Fraction(text[: -len(unit)].strip()) * MM_PER[unit]
    return Fraction(text) * MM_PER[""]


def read_papers(folder):
    papers = {}
    tree = ET.parse(os.path.join(folder, "paper-sizes.xml"))
    for paper in tree.getroot().iter("Paper-size"):
        papers[paper.get("id")] = (
            length_mm(paper.get("width")),
            length_mm(paper.get("height")),
        )
    return papers


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cpp_mm(value):
    # repr gives the shortest text that reads back as the same double.
    return repr(float(value))


class Summary:
    def __init__(self):
        self.counts = {}

    def add(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1


def read_template(template, papers, summary):
    """The sheet's geometry, or None with the reason counted."""
    size = template.get("size")
    if size == "Other":
        page = (length_mm(template.get("width")), length_mm(template.get("height")))
        paper = None
    elif size in papers:
        page = papers[size]
        paper = PAPER_NAMES.get(size, size)
    else:
        summary.add("left out: unknown paper " + str(size))
        return None
    labels = [
        child for child in template if child.tag.startswith("Label-")
    ]
    if len(labels) != 1:
        summary.add("left out: more than one kind of label")
        return None
    label = labels[0]
    if label.tag != "Label-rectangle":
        summary.add("left out: " + label.tag[len("Label-"):] + " labels")
        return None
    layouts = label.findall("Layout")
    if len(layouts) != 1:
        summary.add("left out: rectangles in more than one grid")
        return None
    layout = layouts[0]
    w = length_mm(label.get("width"))
    h = length_mm(label.get("height"))
    nx = int(layout.get("nx"))
    ny = int(layout.get("ny"))
    x0 = length_mm(layout.get("x0", "0"))
    y0 = length_mm(layout.get("y0", "0"))
    # A pitch means nothing with a single column or row.
    dx = length_mm(layout.get("dx", "0")) if nx > 1 else w
    dy = length_mm(layout.get("dy", "0")) if ny > 1 else h
    if dx < w - SLACK_MM or dy < h - SLACK_MM:
        summary.add("left out: overlapping labels")
        return None
    right = page[0] - x0 - (nx - 1) * dx - w
    bottom = page[1] - y0 - (ny - 1) * dy - h
    if (
        x0 < -SLACK_MM
        or y0 < -SLACK_MM
        or right < -OVERRUN_MM
        or bottom < -OVERRUN_MM
    ):
        summary.add("left out: labels running off the page")
        return None
    if paper is None:
        paper = "%s x %s mm" % (mm_text(page[0]), mm_text(page[1]))
    return {
        "paper": paper,
        "page": page,
        "label": (w, h),
        "origin": (max(x0, 0), max(y0, 0)),
        "pitch": (max(dx, w), max(dy, h)),
        "count": (nx, ny),
    }


def mm_text(value):
    # "66,675", "70": up to three decimals, Brazilian decimal comma.
    text = "%.3f" % float(value)
    text = text.rstrip("0").rstrip(".")
    return text.replace(".", ",")


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    folder, output = argv[1], argv[2]
    papers = read_papers(folder)
    summary = Summary()
    sheets = {}  # (brand, part) -> geometry
    equivalents = []  # (brand, part, equiv)
    order = []
    for path in sorted(glob.glob(os.path.join(folder, "*-templates.xml"))):
        for template in ET.parse(path).getroot().iter("Template"):
            brand, part = template.get("brand"), template.get("part")
            key = (brand, part)
            if key in sheets or any(key == (b, p) for b, p, _ in equivalents):
                summary.add("left out: the same brand and code twice")
                continue
            if template.get("equiv"):
                equivalents.append((brand, part, template.get("equiv")))
                order.append(key)
                continue
            summary.add("templates")
            geometry = read_template(template, papers, summary)
            if geometry is not None:
                sheets[key] = geometry
                order.append(key)
                summary.add("kept")
    resolved = {}
    named = {(brand, part): equiv for brand, part, equiv in equivalents}
    for brand, part, equiv in equivalents:
        summary.add("equivalents")
        # One equivalent names another: followed to the sheet itself.
        seen = {part}
        while (brand, equiv) in named and equiv not in seen:
            seen.add(equiv)
            equiv = named[(brand, equiv)]
        target = sheets.get((brand, equiv))
        if target is None:
            summary.add("equivalents left out with the sheet they name")
            continue
        resolved[(brand, part)] = (target, equiv)
        summary.add("equivalents kept")

    # Sorted the way the user looks for them: brand, then code.
    keys = sorted(
        (k for k in order if k in sheets or k in resolved),
        key=lambda k: (k[0].casefold(), k[1].casefold()),
    )
    seen = set()
    rows = []
    for brand, part in keys:
        folded = (brand + " " + part).casefold()
        if folded in seen:
            summary.add("left out: the same brand and code in another case")
            continue
        seen.add(folded)
        if (brand, part) in sheets:
            geometry, equiv = sheets[(brand, part)], ""
        else:
            geometry, equiv = resolved[(brand, part)]
        page, label = geometry["page"], geometry["label"]
        origin, pitch = geometry["origin"], geometry["pitch"]
        nx, ny = geometry["count"]
        rows.append(
            "    {%s, %s, %s, %s,\n     %s, %s, %s, %s, %s, %s, %s, %s, %d, %d},"
            % (
                cpp_string(brand),
                cpp_string(part),
                cpp_string(equiv),
                cpp_string(geometry["paper"]),
                cpp_mm(page[0]),
                cpp_mm(page[1]),
                cpp_mm(label[0]),
                cpp_mm(label[1]),
                cpp_mm(origin[0]),
                cpp_mm(origin[1]),
                cpp_mm(pitch[0]),
                cpp_mm(pitch[1]),
                nx,
                ny,
            )
        )

    text = (
        "// Generated by scripts/generate-sheet-templates.py from gLabels'\n"
        "// template database (glabels-data, GPL-2+). Do not edit.\n"
        '#include "core/labels/sheet_templates.h"\n\n'
        "namespace vantrel {\n\nnamespace {\n\n"
        "constexpr SheetTemplate kSheetTemplates[] = {\n"
        + "\n".join(rows)
        + "\n};\n\n}  // namespace\n\n"
        "std::span<const SheetTemplate> SheetTemplates() {\n"
        "  return kSheetTemplates;\n}\n\n}  // namespace vantrel\n"
    )
    # Written only when it changes, so a fresh configure rebuilds nothing.
    try:
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                text = None
    except OSError:
        pass
    if text is not None:
        with open(output, "w", encoding="utf-8") as out:
            out.write(text)
    if "--summary" in argv:
        for what in sorted(summary.counts):
            print("%6d %s" % (summary.counts[what], what))
        print("%6d sheets in the table" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
