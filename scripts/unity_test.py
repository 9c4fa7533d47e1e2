#!/usr/bin/env python3
"""Tests of unity.py on small source files of one or two targets."""
import collections
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import unity  # noqa: E402


def run(files, targets=None):
    """Writes files (name -> text), lists each under its target ("t" unless
    targets says otherwise), runs the check and returns (status, report)."""
    with tempfile.TemporaryDirectory() as d:
        lines = []
        for name, text in files.items():
            path = os.path.join(d, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            lines.append(f"{(targets or {}).get(name, 't')}\t{path}\n")
        listing = os.path.join(d, "list.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.writelines(lines)
        done = subprocess.run([sys.executable, os.path.join(HERE, "unity.py"), listing],
                              capture_output=True, text=True)
        return done.returncode, done.stderr.replace(d + os.sep, "")


class Collisions(unittest.TestCase):
    # (case, first file, second file, the name reported or None)
    CASES = [
        ("anonymous helpers of the same signature",
         "namespace {\nbool Same(int a) { return a; }\n}\n",
         "namespace {\nbool Same(int b) { return !b; }\n}\n", "Same"),
        ("anonymous helpers that would overload silently",
         "namespace {\nint Pick(long v) { return 1; }\n}\n",
         "namespace {\nint Pick(int v) { return 2; }\n}\n", "Pick"),
        ("static functions and constants in a named namespace",
         "namespace a {\nstatic int Twice(int v) { return 2 * v; }\n}\n",
         "namespace a {\nstatic int Twice(int v) { return v + v; }\n}\n", "a::Twice"),
        ("namespace-scope constexpr",
         "namespace a::b {\nconstexpr int kLimit = 4;\n}\n",
         "namespace a::b {\nconstexpr unsigned kLimit{8};\n}\n", "a::b::kLimit"),
        ("types local to each file",
         "namespace {\nstruct Row { int a; };\n}\n",
         "namespace {\nstruct Row {\n  int b;\n} row;\n}\n", "Row"),
        ("aliases",
         "namespace {\nusing Rc = int;\n}\n", "namespace {\nusing Rc = long;\n}\n", "Rc"),
        ("a using-declaration beside a definition",
         "namespace t { bool SameName(int); }\nusing t::SameName;\n",
         "namespace {\nbool SameName(const char* a) { return a; }\n}\n", "SameName"),
        ("the same helper in different namespaces",
         "namespace a {\nnamespace {\nint F() { return 1; }\n}\n}\n",
         "namespace b {\nnamespace {\nint F() { return 2; }\n}\n}\n", None),
        ("members defined out of their class, and operators",
         "struct C { void Run(); };\nvoid C::Run() {}\nbool operator==(C, C) { return true; }\n"
         "struct Outer::Impl { int a; };\n",
         "struct D { void Run(); };\nvoid D::Run() {}\nbool operator==(D, D) { return true; }\n"
         "struct Outer::Other : Base { int b; };\n",
         None),
        ("functions of external linkage (overloads a header declares)",
         "namespace a {\nint ToText(int v) { return v; }\n}\n",
         "namespace a {\nint ToText(long v) { return 1; }\n}\n", None),
        ("the same using-declaration in both",
         "using std::string;\n", "using std::string;\n", None),
        ("names inside function bodies, lambdas, comments and strings",
         "void F() { int kLocal = 1; auto g = [] { struct L {}; }; }\n"
         "// namespace { int Hidden; }\nconst char* s = \"namespace { int Hidden2; }\";\n",
         "void G() { int kLocal = 2; }\n/* namespace { int Hidden; } */\n"
         "const char* s2 = R\"(namespace { int Hidden2; })\";\n",
         None),
        ("forward declarations",
         "namespace {\nstruct Fwd;\n}\n", "namespace {\nstruct Fwd;\n}\n", None),
        ("tests of one suite, each of its own name",
         "namespace {\nTEST(Rows, First) { int a = 1; }\n}\n",
         "namespace {\nTEST(Rows, Second) { int b = 2; }\nTEST_F(Fix, First) {}\n}\n", None),
        ("the same test twice",
         "namespace {\nTEST(Rows, First) {}\n}\n", "namespace {\nTEST(Rows, First) {}\n}\n",
         "TEST(Rows, First)"),
        ("the same matcher, with different descriptions",
         "namespace {\nMATCHER(IsOk, \"ok\") { return arg; }\n}\n",
         "namespace {\nMATCHER(IsOk, \"fine\") { return !arg; }\n}\n", "MATCHER(IsOk)"),
        ("a helper after a macro used without a semicolon",
         "TABLE_OF(Row, COLUMNS)\nnamespace {\nint Same() { return 1; }\n}\n",
         "namespace {\nint Same() { return 2; }\n}\n", "Same"),
        ("the same table made twice by a macro",
         "TABLE_OF(Row, COLUMNS)\nint a;\n", "TABLE_OF(Row, COLUMNS)\nint b;\n", "TABLE_OF(Row)"),
        ("one suite's instantiations under different prefixes",
         "INSTANTIATE_TEST_SUITE_P(Small, Sizes, ::testing::Values(1, 2));\n",
         "INSTANTIATE_TEST_SUITE_P(Large, Sizes, ::testing::Values(100));\n", None),
    ]

    def test_cases(self):
        for case, first, second, name in self.CASES:
            with self.subTest(case):
                status, report = run({"one.cpp": first, "two.cpp": second})
                if name is None:
                    self.assertEqual((status, report), (0, ""))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(f"t: {name} is defined in one.cpp, two.cpp", report)

    def test_files_of_different_targets_never_meet(self):
        text = "namespace {\nbool Same(int a) { return a; }\n}\n"
        status, report = run({"one.cpp": text, "two.cpp": text},
                             targets={"one.cpp": "first", "two.cpp": "second"})
        self.assertEqual((status, report), (0, ""))


class Groups(unittest.TestCase):
    def test_files_that_collide_never_share_a_unit_and_units_stay_small(self):
        helper = "namespace {\nint Rows() { return 1; }\n}\n"
        files = {"a.cpp": helper, "b.cpp": helper, "c.cpp": "int c;\n", "d.cpp": "int d;\n",
                 "e.cpp": "#define ROWS 3\n", "f.cpp": "int x = ROWS;\n",
                 # In one unit h.cpp's call would reach g.cpp's helper, not
                 # the one its using-directive names.
                 "g.cpp": "namespace {\nint Str() { return 1; }\n}\n",
                 "h.cpp": "namespace {\nusing namespace other;\nint y = Str();\n}\n"}
        with tempfile.TemporaryDirectory() as d:
            listing = os.path.join(d, "list.txt")
            with open(listing, "w", encoding="utf-8") as f:
                for name, text in files.items():
                    with open(os.path.join(d, name), "w", encoding="utf-8") as g:
                        g.write(text)
                    f.write(f"t\t{os.path.join(d, name)}\n")
            done = subprocess.run(
                [sys.executable, os.path.join(HERE, "unity.py"), "--groups", listing, "4"],
                capture_output=True, text=True, check=True)
        units = {}
        for line in done.stdout.splitlines():
            target, path, unit = line.split("\t")
            self.assertEqual(target, "t")
            units[os.path.basename(path)] = unit
        self.assertEqual(sorted(units), sorted(files))
        self.assertNotEqual(units["a.cpp"], units["b.cpp"])
        self.assertNotEqual(units["e.cpp"], units["f.cpp"])
        self.assertNotEqual(units["g.cpp"], units["h.cpp"])
        sizes = collections.Counter(units.values())
        self.assertLessEqual(max(sizes.values()), 4)
        # Files that collide with nothing fill the units there are.
        self.assertEqual(len(sizes), 2)


class Macros(unittest.TestCase):
    def test_a_macro_left_defined_reaches_the_files_that_use_the_name(self):
        status, report = run({
            "one.cpp": "#define FIELDS(X) X(a)\n#define GONE 1\n#undef GONE\n",
            "two.cpp": "int FIELDS = 1;\nint GONE = 2;\n",
            "three.cpp": "int other = 3;\n",
        })
        self.assertEqual(status, 1)
        self.assertIn("t: macro FIELDS of one.cpp stays defined for two.cpp", report)
        self.assertNotIn("GONE", report)
        self.assertNotIn("three.cpp", report)


class Parsing(unittest.TestCase):
    def test_literals_that_look_like_code_are_dropped(self):
        code, directives = unity.strip(
            "int a = 1'000; // }\nchar c = '}';\n#define X \\\n  {\nconst char* r = R\"x(})x\";\n")
        self.assertNotIn("}", code)
        self.assertEqual(code.count("\n"), 5)
        self.assertEqual(directives, ["#define X \\\n  {"])


if __name__ == "__main__":
    unittest.main()
