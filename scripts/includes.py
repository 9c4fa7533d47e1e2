#!/usr/bin/env python3
"""Checks the directions of the tree's #include lines.

Fails (exit 1, one line per fault) on:
  - a relative include ("../"): every folder names its headers through its
    include directories, so that moving a file never silently changes what
    an include finds;
  - a driver's code including a header of core (QorApi2 is built on core and
    may); what the drivers share with core lives below both, in dbcommon/;
  - dbcommon/ including anything but itself and the platform layer;
  - statement generation (core/src/sql) including the command model;
  - the platform layer including anything above it;
  - a cycle among the folders of core/src, or among the concern folders of
    designer/.

Headers are found by their path: first beside the including file, then as
the tail of a tracked file's path (a header of the same deliverable first).
System and third-party headers are not in the tree and are ignored.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

# Folders that hold tests, benchmarks, fuzzers and tools: they drive whole
# stacks on purpose, so only the relative-include rule applies to them.
TEST_PARTS = {"tests", "bench", "fuzz", "tools", "testsupport", "support"}

# The control itself; every other header of designer/include is shared by
# the concerns and sits below them.
DESIGNER_CONTROL = {
    "designer/include/designer/vantorctrl.h",
}

# Concern folders of designer/ whose code is still member functions of the
# control and therefore includes it. A cycle made only of these and the
# control is known; any other cycle fails. Remove a folder from this list
# when its concern object stands on its own.
DESIGNER_INSIDE_CONTROL = set()


def tracked_files():
    out = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--", "*.h", "*.cpp"],
                         check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.exists(os.path.join(ROOT, p))]


def is_test(path):
    return any(part in TEST_PARTS for part in path.split("/")[:-1])


def resolver(files):
    by_tail = {}
    for f in files:
        parts = f.split("/")
        for i in range(1, len(parts)):
            by_tail.setdefault("/".join(parts[i:]), []).append(f)
    known = set(files)

    def resolve(src, inc):
        beside = os.path.normpath(os.path.join(os.path.dirname(src), inc))
        if beside in known:
            return beside
        found = by_tail.get(inc, [])
        if len(found) > 1:
            top = src.split("/")[0]
            same = [f for f in found if f.split("/")[0] == top and not is_test(f)]
            found = same or [f for f in found if not is_test(f)] or found
        return found[0] if found else None

    return resolve


def core_unit(path):
    parts = path.split("/")
    if parts[0] != "core" or is_test(path):
        return None
    if parts[1] == "src" and len(parts) > 3:
        return "core/src/" + parts[2]
    return None


def designer_unit(path):
    parts = path.split("/")
    if parts[0] != "designer" or is_test(path) or len(parts) < 3:
        return None
    if path in DESIGNER_CONTROL or parts[1] == "src":
        return "control"
    if parts[1] == "include":
        return "shared"
    return parts[1]


def cycles(edges):
    """Strongly connected components with more than one member (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def main():
    files = tracked_files()
    resolve = resolver(files)
    faults = []
    core_edges, designer_edges, witness = {}, {}, {}
    for src in files:
        with open(os.path.join(ROOT, src), encoding="utf-8", errors="replace") as f:
            text = f.read()
        top = src.split("/")[0]
        for inc in INCLUDE.findall(text):
            if inc.startswith("../") or "/../" in inc:
                faults.append(f"{src}: relative include \"{inc}\"")
                continue
            dst = resolve(src, inc)
            if dst is None:
                continue
            dtop = dst.split("/")[0]
            if top == "platform" and dtop != "platform":
                faults.append(f"{src}: the platform layer includes \"{inc}\" from {dtop}/")
            if (top == "drivers" and not src.startswith("drivers/qorapi2/") and
                    not is_test(src) and dtop == "core"):
                faults.append(f"{src}: a driver includes core's \"{inc}\"")
            if top == "dbcommon" and dtop not in ("dbcommon", "platform"):
                faults.append(f"{src}: dbcommon includes \"{inc}\" from {dtop}/")
            if src.startswith("core/src/sql/") and dst.startswith("core/src/command/"):
                faults.append(f"{src}: statement generation includes the command model's \"{inc}\"")
            for unit, edges in ((core_unit, core_edges), (designer_unit, designer_edges)):
                a, b = unit(src), unit(dst)
                if a and b and a != b:
                    edges.setdefault(a, set()).add(b)
                    witness.setdefault((a, b), f"{src} -> {inc}")

    for name, edges, known in (("core", core_edges, set()),
                               ("designer", designer_edges,
                                DESIGNER_INSIDE_CONTROL | {"control", "shared"})):
        for comp in cycles(edges):
            if set(comp) <= known:
                continue
            links = [witness[(a, b)] for a in comp for b in comp if (a, b) in witness]
            faults.append(f"{name}: folders include each other in a cycle: {', '.join(comp)}\n    " +
                          "\n    ".join(links))

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include line(s) cross a forbidden line.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
