#!/usr/bin/env bash
# The layout the README's table of modules gives: every module is in the
# table and every entry is a module; a folder's files include only their
# own folder's and those of the folders below it in the table, with no
# circle of modules; and only platform/ includes an operating system's own
# headers. And the house's limits: no function of more than 40 lines
# (tables are no functions), no class of more than 10 members of its own,
# and no module of more than 300 lines whose opening comment does not say
# why it is long ("Long because").
source "$(dirname "$0")/common.sh"
need python3 python3
cd "$source"
python3 - <<'PY' || fail "the layout differs from the README's table, or a limit is passed"
import itertools, pathlib, re, sys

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

kLongestFunction = 40
kMostMembers = 10
kLongestModule = 300

def code_lines(text):
    # Comments and literals blanked, so that braces in them do not count.
    out = []
    for line in text.split("\n"):
        line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
        line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
        out.append(re.sub(r"//.*", "", line))
    return out

head = re.compile(r"\)\s*(const)?\s*(noexcept)?\s*(override)?\s*(&&?)?\s*(->\s*[\w:<>]+)?\s*\{\s*$")
control = re.compile(r"\b(if|for|while|switch|catch)\s*\(")
for path in sorted(pathlib.Path("src").rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    text = open(path).read()
    lines = code_lines(text)
    # A function's body: from a line that ends its head with "{" to the
    # brace that closes it.
    depth, start, at = 0, None, None
    for k, line in enumerate(lines):
        for c in line:
            if c == "{":
                context = " ".join(l.strip() for l in lines[max(0, k - 3):k]) + " " + line
                if start is None and head.search(line) and not control.search(line) \
                        and not re.search(r"\b(namespace|struct|class|enum)\b", line):
                    start, at = k, depth
                depth += 1
            elif c == "}":
                depth -= 1
                if start is not None and depth == at:
                    if k - start + 1 > kLongestFunction:
                        faults.append(f"{path}:{start + 1}: a function of {k - start + 1} lines")
                    start = None
    # A class's own data: its members that end in "_".
    for m in re.finditer(r"^(class|struct) (\w+)[^;{]*\{", text, re.M):
        body, d = [], 0
        for c in text[m.end() - 1:]:
            body.append(c)
            d += (c == "{") - (c == "}")
            if d == 0:
                break
        members = set(re.findall(r"\b(\w+_)\s*(?:=[^,;]*)?[,;\[{]", "".join(body)))
        if len(members) > kMostMembers:
            faults.append(f"{path}: class {m.group(2)} holds {len(members)} members")
# A module's length, its header and source together, beyond which its
# opening comment says why.
modules = {}
for path in pathlib.Path("src").rglob("*"):
    if path.suffix in (".h", ".cpp"):
        modules.setdefault(path.with_suffix(""), []).append(path)
for module, files in sorted(modules.items()):
    n = sum(open(f).read().count("\n") for f in files)
    header = [f for f in files if f.suffix == ".h"] or files
    opening = " ".join(itertools.takewhile(lambda l: l.startswith("//"),
                                           open(header[0]).read().split("\n")))
    if n > kLongestModule and "Long because" not in opening:
        faults.append(f"{module}: {n} lines, and its opening comment does not say why")

for f in faults:
    print(f)
sys.exit(1 if faults else 0)
PY
echo "the folders of src/ include one way, as the README's table orders them, within the limits"
