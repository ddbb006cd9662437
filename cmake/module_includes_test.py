"""Checks that every module includes only the modules it declares:
python3 module_includes_test.py SOURCE_DIR

A module is a folder whose CMakeLists.txt calls varnolt_module(NAME DEPS ...
TEST_DEPS ...) (cmake/modules.cmake); its files are the *.cpp and *.h in that
folder itself, not in its subfolders (a subfolder is a module of its own). An
include "engine/...", "pdf/...", "server/...", "shell/..." or "tools/..."
names the module of the folder it is in.

The rule is direct, not transitive:
- the module's own code (every file that is not test code) includes only
  its own folder and the modules its DEPS name, and every module its DEPS
  name is included by some file of it: a module that only reaches another
  through a third still declares it, and declares nothing it does not use;
- test code (*_test.cpp, test_*.h, *_test_*.h) includes only what its test
  binary links: the module, its TEST_DEPS and everything those link in
  turn; every module TEST_DEPS names is included by a test file directly;
- fuzz targets (*_fuzz.cpp) link the module alone: they include what it
  links;
- a module of tests alone (no code of its own) declares in DEPS what its
  tests include;
- DEPS between modules run one way: no module depends on itself through
  others.
Names with "::" (imported targets such as PkgConfig::BROTLI) are not
modules and are left alone. Exits 1 naming each include or declaration that
breaks the rule."""

import os
import re
import sys

ROOTS = ("engine", "pdf", "server", "shell", "tools")
CALL = re.compile(r"varnolt_module\(\s*([A-Za-z0-9_]+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:%s)/[^"]+)"' % "|".join(ROOTS), re.M)
TEST_FILE = re.compile(r"(^test_|_test\.cpp$|_test_)")


def declared(source_dir):
    """Module name -> (folder, DEPS, TEST_DEPS), folders relative to source_dir."""
    modules = {}
    for top in ROOTS:
        for folder, dirs, files in os.walk(os.path.join(source_dir, top)):
            dirs[:] = sorted(d for d in dirs if d != "node_modules" and not d.startswith("build"))
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                text = re.sub(r"#[^\n]*", "", f.read())
            for name, args in CALL.findall(text):
                lists = {"DEPS": [], "TEST_DEPS": []}
                current = None
                for word in args.split():
                    if word in lists:
                        current = word
                    elif current:
                        lists[current].append(word)
                modules[name] = (os.path.relpath(folder, source_dir), lists["DEPS"], lists["TEST_DEPS"])
    return modules


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def closure(modules, names):
    seen, todo = set(), list(names)
    while todo:
        name = todo.pop()
        if name in seen or name not in modules:
            continue
        seen.add(name)
        todo.extend(modules[name][1])
    return seen


def cycle_through(modules, start):
    """A path of DEPS from start back to start, or None."""
    stack = [(start, [start])]
    seen = set()
    while stack:
        name, path = stack.pop()
        for dep in modules.get(name, ((), ()))[1]:
            if dep == start:
                return path + [start]
            if dep in modules and dep not in seen:
                seen.add(dep)
                stack.append((dep, path + [dep]))
    return None


def main():
    if len(sys.argv) != 2:
        print("usage: module_includes_test.py SOURCE_DIR", file=sys.stderr)
        return 2
    source_dir = sys.argv[1]
    modules = declared(source_dir)
    by_folder = {folder: name for name, (folder, _, _) in modules.items()}
    problems = []

    for name, (folder, deps, test_deps) in sorted(modules.items()):
        for dep in deps + test_deps:
            if "::" not in dep and dep not in modules:
                problems.append(f"{folder}/CMakeLists.txt: {name} names {dep}, which is no module")
        own_deps = [d for d in deps if d in modules]
        test_links = closure(modules, [name] + test_deps)
        fuzz_links = closure(modules, [name])
        used, used_by_tests, own_files = set(), set(), False
        files = sorted(f for f in os.listdir(os.path.join(source_dir, folder))
                       if f.endswith((".cpp", ".h")) and os.path.isfile(os.path.join(source_dir, folder, f)))
        for file in files:
            path = os.path.join(folder, file)
            fuzz = file.endswith("_fuzz.cpp")
            test = not fuzz and TEST_FILE.search(file) is not None
            own_files = own_files or not (fuzz or test)
            for inc in includes_of(os.path.join(source_dir, path)):
                target = by_folder.get(os.path.dirname(inc))
                if target is None:
                    problems.append(f"{path}: includes {inc}, in no module's folder")
                    continue
                if target == name:
                    continue
                if fuzz:
                    if target not in fuzz_links:
                        problems.append(f"{path}: includes {inc}, but {name}'s fuzz targets do not link {target}")
                elif test:
                    used_by_tests.add(target)
                    if target not in test_links:
                        problems.append(f"{path}: includes {inc}, but {name}_test does not link {target} "
                                        f"(add it to TEST_DEPS)")
                else:
                    used.add(target)
                    if target not in own_deps:
                        problems.append(f"{path}: includes {inc}, but {name} does not declare {target} in DEPS")
        # A module of tests alone (an interface library) declares what they use.
        for dep in own_deps:
            if dep not in (used if own_files else used_by_tests | used):
                problems.append(f"{folder}/CMakeLists.txt: {name} declares {dep} in DEPS but includes none of it")
        for dep in test_deps:
            if dep in modules and dep not in used_by_tests:
                problems.append(f"{folder}/CMakeLists.txt: {name} declares {dep} in TEST_DEPS "
                                f"but no test file includes it")
        cycle = cycle_through(modules, name)
        if cycle:
            problems.append(f"{folder}/CMakeLists.txt: DEPS run in a circle: {' -> '.join(cycle)}")

    for p in problems:
        print(p)
    if problems:
        print(f"module_includes: {len(problems)} problem(s) in {len(modules)} modules")
        return 1
    print(f"module_includes: {len(modules)} modules include only what they declare")
    return 0


if __name__ == "__main__":
    sys.exit(main())
