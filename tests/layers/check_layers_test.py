#!/usr/bin/env python3
"""scripts/check-layers on small fixture trees: a clean two-library tree passes, and each
planted fault fails with the file and the include named."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

# Two libraries, lib_high on lib_low; lib_low keeps one header to itself.
CLEAN_TREE = {
    "CMakeLists.txt": "set(KOVAN_FOLDERS\n    low\n    high)\n",
    "low/CMakeLists.txt": "kovan_library(lib_low PRIVATE_HEADERS detail/*)\n",
    "low/Low.h": "#pragma once\n",
    "low/detail/Low_Detail.h": "#pragma once\n",
    "low/Low.cpp": '#include "low/Low.h"\n#include "low/detail/Low_Detail.h"\n',
    "high/CMakeLists.txt": "kovan_library(lib_high DEPS lib_low)\n",
    "high/High.h": "#pragma once\n",
    "high/High.cpp": '#include "high/High.h"\n#include "low/Low.h"\n',
    "tests/low/CMakeLists.txt": "kovan_test(low LIBS lib_low)\n",
    "tests/low/Low_test.cpp": '#include "low/detail/Low_Detail.h"\n',  # tests may
}

UPWARD_INCLUDE = '#include "low/Low.h"\n#include "high/High.h"\n'

# (name, files changed from the clean tree, lines the report must hold)
PLANTED_FAULTS = [
    ("cycle",
     {"low/CMakeLists.txt": "kovan_library(lib_low DEPS lib_high PRIVATE_HEADERS detail/*)\n",
      "low/Low.cpp": UPWARD_INCLUDE},
     ["cycle in the library graph: lib_high -> lib_low -> lib_high",
      "low/Low.cpp:2: includes high/High.h (lib_low -> lib_high)"]),
    ("undeclared dependency",
     {"low/Low.cpp": UPWARD_INCLUDE},
     ["low/Low.cpp:2: includes high/High.h of lib_high, which the declared dependencies of lib_low"
      " (low/CMakeLists.txt) do not reach"]),
    ("private header",
     {"high/High.cpp": '#include "high/High.h"\n#include "low/detail/Low_Detail.h"\n'},
     ["high/High.cpp:2: includes low/detail/Low_Detail.h, which is private to lib_low (low/CMakeLists.txt)"]),
]


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayers(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        status, report = run_checker(CLEAN_TREE)
        self.assertEqual(status, 0, report)

    def test_each_planted_fault_fails_naming_the_file_and_the_include(self):
        for name, changes, expected in PLANTED_FAULTS:
            with self.subTest(fault=name):
                status, report = run_checker({**CLEAN_TREE, **changes})
                self.assertEqual(status, 1, report)
                lines = [line.removeprefix("check-layers: ").strip() for line in report.splitlines()]
                for line in expected:
                    self.assertIn(line, lines, report)


if __name__ == "__main__":
    unittest.main()
