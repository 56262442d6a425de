#!/usr/bin/env python3
"""Generates the compiled menu, accelerator and toolbar tables from res/menus.txt (its header
describes the format)."""
import argparse
import os
import re
import sys

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
ACCEL = re.compile(r"^((Ctrl|Shift|Alt)\+)*([A-Z0-9]|F[1-9]|F1[0-2]|Del|Ins|Home|End|PgUp|PgDown|"
                   r"Left|Right|Up|Down|Tab|Esc|Enter|Backspace|Space|[-+=,.;/\\'\[\]`])$")


def fail(path, lineno, msg):
    print("gen_menus: %s:%d: %s" % (path, lineno, msg), file=sys.stderr)
    sys.exit(1)


def c_string(text):
    out = ['"']
    for ch in text.encode("utf-8"):
        c = chr(ch)
        if c in '"\\':
            out.append("\\" + c)
        elif 32 <= ch < 127:
            out.append(c)
        else:
            out.append("\\%03o" % ch)
    out.append('"')
    return "".join(out)


def menu_text(text):
    # A tab shows the accelerator text as written ("Ctrl-E").
    return text.replace("\\t", "\t")


def read_menus(path):
    bars = []  # (name, id, [(kind, depth, text, command, accel, lineno)])
    accels = []  # (name, id, [(keys, command)])
    toolbars = []  # (name, id, [command or 0])
    names = set()
    section = None  # the table the lines below belong to
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n").rstrip("\r")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if line[:1] in ("=", "%", "!"):
                mark = line[0]
                parts = line[1:].split("\t")
                if len(parts) != 2 or not NAME.match(parts[0]) or not parts[1].strip().isdigit():
                    fail(path, lineno, "expected %sNAME<TAB>id" % mark)
                if (mark, parts[0]) in names:
                    fail(path, lineno, "table %s%s given twice" % (mark, parts[0]))
                names.add((mark, parts[0]))
                target = {"=": bars, "%": accels, "!": toolbars}[mark]
                target.append((parts[0], int(parts[1]), []))
                section = mark
                continue
            if section is None:
                fail(path, lineno, "an entry before the first =NAME, %NAME or !NAME line")
            if section == "%":
                fields = line.strip().split("\t")
                if len(fields) != 2 or not ACCEL.match(fields[0].strip()) or not fields[1].strip().isdigit():
                    fail(path, lineno, "expected accelerator<TAB>command id")
                accels[-1][2].append((fields[0].strip(), int(fields[1])))
                continue
            if section == "!":
                entry = line.strip()
                if entry == "-":
                    toolbars[-1][2].append(0)
                elif entry.isdigit() and 1 <= int(entry) <= 0xFFFF:
                    toolbars[-1][2].append(int(entry))
                else:
                    fail(path, lineno, "expected a command id or -")
                continue
            indent = len(line) - len(line.lstrip(" "))
            if indent % 2 or "\t" in line[:indent]:
                fail(path, lineno, "indent by two spaces per level")
            depth = indent // 2
            items = bars[-1][2]
            if depth > 0 and (not items or depth > items[-1][1] + (1 if items[-1][0] == "Popup" else 0)):
                fail(path, lineno, "entry nested under no popup")
            if depth == 0 and line.strip() == "-":
                fail(path, lineno, "a separator on the menu bar")
            fields = line.strip().split("\t")
            if fields == ["-"]:
                items.append(("Separator", depth, "", 0, "", lineno))
                continue
            text = menu_text(fields[0])
            if len(fields) == 1:
                items.append(("Popup", depth, text, 0, "", lineno))
                continue
            if len(fields) > 3 or not fields[1].strip().isdigit():
                fail(path, lineno, "expected text<TAB>command id[<TAB>accelerator]")
            if depth == 0:
                fail(path, lineno, "a command on the menu bar itself")
            accel = fields[2].strip() if len(fields) == 3 else ""
            if accel and not ACCEL.match(accel):
                fail(path, lineno, "unknown accelerator %r" % accel)
            command = int(fields[1])
            if not 1 <= command <= 0xFFFF:
                fail(path, lineno, "command id out of range")
            items.append(("Command", depth, text, command, accel, lineno))
    for name, _, items in bars:
        for i, (kind, depth, text, _, _, lineno) in enumerate(items):
            if kind == "Popup" and (i + 1 >= len(items) or items[i + 1][1] <= depth):
                fail(path, lineno, "popup %r has no entries" % text)
    return bars, accels, toolbars


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--menus", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    bars, accels, toolbars = read_menus(a.menus)
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    with open(a.out, "w") as f:
        f.write('// Generated from res/menus.txt.\n#include "res/MenuTables.h"\n\n'
                "namespace res {\nnamespace {\n")
        for name, _, items in bars:
            f.write("constexpr MenuItem k%s[] = {\n" % name)
            for kind, depth, text, command, accel, _ in items:
                f.write("    {MenuItemKind::%s, %d, %s, %d, %s},\n" % (kind, depth, c_string(text), command, c_string(accel)))
            if not items:
                f.write("    {MenuItemKind::Separator, 0, \"\", 0, \"\"},\n")
            f.write("};\n")
        f.write("constexpr MenuBar kBars[] = {\n")
        for name, bar_id, items in bars:
            f.write("    {%s, %d, k%s, %d},\n" % (c_string(name), bar_id, name, len(items)))
        if not bars:
            f.write("    {\"\", 0, nullptr, 0},\n")
        f.write("};\n")
        for name, _, items in accels:
            f.write("constexpr Accelerator kAccel%s[] = {\n" % name)
            for keys, command in items:
                f.write("    {%s, %d},\n" % (c_string(keys), command))
            if not items:
                f.write("    {\"\", 0},\n")
            f.write("};\n")
        f.write("constexpr AcceleratorTable kAccels[] = {\n")
        for name, table_id, items in accels:
            f.write("    {%s, %d, kAccel%s, %d},\n" % (c_string(name), table_id, name, len(items)))
        if not accels:
            f.write("    {\"\", 0, nullptr, 0},\n")
        f.write("};\n")
        for name, _, items in toolbars:
            f.write("constexpr int kButtons%s[] = {%s};\n" % (name, ", ".join(str(c) for c in items) or "0"))
        f.write("constexpr Toolbar kToolbars[] = {\n")
        for name, bar_id, items in toolbars:
            f.write("    {%s, %d, kButtons%s, %d},\n" % (c_string(name), bar_id, name, len(items)))
        if not toolbars:
            f.write("    {\"\", 0, nullptr, 0},\n")
        f.write("};\n}  // namespace\n\nconst MenuBar* FindMenuBar(std::string_view name) {\n"
                "    for (const auto& bar : kBars)\n        if (bar.items && name == bar.name) return &bar;\n"
                "    return nullptr;\n}\n\n"
                "const AcceleratorTable* FindAcceleratorTable(std::string_view name) {\n"
                "    for (const auto& table : kAccels)\n        if (table.items && name == table.name) return &table;\n"
                "    return nullptr;\n}\n\n"
                "const Toolbar* FindToolbar(std::string_view name) {\n"
                "    for (const auto& bar : kToolbars)\n        if (bar.buttons && name == bar.name) return &bar;\n"
                "    return nullptr;\n}\n}  // namespace res\n")


if __name__ == "__main__":
    main()
