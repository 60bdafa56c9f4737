#!/usr/bin/env python3
"""Checks that every module calls only modules of its own layer or below.

Reads the defined and undefined symbols of the object files in the static
library (and of the program's entry point, when given), maps each object file
to its layer, and fails when an object file uses a name that is defined in a
layer above its own, naming both files and the name.

    tools/check_layers.py build/libduverlib.a [build/CMakeFiles/duver.dir/src/duver.cpp.o]

Weak symbols (inline functions, template instances) are not calls from one
module into another and are left out. A new source file must be given a layer
here; an object file without one is an error too.
"""
import subprocess
import sys

# Bottom to top. The README's Layout section lists the same layers.
LAYERS = [
    ("text and containers", ["string", "tools", "table", "calc", "maptran", "version"]),
    ("file opening and calendar", ["fileio", "date"]),
    ("messages", ["mess", "flag"]),
    ("configuration", ["def_read", "mqueue", "resrc", "files", "datim", "system"]),
    ("configured services", ["cty_read", "cty_tool", "region", "var_tool"]),
    ("report domain", ["sfc_tool", "scanp", "wx_tool", "sfc_dec_reader", "sfc_dec_metar",
                       "sfc_dec_remarks", "sfc_dec_sa", "sfc_dec_context"]),
    ("outputs", ["cdf", "sfc_read", "sfc_read_block", "sfc_read_cf",
                 "sfc_read_csv", "sfc_read_commit"]),
    ("driver", ["sfc_dec_driver", "sfc_dec_merge", "duver"]),
]
LEVEL = {m: i for i, (_, mods) in enumerate(LAYERS) for m in mods}


def module_of(member):
    name = member.rsplit("/", 1)[-1]
    for suffix in (".cpp.o", ".o"):
        if name.endswith(suffix):
            return name[: -len(suffix)]
    return name


def read_symbols(paths):
    """{object file: (defined strong names, undefined names)}"""
    out = subprocess.run(["nm", "-A", "--format=posix", *paths], check=True,
                         capture_output=True, text=True).stdout
    objs = {}
    for line in out.splitlines():
        # "lib.a[file.cpp.o]: name T value size" or "file.o: name U"
        head, _, rest = line.rpartition(": ")
        parts = rest.split()
        if len(parts) < 2:
            continue
        name, kind = parts[0], parts[1]
        member = head[head.find("[") + 1:-1] if head.endswith("]") else head
        defined, undefined = objs.setdefault(module_of(member), (set(), set()))
        if kind == "U":
            undefined.add(name)
        elif kind in "TDBRGSC":  # strong definitions only
            defined.add(name)
    return objs


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    objs = read_symbols(argv[1:])
    owner = {}
    for mod, (defined, _) in objs.items():
        for name in defined:
            owner.setdefault(name, mod)
    bad = 0
    for mod in sorted(objs):
        if mod not in LEVEL:
            print(f"check_layers: {mod}: no layer given; add it to tools/check_layers.py")
            bad += 1
    for mod in sorted(objs):
        if mod not in LEVEL:
            continue
        for name in sorted(objs[mod][1]):
            to = owner.get(name)
            if to is None or to == mod or to not in LEVEL:
                continue
            if LEVEL[to] > LEVEL[mod]:
                demangled = subprocess.run(["c++filt", name], capture_output=True,
                                           text=True).stdout.strip() or name
                print(f"check_layers: {mod} ({LAYERS[LEVEL[mod]][0]}) uses {demangled}, "
                      f"defined in {to} ({LAYERS[LEVEL[to]][0]}), a layer above")
                bad += 1
    if bad:
        print(f"check_layers: {bad} problem(s)")
        return 1
    print(f"check_layers: {len(objs)} object files, every call goes down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
