#!/usr/bin/env python3
"""The program folder's README.txt against the programs and the docs.

usage: readme_txt_test.py README_TXT DOCS_DIR EXE_SUFFIX (--zip ZIP | NAME=PROGRAM...)

README_TXT has a section per program, headed by its file name (NAME + EXE_SUFFIX) over a line
of dashes. With --zip, every executable the zip holds must have its section; else each
PROGRAM must, and each option its --help shows must be named in its section, and the exit
statuses its section gives (the numbers before "when", "on", "for" or "after" in its
"Exit status:" paragraph) must be those of its docs page (docs/NAME.md; none for the
window). The two LISP recipes must be the docs' (docs/reference-files.md) line for line.
"""

import os
import re
import subprocess
import sys
import unittest
import zipfile

README_TXT, DOCS, EXE = sys.argv[1:4]
ZIP = sys.argv[5] if sys.argv[4:5] == ["--zip"] else None
PROGRAMS = {} if ZIP else dict(arg.split("=", 1) for arg in sys.argv[4:])
del sys.argv[1:]

with open(README_TXT, encoding="utf-8") as f:
    TEXT = f.read().replace("\r\n", "\n")


def section(name):
    """The text under the heading NAME, to the next heading."""
    match = re.search(r"^%s\n-+\n(.*?)(?=^\S[^\n]*\n-+\n|\Z)" % re.escape(name), TEXT, re.S | re.M)
    return match.group(1) if match else None


def statuses(text):
    """The exit statuses an "Exit status:" paragraph of text gives."""
    found = re.search(r"Exit status:\**\s*(.*?)(?:\n\s*\n|\Z)", text, re.S)
    return sorted(set(re.findall(r"\b(\d)\s+(?:when|on|for|after)\b", found.group(1)))) if found else []


def options(help_text):
    return sorted(set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", help_text)))


def recipes(text):
    return re.findall(r"^\(\(lambda .*?\(princ\)\)\)$", text, re.S | re.M)


class ReadmeTxt(unittest.TestCase):
    def test_names_every_executable(self):
        if ZIP:
            with zipfile.ZipFile(ZIP) as z:
                names = [n for n in z.namelist() if n.endswith(".exe")]
                self.assertEqual(z.read("README.txt").decode("utf-8").replace("\r\n", "\n"), TEXT)
        else:
            names = [name + EXE for name in PROGRAMS]
        self.assertTrue(names)
        for name in names:
            with self.subTest(name):
                self.assertIsNotNone(section(name), "README.txt has no section headed " + name)

    def test_names_every_option_each_help_gives(self):
        for name, program in PROGRAMS.items():
            run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, name)
            text = section(name + EXE) or ""
            for option in options(run.stdout):
                with self.subTest(name=name, option=option):
                    self.assertRegex(text, r"(?<![\w-])%s(?![\w-])" % re.escape(option))

    def test_exit_statuses_are_the_docs(self):
        for name in PROGRAMS:
            page = os.path.join(DOCS, name + ".md")
            if not os.path.exists(page):
                continue
            with open(page, encoding="utf-8") as f:
                documented = statuses(f.read())
            with self.subTest(name):
                self.assertTrue(documented, page)
                self.assertEqual(statuses(section(name + EXE) or ""), documented)

    def test_recipes_are_the_docs(self):
        with open(os.path.join(DOCS, "reference-files.md"), encoding="utf-8") as f:
            documented = recipes(f.read())
        self.assertEqual(len(documented), 2)
        self.assertEqual(recipes(TEXT), documented)


if __name__ == "__main__":
    unittest.main(verbosity=2)
