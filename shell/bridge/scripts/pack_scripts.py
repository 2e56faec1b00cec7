#!/usr/bin/env python3
"""Writes a C++ source holding the page scripts' texts, byte for byte.

    pack_scripts.py OUTPUT.cpp SCRIPT.js...

Each script becomes `const char k<Name>[]` in ondrel::shell::bridge::packed, named
after its file: page_helper.js -> kPageHelper. The comment lines a file starts with
tell its reader what it is for and stay out of the page; the rest is kept byte for
byte. The slots stay in the text; the back end fills them when it puts the scripts
into a page.
"""

import os
import sys


def constant_name(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return "k" + "".join(part.capitalize() for part in stem.split("_"))


def cpp_line(line):
    """One line of the text as a C++ string literal, every byte kept."""
    out = []
    for byte in line:
        char = chr(byte)
        if char in '\\"':
            out.append("\\" + char)
        elif char == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:  # three octal digits, so a following digit is not taken in
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: pack_scripts.py OUTPUT.cpp SCRIPT.js...\n")
        return 2
    parts = [
        "// Generated at build time from the page scripts. Do not edit.\n",
        "namespace ondrel::shell::bridge::packed {\n",
    ]
    for path in argv[2:]:
        with open(path, "rb") as script:
            text = script.read()
        lines = text.splitlines(keepends=True)
        while lines and lines[0].startswith(b"//"):
            lines.pop(0)
        if not lines:
            sys.stderr.write("pack_scripts.py: %s holds no script\n" % path)
            return 1
        literal = "\n".join("    " + cpp_line(line) for line in lines)
        parts.append("\nextern const char %s[] =\n%s;\n" % (constant_name(path), literal))
    parts.append("\n}  // namespace ondrel::shell::bridge::packed\n")
    with open(argv[1], "w", encoding="ascii") as out:
        out.write("".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
