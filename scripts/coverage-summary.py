"""Reads the JSON that `llvm-cov export` writes and prints lines and functions run by folder, then writes per file
the functions that never ran and the line ranges of never-run regions in functions that did.

A function compiled into several modules, or instantiated several times, counts once: it ran if any copy ran.
"""

import json
import os
import subprocess
import sys
from collections import defaultdict
from pathlib import Path

CODE_REGION = 0
TOP_FOLDERS = ("src", "platform", "host")


def demangle(names):
    if not names:
        return {}
    result = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
    return dict(zip(names, result.stdout.splitlines()))


def folder_of(path):
    parts = Path(path).parts
    if len(parts) > 3 and parts[0] == "src" and parts[1] in ("VQCG", "zvbcg", "zvbgen", "codedescriptor"):
        return "/".join(parts[:3])
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def ranges(lines):
    """Folds sorted line numbers into "a-b" ranges."""
    out, start, prev = [], None, None
    for line in sorted(lines):
        if start is not None and line == prev + 1:
            prev = line
            continue
        if start is not None:
            out.append(f"{start}-{prev}" if prev > start else f"{start}")
        start = prev = line
    if start is not None:
        out.append(f"{start}-{prev}" if prev > start else f"{start}")
    return out


def main(export_path, root, unrun_path):
    data = json.load(open(export_path))["data"][0]
    root = root.rstrip("/") + "/"

    def relative(name):
        # A compiler cache with a base folder makes the paths of some units relative to the build folder.
        name = os.path.normpath(name)
        return name[len(root):] if name.startswith(root) else None

    # Each function by file and first line; a line is run if any region covering it ran in any copy.
    functions = {}
    for function in data["functions"]:
        filenames = function["filenames"]
        main_file = relative(filenames[0])
        if main_file is None or not main_file.startswith(TOP_FOLDERS):
            continue
        regions = [r for r in function["regions"] if r[7] == CODE_REGION and r[5] == 0]
        if not regions:
            continue
        key = (main_file, regions[0][0])
        entry = functions.setdefault(key, {"name": function["name"], "count": 0, "lines": {}})
        entry["count"] = max(entry["count"], function["count"])
        # Later, more nested regions override the enclosing ones, as llvm-cov does for a line's count.
        lines = {}
        for start, _, end, _, count, *_ in sorted(regions, key=lambda r: (r[0], r[1])):
            for line in range(start, end + 1):
                lines[line] = count
        for line, count in lines.items():
            entry["lines"][line] = entry["lines"].get(line, False) or count > 0

    # The table takes llvm-cov's own counts of each file.
    summaries = {}
    by_folder = defaultdict(lambda: [0, 0, 0, 0])  # lines run, lines, functions run, functions
    for file in data["files"]:
        name = relative(file["filename"])
        if name is None or not name.startswith(TOP_FOLDERS) or name in summaries:
            continue
        lines, functions_run = file["summary"]["lines"], file["summary"]["functions"]
        summaries[name] = lines
        folder = by_folder[folder_of(name)]
        folder[0] += lines["covered"]
        folder[1] += lines["count"]
        folder[2] += functions_run["covered"]
        folder[3] += functions_run["count"]

    print(f"{'folder':44} {'lines run':>16} {'functions run':>16}")
    totals = defaultdict(lambda: [0, 0, 0, 0])
    for folder in sorted(by_folder):
        counts = by_folder[folder]
        top = totals[folder.split("/")[0]]
        for i in range(4):
            top[i] += counts[i]
        print(f"{folder:44} {counts[0]:>7} of {counts[1]:>6} {counts[2]:>7} of {counts[3]:>6}")
    for top in TOP_FOLDERS:
        counts = totals[top]
        print(f"{top + ' (all)':44} {counts[0]:>7} of {counts[1]:>6} {counts[2]:>7} of {counts[3]:>6}")

    names = demangle(sorted({e["name"] for e in functions.values() if e["count"] == 0}))
    per_file = defaultdict(list)
    for (file, first_line), entry in sorted(functions.items()):
        if entry["count"] == 0:
            per_file[file].append(f"  never run: {first_line}: {names.get(entry['name'], entry['name'])}")
        else:
            unrun = [line for line, ran in entry["lines"].items() if not ran]
            if unrun:
                per_file[file].append(f"  not run in {first_line}: lines {', '.join(ranges(unrun))}")
    with open(unrun_path, "w") as out:
        for file in sorted(per_file):
            lines = summaries.get(file, {"count": 0, "covered": 0})
            out.write(f"{file} ({lines['count'] - lines['covered']} of {lines['count']} lines never run)\n")
            out.write("\n".join(per_file[file]) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
