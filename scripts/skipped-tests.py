#!/usr/bin/env python3
"""Lists the tests of a CTest JUnit report (ctest --output-junit) that were skipped, each
with the reason its output gives, so that a run's log says what did not run and why:

    skipped: Paths/FunctionSearchScan.LineNumbers/avx2: this processor does not run the avx2 path

A CTest test that ran a whole test program (VANTREL_TEST_WHOLE_PROGRAMS: the asan preset,
and the Windows build under Wine) lists each test skipped inside it, after the program's
name.

usage: skipped-tests.py REPORT.xml
"""
import sys
import xml.etree.ElementTree as ET


def reason(output: str) -> str:
    # GoogleTest writes "file:line: Skipped" and the message on the lines after it; the
    # shell checks write a line holding "SKIP:".
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            message = []
            for text in lines[i + 1:]:
                if not text.strip() or text.startswith("[  SKIPPED ]"):
                    break
                message.append(text.strip())
            return " ".join(message) or "(no reason given)"
        if "SKIP:" in line:
            return line.split("SKIP:", 1)[1].strip()
    return "(no reason given)"


def skips_inside(output: str):
    """The tests GoogleTest skipped inside one CTest test that ran a whole program, each
    with its reason: (name, reason) pairs."""
    lines = output.splitlines()
    current = ""
    for i, line in enumerate(lines):
        if line.startswith("[ RUN      ] "):
            current = line[len("[ RUN      ] "):].strip()
        elif line.endswith(": Skipped"):
            yield current, reason("\n".join(lines[i:]))


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: skipped-tests.py REPORT.xml", file=sys.stderr)
        return 2
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"{sys.argv[1]}:1:1: {error}", file=sys.stderr)
        return 1
    skipped = 0
    for case in root.iter("testcase"):
        out = case.find("system-out")
        text = out.text if out is not None and out.text else ""
        if case.find("skipped") is None:
            for name, why in skips_inside(text):
                skipped += 1
                print(f"skipped: {case.get('name')}: {name}: {why}")
            continue
        skipped += 1
        print(f"skipped: {case.get('name')}: {reason(text)}")
    print(f"{skipped} test(s) skipped")
    return 0


if __name__ == "__main__":
    sys.exit(main())
