#!/usr/bin/env python3
"""--version of the programs, and the version in the language server's initialize answer.

usage: version_test.py VERSION SOURCE_DIR WRITE_VERSION_SCRIPT NAME=PROGRAM...

Each PROGRAM's --version prints one line, "NAME VERSION (commit C)" with C the first 12 hex
digits of a commit of SOURCE_DIR's repository ("NAME VERSION" when SOURCE_DIR is no git
checkout), exits 0 and writes nothing to standard error; it answers without a display.
vantrel-lsp's initialize result holds serverInfo {"name": "vantrel-lsp", "version": the text
after the name}. The script that writes the version header gives the commit of the checkout
it is given and none for a folder that is not the top of a checkout.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

VERSION, SOURCE_DIR, WRITE_VERSION = sys.argv[1:4]
PROGRAMS = dict(arg.split("=", 1) for arg in sys.argv[4:])
del sys.argv[1:]


def git(*args, cwd):
    return subprocess.run(["git", *args], cwd=cwd, check=True, capture_output=True, text=True).stdout.strip()


def is_checkout(folder):
    probe = subprocess.run(["git", "-C", folder, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    return probe.returncode == 0 and os.path.realpath(probe.stdout.strip()) == os.path.realpath(folder)


def version_text(name, program):
    # No display: a program that started its window here would fail.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    run = subprocess.run([program, "--version"], capture_output=True, text=True, env=env, timeout=60)
    return run.returncode, run.stdout, run.stderr


def framed(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def written_header(folder):
    with tempfile.TemporaryDirectory() as out:
        header = os.path.join(out, "version.h")
        subprocess.run(["cmake", "-DSOURCE_DIR=" + folder, "-DVERSION=9.8.7", "-DOUTPUT=" + header,
                        "-P", WRITE_VERSION], check=True, capture_output=True)
        with open(header, encoding="utf-8") as f:
            return re.search(r'kVersionText\[\] = "([^"]*)"', f.read()).group(1)


class Version(unittest.TestCase):
    def expected_pattern(self, name):
        commit = r" \(commit ([0-9a-f]{12})\)" if is_checkout(SOURCE_DIR) else ""
        return re.escape(name + " " + VERSION) + commit + r"\n"

    def test_each_program_prints_its_name_version_and_commit(self):
        for name, program in PROGRAMS.items():
            with self.subTest(name):
                status, out, err = version_text(name, program)
                self.assertEqual((status, err), (0, ""))
                match = re.fullmatch(self.expected_pattern(name), out)
                self.assertIsNotNone(match, out)
                if match.groups():
                    # The commit is one of the source's own.
                    git("cat-file", "-e", match.group(1) + "^{commit}", cwd=SOURCE_DIR)

    def test_language_server_gives_it_as_server_info(self):
        messages = [{"jsonrpc": "2.0", "id": 1, "method": "initialize",
                     "params": {"processId": None, "rootUri": None, "capabilities": {}}},
                    {"jsonrpc": "2.0", "id": 2, "method": "shutdown"},
                    {"jsonrpc": "2.0", "method": "exit"}]
        run = subprocess.run([PROGRAMS["vantrel-lsp"]], input=b"".join(map(framed, messages)),
                             capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr)
        header, _, rest = run.stdout.partition(b"\r\n\r\n")
        length = int(header.split(b":")[1])
        answer = json.loads(rest[:length])
        _, printed, _ = version_text("vantrel-lsp", PROGRAMS["vantrel-lsp"])
        self.assertEqual(answer["result"]["serverInfo"],
                         {"name": "vantrel-lsp", "version": printed.strip()[len("vantrel-lsp "):]})

    def test_header_names_the_commit_of_a_checkout_only(self):
        with tempfile.TemporaryDirectory() as repo:
            self.assertEqual(written_header(repo), "9.8.7")
            git("init", "-q", cwd=repo)
            git("-c", "user.name=t", "-c", "user.email=t@example.org", "commit", "-q", "--allow-empty", "-m", "x",
                cwd=repo)
            head = git("rev-parse", "HEAD", cwd=repo)
            self.assertEqual(written_header(repo), "9.8.7 (commit %s)" % head[:12])
            # A folder inside some other checkout is not a checkout of its own.
            inner = os.path.join(repo, "inner")
            os.mkdir(inner)
            self.assertEqual(written_header(inner), "9.8.7")


if __name__ == "__main__":
    unittest.main(verbosity=2)
