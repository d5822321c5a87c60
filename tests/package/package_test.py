"""The Debian package as `make package` makes it: what it holds, what it
declares, and what lintian says of it. The package is made afresh from the
build tree into a scratch folder, so the build tree's own package is left alone.

    package_test.py <build dir> <project version>
"""

import glob
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

BUILD_DIR = None
VERSION = None

# (path in the package, mode) of every file it must hold.
FILES = [
    ("./usr/bin/zelquor", "-rwxr-xr-x"),
    ("./usr/share/applications/zelquor.desktop", "-rw-r--r--"),
    ("./usr/share/icons/hicolor/32x32/apps/zelquor.png", "-rw-r--r--"),
    ("./usr/share/man/man1/zelquor.1.gz", "-rw-r--r--"),
    ("./usr/share/doc/zelquor/copyright", "-rw-r--r--"),
    ("./usr/share/doc/zelquor/changelog.gz", "-rw-r--r--"),
]

# The libraries the program links, each of which must be a declared dependency.
LINKED_PACKAGES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libxcb1"]


def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True, check=True).stdout


def file_in(deb, path):
    tree = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(tree)) as archive:
        return archive.extractfile(path).read().decode()


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="zelquor-package-")
        try:
            subprocess.run(["cpack", "-G", "DEB", "-B", cls.scratch,
                            "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake")],
                           cwd=BUILD_DIR, capture_output=True, text=True, check=True)
            arch = run("dpkg", "--print-architecture").strip()
            cls.deb = os.path.join(cls.scratch, f"zelquor_{VERSION}_{arch}.deb")
            if not os.path.exists(cls.deb):
                raise AssertionError(f"cpack made {glob.glob(cls.scratch + '/*.deb')}, not {cls.deb}")
            cls.arch = arch
            cls.fields = dict(re.findall(r"^(\S+): (.*)$", run("dpkg-deb", "-f", cls.deb), re.M))
            cls.contents = {}
            for line in run("dpkg-deb", "-c", cls.deb).splitlines():
                mode, owner, _size, _date, _time, path = line.split(None, 5)
                cls.contents[path] = (mode, owner)
        except BaseException:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_control_fields(self):
        self.assertEqual(self.fields["Package"], "zelquor")
        self.assertEqual(self.fields["Version"], VERSION)
        self.assertEqual(self.fields["Architecture"], self.arch)
        self.assertEqual(self.fields["Section"], "utils")
        self.assertRegex(self.fields["Maintainer"], r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertTrue(self.fields["Description"].strip())

    def test_depends_on_every_library_it_links(self):
        declared = {re.split(r"[\s(]", d.strip())[0] for d in self.fields["Depends"].split(",")}
        self.assertEqual(sorted(set(LINKED_PACKAGES) - declared), [], self.fields["Depends"])

    def test_holds_the_program_its_menu_entry_icon_manual_and_licence(self):
        for path, mode in FILES:
            with self.subTest(path):
                self.assertIn(path, self.contents)
                self.assertEqual(self.contents[path], (mode, "root/root"))

    def test_holds_nothing_else_outside_its_own_places(self):
        wanted = {path for path, _ in FILES}
        stray = [p for p, (mode, _) in self.contents.items() if not mode.startswith("d") and p not in wanted]
        self.assertEqual(stray, [])
        self.assertEqual([p for p, (_, owner) in self.contents.items() if owner != "root/root"], [])

    def test_menu_entry_starts_the_installed_program_with_its_icon(self):
        keys = dict(re.findall(r"^(\w+)=(.*)$", file_in(self.deb, "./usr/share/applications/zelquor.desktop"), re.M))
        self.assertEqual((keys.get("Type"), keys.get("Exec"), keys.get("Icon")), ("Application", "zelquor", "zelquor"))

    def test_copyright_carries_the_licence(self):
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE"), encoding="utf-8") as f:
            licence = f.read()
        _title, notice, *terms = filter(None, licence.splitlines())
        copyright_file = file_in(self.deb, "./usr/share/doc/zelquor/copyright")
        self.assertIn("Copyright: " + notice.removeprefix("Copyright (c) ") + "\nLicense: Expat\n", copyright_file)
        # Lines of the licence's terms are indented by one blank there.
        for line in terms:
            self.assertIn("\n " + line + "\n", copyright_file)

    def test_lintian_finds_no_errors(self):
        if shutil.which("lintian") is None:
            self.fail("lintian is missing (Debian package lintian)")
        result = subprocess.run(["lintian", "--no-tag-display-limit", self.deb], capture_output=True, text=True)
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} <build dir> <project version> [unittest arguments]")
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main(verbosity=2)
