#!/usr/bin/env python3
"""Generates the compiled string table and the dialog control tables.

strings.txt: one string a line, "<id>\t<NAME or ->\t<text>"; the text takes the escapes
\\n, \\t, \\\\ and \\". Lines starting with # and blank lines are skipped.
dialogs/*.ui: Qt Designer files; every widget with the dynamic property controlId is a control.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

KINDS = {
    "QLabel": "Static",
    "QGroupBox": "GroupBox",
    "QLineEdit": "Edit",
    "QPlainTextEdit": "Edit",
    "QTextEdit": "Edit",
    "QTextBrowser": "Edit",
    "QPushButton": "PushButton",
    "QToolButton": "PushButton",
    "QCheckBox": "CheckBox",
    "QRadioButton": "RadioButton",
    "QListWidget": "ListBox",
    "QComboBox": "ComboBox",
    "QTreeWidget": "Tree",
    "QProgressBar": "Progress",
}

STYLE_WORDS = {
    "auto": "StyleAuto", "group": "StyleGroup", "default": "StyleDefault", "sort": "StyleSort",
    "multiple": "StyleMultiple", "extended": "StyleExtended", "tabstops": "StyleTabStops",
    "hscroll": "StyleHScroll", "checkboxes": "StyleCheckBoxes", "dropdown": "StyleDropDown",
    "dropdownlist": "StyleDropDownList", "readonly": "StyleReadOnly", "multiline": "StyleMultiLine",
    "password": "StylePassword", "number": "StyleNumber", "disabled": "StyleDisabled",
    "hidden": "StyleHidden", "nointegralheight": "StyleNoIntegralHeight",
}


def fail(msg):
    print("gen_resources: " + msg, file=sys.stderr)
    sys.exit(1)


def c_string(text):
    out = ['"']
    for ch in text.encode("utf-8"):
        c = chr(ch)
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == "\r":
            out.append("\\r")
        elif 32 <= ch < 127:
            out.append(c)
        else:
            out.append('\\%03o' % ch)
    out.append('"')
    return "".join(out)


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", "t": "\t", "\\": "\\", '"': '"', "r": "\r"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_strings(path):
    entries, seen = [], {}
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t", 2)
            if len(parts) != 3:
                fail("%s:%d: expected <id>\\t<name>\\t<text>" % (path, lineno))
            sid = int(parts[0])
            if sid in seen:
                fail("%s:%d: id %d already given on line %d" % (path, lineno, sid, seen[sid]))
            seen[sid] = lineno
            entries.append((sid, parts[1].strip(), unescape(parts[2])))
    entries.sort()
    return entries


def prop_value(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            for child in p:
                if child.tag in ("string", "cstring", "number", "bool", "enum", "set"):
                    return child.text or ""
    return None


def read_dialog(path):
    root = ET.parse(path).getroot()
    top = root.find("widget")
    if top is None:
        fail(path + ": no top widget")
    cls = os.path.splitext(os.path.basename(path))[0]
    caption = prop_value(top, "windowTitle") or ""
    template_id = int(prop_value(top, "templateId") or 0)
    help_ctx = int(prop_value(top, "helpContext") or 0)
    controls, ids = [], set()
    group, prev_radio = 0, None
    for w in top.iter("widget"):
        if w is top:
            continue
        cid = prop_value(w, "controlId")
        if cid is None:
            continue
        cid = int(cid)
        qt_class = w.get("class")
        kind = KINDS.get(qt_class)
        styles = set(s.strip().lower() for s in (prop_value(w, "styles") or "").split(",") if s.strip())
        if qt_class == "QFrame" or qt_class == "QWidget":
            if "colour" in styles:
                kind = "ColourSwatch"
        if kind is None:
            fail("%s: widget %s of class %s has no control kind" % (path, w.get("name"), qt_class))
        styles.discard("colour")
        if cid in ids and cid not in (-1, 0xFFFF):
            fail("%s: control id %d used twice" % (path, cid))
        ids.add(cid)
        unknown = styles - set(STYLE_WORDS)
        if unknown:
            fail("%s: unknown styles %s on %s" % (path, ",".join(sorted(unknown)), w.get("name")))
        # Qt's own properties that carry a Win32 style.
        if prop_value(w, "enabled") == "false":
            styles.add("disabled")
        if qt_class == "QLineEdit" and prop_value(w, "readOnly") == "true":
            styles.add("readonly")
        if qt_class in ("QPlainTextEdit", "QTextEdit", "QTextBrowser"):
            styles.add("multiline")
            if prop_value(w, "readOnly") == "true":
                styles.add("readonly")
        if qt_class == "QLineEdit" and prop_value(w, "echoMode") and "Password" in prop_value(w, "echoMode"):
            styles.add("password")
        if qt_class == "QPushButton" and prop_value(w, "default") == "true":
            styles.add("default")
        if qt_class in ("QCheckBox", "QRadioButton") and "manual" not in styles:
            styles.add("auto")
        if qt_class == "QComboBox":
            styles.add("dropdown" if prop_value(w, "editable") == "true" else "dropdownlist")
        if qt_class == "QListWidget":
            mode = prop_value(w, "selectionMode") or ""
            if "MultiSelection" in mode:
                styles.add("multiple")
            elif "ExtendedSelection" in mode:
                styles.add("extended")
        if qt_class == "QListWidget" and prop_value(w, "sortingEnabled") == "true":
            styles.add("sort")
        # A group starts at a control marked "group" and wherever radio buttons begin or end.
        is_radio = kind == "RadioButton"
        if not controls or "group" in styles or (prev_radio is not None and is_radio != prev_radio):
            group += 1
        prev_radio = is_radio
        text = prop_value(w, "text")
        if text is None:
            text = prop_value(w, "title") or prop_value(w, "plainText") or ""
        controls.append((cid, kind, sorted(styles), group, text, w.get("name") or ""))
    return cls, template_id, caption, help_ctx, controls


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--strings", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("ui", nargs="*")
    a = ap.parse_args()
    os.makedirs(os.path.join(a.out, "res"), exist_ok=True)

    strings = read_strings(a.strings)
    with open(os.path.join(a.out, "StringTable.cpp"), "w") as f:
        f.write('// Generated from res/strings.txt.\n#include "res/ResourceTables.h"\n\n#include <algorithm>\n#include <iterator>\n\n')
        f.write("namespace {\nstruct Entry { int id; const char* text; };\nconstexpr Entry kStrings[] = {\n")
        for sid, _, text in strings:
            f.write("    {%d, %s},\n" % (sid, c_string(text)))
        if not strings:
            f.write("    {0, nullptr},\n")
        f.write("};\n}  // namespace\n\nnamespace res {\nconst char* FindString(int id) {\n")
        f.write("    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,\n"
                "                               [](const Entry& e, int v) { return e.id < v; });\n")
        f.write("    return (it != std::end(kStrings) && it->id == id) ? it->text : nullptr;\n}\n}  // namespace res\n")
    with open(os.path.join(a.out, "res", "StringIds.h"), "w") as f:
        f.write("// Generated from res/strings.txt.\n#pragma once\n\n")
        for sid, name, _ in strings:
            if name and name != "-":
                f.write("constexpr int %s = %d;\n" % (name, sid))

    dialogs = sorted(read_dialog(p) for p in a.ui)
    with open(os.path.join(a.out, "DialogTemplates.cpp"), "w") as f:
        f.write('// Generated from res/dialogs/*.ui.\n#include "res/ResourceTables.h"\n\n#include <iterator>\n\nnamespace res {\nnamespace {\n')
        for cls, tid, cap, hc, controls in dialogs:
            f.write("constexpr ControlSpec k%s[] = {\n" % cls)
            for cid, kind, styles, group, text, name in controls:
                st = " | ".join(STYLE_WORDS[s] for s in styles) or "0"
                f.write("    {%d, ControlKind::%s, %s, %d, %s, %s},\n" % (cid, kind, st, group, c_string(text), c_string(name)))
            if not controls:
                f.write("    {0, ControlKind::Static, 0, 0, \"\", \"\"},\n")
            f.write("};\n")
        f.write("constexpr DialogTemplate kDialogs[] = {\n")
        for cls, tid, cap, hc, controls in dialogs:
            f.write("    {%s, %d, %s, %d, k%s, %d},\n" % (c_string(cls), tid, c_string(cap), hc, cls, len(controls)))
        if not dialogs:
            f.write("    {\"\", 0, \"\", 0, nullptr, 0},\n")
        f.write("};\n}  // namespace\n\nconst DialogTemplate* FindDialogTemplate(std::string_view className) {\n")
        f.write("    for (const auto& d : kDialogs)\n        if (d.controls && className == d.className) return &d;\n    return nullptr;\n}\n}  // namespace res\n")


if __name__ == "__main__":
    main()
