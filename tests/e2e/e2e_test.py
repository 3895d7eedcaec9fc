"""End-to-end tests of the whole program through the powershell test double."""

import unittest

from harness import BANNER, EndToEnd


class SmokeTest(EndToEnd):
    def test_banner_first(self):
        run = self.run_tool(b"")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.lines[0], BANNER)


if __name__ == "__main__":
    unittest.main()
