#!/usr/bin/env python3
"""The include-order check on small trees made here: it passes a tree whose arrows run down, and
names the file and line of an upward include, of an include outside src/, of a folder it does not
place and of __has_include."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "check_includes.py")


class IncludeOrder(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_downward_includes_pass(self):
        code, out = self.run_on({
            "platform/Ui.h": "#pragma once\n",
            "chart/IChart.h": '#include "platform/Ui.h"\n#include "res/StringIds.h"\n',
            "graph/CGraphDoc.cpp": '#include "graph/CGraphDoc.h"\n#include "chart/IChart.h"\n#include <vector>\n',
            "pqdif/PQDIFDataFile.cpp": '#include "readers/DataFile.h"\n#include "export/ExportFile.h"\n',
            "shell/chart/ChartEngine.cpp": '#include "shell/chart/ChartEngine.h"\n#include "Local.h"\n',
        })
        self.assertEqual((code, out), (0, ""))

    def test_faults_are_named_by_file_and_line(self):
        cases = [
            ("an upward include", {"chart/ChartPropertyStore.cpp": '#include <map>\n#include "graph/CGraphDoc.h"\n'},
             'src/chart/ChartPropertyStore.cpp:2: includes "graph/CGraphDoc.h"'),
            ("a sibling's header", {"readers/X.cpp": '#include "export/ExportFile.h"\n'},
             'src/readers/X.cpp:1: includes "export/ExportFile.h"'),
            ("chart above common", {"chart/X.h": '  #  include "common/KelmHelpers.h"\n'},
             'src/chart/X.h:1: includes "common/KelmHelpers.h"'),
            ("a test double", {"app/X.cpp": '#include "support/ScriptedUi.h"\n'},
             'src/app/X.cpp:1: includes "support/ScriptedUi.h", outside src/ and res/'),
            ("a folder not placed", {"plugins/X.cpp": "\n"}, "src/plugins: a folder the include order does not place"),
            ("a header that may be missing", {"readers/F.cpp": '#if __has_include("readers/X.h")\n#endif\n'},
             "src/readers/F.cpp:1: __has_include"),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                code, out = self.run_on(dict(files, **{"platform/Ui.h": "\n"}))
                self.assertEqual(code, 1)
                self.assertIn(expected, out)
                self.assertEqual(len(out.splitlines()), 1, out)


if __name__ == "__main__":
    unittest.main()
