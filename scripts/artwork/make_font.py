#!/usr/bin/python3
"""Converts Kavivanar Regular from the WOFF in npm's @fontsource/kavivanar to TrueType.

Kavivanar is licensed under the SIL Open Font License 1.1 (resources/Kavivanar-OFL.txt).
Needs Debian's python3-fonttools; npm fetches the package:

    cd "$(mktemp -d)" && npm pack @fontsource/kavivanar && tar xzf fontsource-kavivanar-*.tgz
    /usr/bin/python3 /path/to/scripts/artwork/make_font.py package/files/kavivanar-latin-400-normal.woff

The result, resources/Kavivanar-Regular.ttf, is committed, so a build needs none of this.
"""

import os
import sys

from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_font.py kavivanar-latin-400-normal.woff")
    # Keep the font's own timestamps so the output only depends on the input.
    font = TTFont(sys.argv[1], recalcTimestamp=False)
    font.flavor = None
    font.save(os.path.join(ROOT, "resources", "Kavivanar-Regular.ttf"), reorderTables=True)


if __name__ == "__main__":
    main()
