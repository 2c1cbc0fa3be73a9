#!/usr/bin/env bash
# The README's and the manual page's lists held to the program's own, so
# that neither can fall behind it: every option that --help names, every
# refusal's message, every mode, and every line the configuration display
# can add; and the sentences that count them.
source "$(dirname "$0")/common.sh"
need python3 python3
need groff groff-base
python3 - "$build/dicer" "$source" <<'PY' || fail "the pages differ from the program"
import re, subprocess, sys

dicer, source = sys.argv[1], sys.argv[2]
flat = lambda text: " ".join(text.split())
readme = open(f"{source}/README.md").read()
readme_flat = flat(readme)
page = flat(subprocess.run(["groff", "-man", "-rHY=0", "-Tutf8", "-P-cbou", f"{source}/doc/dicer.1"],
                           capture_output=True, text=True).stdout.replace("\u2010", "-"))
code = lambda path: open(f"{source}/src/{path}").read()
faults = []

def fault(text):
    faults.append(text)

# The options, as --help names them.
help_text = subprocess.run([dicer, "--help"], capture_output=True, text=True).stdout
options = []
for line in help_text.splitlines():
    for word in re.findall(r"^\s+((?:-\S+)(?:, -\S+)*)", line):
        options += [w.strip(",") for w in word.split(", ")]
long_options = sorted(o for o in options if o.startswith("--"))
table = [l for l in readme.splitlines() if l.startswith("| `-")]
for o in options:
    if not any(re.search(r"`" + re.escape(o) + r"[ `]", row.split(" | ")[0]) for row in table):
        fault(f"the README's table of options lacks {o}")
    if o not in page:
        fault(f"the manual page lacks {o}")
only = re.search(r"((?:`--[a-z]+`,? (?:and )?)+)are the only long options", readme_flat)
named = sorted(re.findall(r"`(--[a-z]+)`", only.group(1))) if only else []
if named != long_options:
    fault(f"the README's only long options are {named}, the program's {long_options}")

# The modes: every one but the check is an option of its own.
modes = re.findall(r'\{"([a-z]+)", Mode::', code("config/Options.cpp"))
others = [m for m in modes if m != "check"]
for m in others:
    if f"--{m}" not in options:
        fault(f"the mode {m} is no option of --help")
conflict = re.search(r'"Conflicting option" \(a second of ([^)]*)\)', readme_flat)
if not conflict or sorted(re.findall(r"`--([a-z]+)`", conflict.group(1))) != sorted(others):
    fault(f"the README's Conflicting option does not name the modes {others}")

# The refusals' messages, as the start-up's table of them holds them; the
# one of a mode is completed by the mode's name.
startup = code("run/StartUp.cpp")
messages = [m for m in re.findall(r'\{Outcome::\w+, "([^"]+)"\}', startup) if not m.endswith("--")]
if len(messages) < 10:
    fault("the start-up's table of messages was not found")
messages += [f"Invalid option with --{m}" for m in others]
for m in messages:
    if f'"{m}"' not in readme_flat:
        fault(f'the README lacks the message "{m}"')
    if m not in page:
        fault(f'the manual page lacks the message "{m}"')

# The display's lines beyond the eleven, as the report writes them.
display = re.findall(r'd\.(?:Plain|Quoted)\("([a-z]{3})"', code("run/StartUp.cpp"))
base = ["prg", "ver", "ext", "dir", "dbg", "vrb", "cnt", "rng", "cls"]
added = [d for d in display if d not in base]
said = re.search(r"one more for each of ([^)]*?) given: ((?:`[a-z]{3}`,? (?:and )?)+)", readme_flat)
listed = re.findall(r"`([a-z]{3})`", said.group(2)) if said else []
if sorted(listed) != sorted(added):
    fault(f"the README's display lines are {listed}, the program's {added}")
for d in added:
    if not re.search(r"\b" + d + r"\b", page):
        fault(f"the manual page lacks the display line {d}")

for f in faults:
    print(f)
sys.exit(1 if faults else 0)
PY
echo "the pages name every option, mode, message and display line the program has"
