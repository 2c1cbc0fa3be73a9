#!/usr/bin/env bash
# The layout the README's table of modules gives: every module is in the
# table and every entry is a module; a folder's files include only their
# own folder's and those of the folders below it in the table, with no
# circle of modules; and only platform/ includes an operating system's own
# headers.
source "$(dirname "$0")/common.sh"
need python3 python3
cd "$source"
python3 - <<'PY' || fail "the layout differs from the README's table"
import pathlib, re, sys

table = re.findall(r"^\| `([a-z]+)/([A-Za-z0-9.]+)` \|", open("README.md").read(), re.M)
order = list(dict.fromkeys(folder for folder, _ in table))
rank = {folder: k for k, folder in enumerate(order)}
faults = []

listed = {f"{folder}/{name}" for folder, name in table}
modules = set()
for path in pathlib.Path("src").rglob("*"):
    if path.suffix not in (".h", ".cpp") or path.parts[2:3] in (("posix",), ("win32",)):
        continue
    module = f"{path.parts[1]}/{path.stem}"
    modules.add(f"{module}{path.suffix}" if f"{module}{path.suffix}" in listed else module)
for m in sorted(modules - listed):
    faults.append(f"{m} is not in the README's table")
for m in sorted(listed - modules):
    faults.append(f"the README's table names {m}, which src/ lacks")

system = re.compile(r"#include <(windows\.h|unistd\.h|fcntl\.h|poll\.h|pthread\.h|sys/[a-z/]+\.h|io\.h)>")
graph = {}
for path in pathlib.Path("src").rglob("*"):
    if path.suffix not in (".h", ".cpp"):
        continue
    folder, name = path.parts[1], "/".join(path.parts[1:])
    text = open(path).read()
    if folder != "platform" and system.search(text):
        faults.append(f"{name} includes {system.search(text).group(1)}")
    # A module is its header and its source: a circle may run through
    # either.
    module = name.rsplit(".", 1)[0]
    graph.setdefault(module, set())
    for included in re.findall(r'^#include "([^"]+)"', text, re.M):
        top = included.split("/")[0]
        if top in rank and folder in rank and rank[top] < rank[folder]:
            faults.append(f"{name} includes {included}, a folder above its own")
        target = included.rsplit(".", 1)[0]
        if target != module:
            graph[module].add(target)

state = {}
def visit(node, trail):
    if state.get(node) == "done":
        return
    if state.get(node) == "open":
        faults.append("a circle of modules: " + " -> ".join(trail[trail.index(node):] + [node]))
        return
    state[node] = "open"
    for nxt in sorted(graph.get(node, [])):
        visit(nxt, trail + [node])
    state[node] = "done"
for node in sorted(graph):
    visit(node, [])

for f in faults:
    print(f)
sys.exit(1 if faults else 0)
PY
echo "the folders of src/ include one way, as the README's table orders them"
