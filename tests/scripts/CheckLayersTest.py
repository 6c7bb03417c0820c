#!/usr/bin/env python3
"""scripts/check-layers passes on the tree as it is and fails, naming the file, the include and
both targets, on wrong-way includes planted in a scratch copy of it (never in the tree itself)."""

import argparse
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ARGS = None

# Libraries beside the real ones: mid links low PRIVATE and shared links it PUBLIC, so
# top_private (linking mid) cannot see low's headers while top_public (linking shared) can.
PROBE_CMAKE = """
add_library(probe_low low/Low.cpp)
add_library(probe_mid mid/Mid.cpp)
target_link_libraries(probe_mid PRIVATE probe_low)
add_library(probe_shared shared/Shared.cpp)
target_link_libraries(probe_shared PUBLIC probe_low)
add_library(probe_top_private top/TopPrivate.cpp)
target_link_libraries(probe_top_private PRIVATE probe_mid)
add_library(probe_top_public top/TopPublic.cpp)
target_link_libraries(probe_top_public PRIVATE probe_shared)
"""
PROBE_FILES = {
    "low/Low.h": "#pragma once\n",
    "low/Low.cpp": '#include "layer_probe/low/Low.h"\n',
    "mid/Mid.h": "#pragma once\n",
    "mid/Mid.cpp": '#include "layer_probe/mid/Mid.h"\n#include "layer_probe/low/Low.h"\n',
    "shared/Shared.h": '#pragma once\n#include "layer_probe/low/Low.h"\n',
    "shared/Shared.cpp": '#include "layer_probe/shared/Shared.h"\n',
    "top/TopPrivate.cpp": '#include "layer_probe/mid/Mid.h"\n',
    "top/TopPublic.cpp": '#include "layer_probe/shared/Shared.h"\n#include "layer_probe/low/Low.h"\n',
}


def run_check(build):
    script = Path(ARGS.source) / "scripts" / "check-layers"
    return subprocess.run([sys.executable, str(script), str(build)], capture_output=True, text=True)


def load_check():
    """scripts/check-layers as a module, for its reading of the link graph."""
    loader = importlib.machinery.SourceFileLoader("check_layers", str(Path(ARGS.source) / "scripts" / "check-layers"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def copy_tree(source, target):
    def ignore(folder, names):
        return [
            name
            for name in names
            if name.startswith(".") or (Path(folder) / name / "CMakeCache.txt").exists()
        ]

    shutil.copytree(source, target, ignore=ignore)


def first_file(root, folder, suffix):
    """The first file in name order under root/folder with the suffix, relative to root."""
    for directory, subfolders, files in sorted(os.walk(root / folder)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(suffix):
                return (Path(directory) / name).relative_to(root).as_posix()
    raise AssertionError(f"no {suffix} file under {folder}/")


class CheckLayersOnTheTree(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        result = run_check(ARGS.build)
        self.assertEqual(result.returncode, 0, result.stderr)


class CheckLayersOnPlantedIncludes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Path(tempfile.mkdtemp(prefix="check-layers-"))
        cls.root = cls.scratch / "src"
        cls.build = cls.scratch / "build"
        copy_tree(Path(ARGS.source), cls.root)
        for name, text in PROBE_FILES.items():
            (cls.root / "layer_probe" / name).parent.mkdir(parents=True, exist_ok=True)
            (cls.root / "layer_probe" / name).write_text(text)
        (cls.root / "layer_probe" / "CMakeLists.txt").write_text(PROBE_CMAKE)
        with open(cls.root / "CMakeLists.txt", "a") as cmake:
            cmake.write("\nadd_subdirectory(layer_probe)\n")
        configure = subprocess.run(
            [ARGS.cmake, "-S", str(cls.root), "-B", str(cls.build), "-G", ARGS.generator,
             f"-DCMAKE_CXX_COMPILER={ARGS.cxx}", "-DQS_BUILD_BENCH=OFF"],
            capture_output=True, text=True,
        )
        if configure.returncode != 0:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise AssertionError("the scratch copy does not configure:\n" + configure.stdout + configure.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def planted(self, file, header):
        """Runs the check with `#include "header"` added to file, then puts the file back."""
        path = self.root / file
        original = path.read_text()
        path.write_text(original + f'\n#include "{header}"\n')
        try:
            return run_check(self.build)
        finally:
            path.write_text(original)

    def test_the_unchanged_copy_and_its_public_links_pass(self):
        result = run_check(self.build)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_wrong_way_includes_fail_naming_file_include_and_targets(self):
        engine_source = first_file(self.root, "engine", ".cpp")
        game_source = first_file(self.root, "game", ".cpp")
        game_header = first_file(self.root, "game", ".h")
        app_header = first_file(self.root, "app", ".h")
        test_header = first_file(self.root, "tests", ".h")
        cases = [
            # (file, planted header, patterns the message must match)
            (engine_source, game_header, [r": engine_\w+ includes a header of game_\w+", "engine/ never includes game/"]),
            (engine_source, app_header, [r": engine_\w+ includes a header of app_\w+", "engine/ never includes app/"]),
            (game_source, app_header, [r": game_\w+ includes a header of app_\w+", "game/ never includes app/"]),
            (game_source, test_header, [r": game_\w+ includes a header of ", "game/ never includes tests/"]),
            ("layer_probe/top/TopPrivate.cpp", "layer_probe/low/Low.h",
             ["target probe_top_private includes a header of target probe_low, which it does not link"]),
            ("layer_probe/low/Low.h", "layer_probe/mid/Mid.h",
             ["target probe_low includes a header of target probe_mid, which it does not link"]),
        ]
        for file, header, patterns in cases:
            with self.subTest(file=file, header=header):
                result = self.planted(file, header)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                lines = [line for line in result.stderr.splitlines() if f'#include "{header}"' in line]
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith(file + ":"), lines[0])
                for pattern in patterns:
                    self.assertRegex(lines[0], pattern)

    def test_an_unlinked_sibling_library_fails_in_the_real_graph(self):
        # Two game libraries where the first cannot see the second: the split of game/ keeps such
        # pairs apart, and this finds one in whatever the graph is today.
        layers = load_check()
        _, targets = layers.read_codemodel(self.build)
        visible = layers.visible_targets(layers.read_links(self.build, targets))
        libraries = sorted(
            name for name, target in targets.items()
            if target["type"] in layers.LIBRARY_TYPES and any(s.startswith("game/") for s in target["sources"])
        )
        pair = next(
            ((a, b) for a in libraries for b in libraries if a != b and b not in visible[a]), None
        )
        self.assertIsNotNone(pair, "every game library sees every other one")
        user, owner = pair
        source = sorted(s for s in targets[user]["sources"] if s.endswith(".cpp"))[0]
        header = sorted(s for s in targets[owner]["sources"] if s.endswith(".cpp"))[0][: -len(".cpp")] + ".h"
        if not (self.root / header).exists():
            self.skipTest(f"{owner} has no header beside its first source")
        result = self.planted(source, header)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"target {user} includes a header of target {owner}", result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--generator", default="Ninja")
    parser.add_argument("--cxx", default="c++")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
