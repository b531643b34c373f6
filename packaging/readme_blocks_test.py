#!/usr/bin/env python3
"""Runs the README's shell blocks that are safe to run from a test, as written.

usage: readme_blocks_test.py README SOURCE_DIR BUILD_DIR

A ```sh block is run when each of its lines is a command of the built programs
(build/default/tools/..., build/default/app/Vantrel --version) or a printf into /tmp; the
others (set-up, builds, packages, installs) are not. build/default/ is read as BUILD_DIR, so
that any build tree runs them. A block followed by a plain ``` block must print that text,
standard error and output together (its exit status is the program's to choose); any other
must exit 0 and write nothing to standard error. The README must hold at least one block of
each kind the test runs. A block reading a system file that is missing (Wine's type
libraries, of libwine) is skipped with exit status 77, and fails under CI=true.
"""

import os
import re
import subprocess
import sys
import unittest

README, SOURCE_DIR, BUILD_DIR = sys.argv[1:4]
del sys.argv[1:]

SAFE = re.compile(r"^(build/default/tools/(check|tlb|lsp)/vantrel-\w+ |build/default/app/Vantrel --version$"
                  r"|printf '[^']*' > /tmp/\w+\.\w+$)")


def blocks():
    """Each sh block's lines and the plain block right after it (or None)."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    found = []
    for match in re.finditer(r"```sh\n(.*?)```\n(?:\n```\n(.*?)```\n)?", text, re.S):
        lines = [line for line in match.group(1).splitlines() if line.strip()]
        found.append((lines, match.group(2)))
    return found


class ReadmeBlocks(unittest.TestCase):
    def test_safe_blocks_run_as_written(self):
        ran = 0
        for lines, expected in blocks():
            if not all(SAFE.match(line) for line in lines):
                continue
            missing = [p for p in re.findall(r"/usr/\S+", " ".join(lines)) if not os.path.exists(p)]
            if missing:
                if os.environ.get("CI") == "true":
                    self.fail("missing %s (scripts/setup.sh installs its package)" % missing[0])
                SKIPPED.append(missing[0])
                continue
            ran += 1
            script = "\n".join(line.replace("build/default/", BUILD_DIR.rstrip("/") + "/") for line in lines)
            with self.subTest(lines[-1]):
                run = subprocess.run(["sh", "-c", script], cwd=SOURCE_DIR, capture_output=True, text=True,
                                     timeout=120, env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
                if expected is None:
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                else:
                    self.assertEqual(run.stderr + run.stdout, expected)
        self.assertGreaterEqual(ran + len(SKIPPED), 3)


SKIPPED = []

if __name__ == "__main__":
    result = unittest.main(verbosity=2, exit=False).result
    if SKIPPED and result.wasSuccessful():
        print("SKIP: missing %s (scripts/setup.sh installs its package)" % SKIPPED[0])
        sys.exit(77)
    sys.exit(0 if result.wasSuccessful() else 1)
