#!/usr/bin/env python3
"""Fails when code hands Win32 a callback, or starts a thread, without the failure guard.

On this toolchain an exception cannot unwind through the system's own frames: a throw inside
anything Windows calls back ends the program without a word. So every window, dialog, subclass,
hook and timer procedure, every enumeration callback and every thread entry of the programs goes
through one of the guards of platform/vbrt/dispatch_guard.h (a name beginning with "Guarded").
This scan finds each place that registers one (the Win32 calls and fields that take a callback, and
the thread starts) and requires the statement to name a guard, or one of the few procedures listed
below that guard themselves (their body catches everything), or a saved procedure being put back.

Usage: callback_guard_check.py ROOT   (scans startup, news, platform, remover, eriplugin; not tests)
       callback_guard_check.py --self-test
"""
import os
import re
import sys

FOLDERS = ["startup", "news", "platform", "remover", "eriplugin"]
# Test programs and the helpers only they link are not shipped.
SKIPPED_PARTS = {"tests", "testkit"}

# Calls whose arguments carry a callback (or start a thread).
CALLS = [
    "DialogBox", "DialogBoxParamA", "DialogBoxParamW", "DialogBoxIndirectA", "DialogBoxIndirectW",
    "DialogBoxIndirectParamA", "DialogBoxIndirectParamW", "DialogBoxA", "DialogBoxW",
    "CreateDialog", "CreateDialogA", "CreateDialogW", "CreateDialogParamA", "CreateDialogParamW",
    "CreateDialogIndirectA", "CreateDialogIndirectW", "CreateDialogIndirectParamA", "CreateDialogIndirectParamW",
    "SetWindowsHookExA", "SetWindowsHookExW", "SetWindowsHookEx", "SetWinEventHook",
    "SetWindowSubclass",
    "EnumWindows", "EnumChildWindows", "EnumThreadWindows", "EnumDesktopWindows", "EnumDisplayMonitors",
    "EnumFontFamiliesA", "EnumFontFamiliesW", "EnumFontFamiliesExA", "EnumFontFamiliesExW", "EnumFontsA", "EnumFontsW",
    "EnumResourceNamesA", "EnumResourceNamesW", "EnumResourceTypesA", "EnumResourceTypesW",
    "EnumResourceLanguagesA", "EnumResourceLanguagesW", "EnumPropsA", "EnumPropsW", "EnumPropsExA", "EnumPropsExW",
    "EnumSystemLocalesA", "EnumSystemLocalesW", "EnumDateFormatsA", "EnumTimeFormatsA", "EnumCalendarInfoA",
    "EnumSystemCodePagesA", "EnumObjects", "EnumEnhMetaFile", "EnumMetaFile", "EnumWindowStationsA", "EnumDesktopsA",
    "CreateThread", "CreateRemoteThread", "_beginthread", "_beginthreadex", "QueueUserWorkItem", "QueueUserAPC",
    "CreateTimerQueueTimer", "RegisterWaitForSingleObject", "timeSetEvent", "SetConsoleCtrlHandler",
    "InternetSetStatusCallback", "InternetSetStatusCallbackA", "CreateFiber", "SHBrowseForFolderA",
    "PropertySheetA", "PropertySheetW", "SetUnhandledExceptionFilter",
]
CALL_RE = re.compile(r"(?<![\w:.>])(?:::)?(" + "|".join(sorted(CALLS, key=len, reverse=True)) + r")\s*\(")
# Window procedures put in place by hand (of a window or of its class), callback fields of
# structures, and window classes initialised whole (the procedure is the class's second member, an
# extended class's third).
WNDPROC_SET_RE = re.compile(r"\bSet(?:Window|Class)Long(?:Ptr)?[AW]?\s*\(")
WNDPROC_INDEX_RE = re.compile(r"\b(?:GWLP?|GCLP?)_WNDPROC\b")
FIELD_RE = re.compile(r"(?:\.|->)\s*(lpfn\w*|pfnCallback|pfnDlgProc|pfnHook)\s*=")
CLASS_INIT_RE = re.compile(r"\bWNDCLASS(EX)?[AW]?\s+\w+\s*=?\s*\{")
# Threads: made on the spot (std::thread(...), std::thread name(...), new std::thread{...},
# std::make_unique<std::thread>(...)), or held by a variable or member declared on its own
# ("std::thread worker_;", "std::vector<std::thread> workers;") and started where that name is
# initialised or filled.
THREAD_RE = re.compile(r"\bstd::(?:thread|jthread|async)\b(?:\s*\w+)?\s*[({]|\bstd::j?thread\s*>\s*\(")
THREAD_HOLDER_RE = re.compile(r"\bstd::j?thread\s*>*\s*(\w+)\s*;")
TIMER_RE = re.compile(r"\bSetTimer\s*\(")
# What names a guard of dispatch_guard.h (not merely a word that begins with "Guarded").
GUARD_RE = re.compile(r"\bGuarded(?:Window|Dialog|Subclass|Hook|Timer|Thread)Proc\s*<|\bGuardedThreadBody\s*\(")
NULL_PROCEDURE = ("nullptr", "NULL", "0", "")

# Procedures that guard themselves, with the file they live in: each must catch everything
# (its definition holds "catch (...)"). Tolvaro shows such a failure in its message box.
SELF_GUARDED = {
    ("platform/vcl/control.cpp", "StaticProc"),
    ("platform/treelist/tree_list.cpp", "ListProc"),
    ("platform/treelist/tree_list.cpp", "WindowProc"),
    ("startup/skin/swform.cpp", "FormWndProcHook"),
}
# Saved procedures that are put back when a window is let go (the system's own, or whatever was there).
RESTORED = {
    ("platform/vcl/control.cpp", "oldProc_"),
    ("platform/treelist/tree_list.cpp", "listPrevious_"),
    ("startup/skin/swform.cpp", "previousProc_"),
}


def strip_comments_and_strings(text):
    """Blanks out comments and string and character literals, keeping line numbers."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i)
            j = n if end < 0 else end + len(m.group(1) if m else "") + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def statement_at(text, start):
    """The text from start up to the end of its statement (a ";" outside brackets), bounded."""
    depth = 0
    for j in range(start, min(len(text), start + 4000)):
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return text[start:j]
        elif c == ";" and depth <= 0:
            return text[start:j]
    return text[start:start + 4000]


def arguments(call, opening="("):
    """The top-level arguments of the first bracket of a call's text (or of a brace's list)."""
    open_at = call.find(opening)
    args, depth, current = [], 0, []
    for c in call[open_at + 1:]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        if c == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(c)
    args.append("".join(current).strip())
    return args


def names_allowed(statement, relpath):
    if GUARD_RE.search(statement):
        return True
    for path, name in SELF_GUARDED | RESTORED:
        if path == relpath and re.search(r"\b" + re.escape(name) + r"\b", statement):
            return True
    return False


def findings(relpath, code):
    """(line, what) for each unguarded registration in one source (comments and strings blanked)."""
    found = []

    def report(at, what):
        found.append((code.count("\n", 0, at) + 1, what))

    for m in CALL_RE.finditer(code):
        statement = statement_at(code, m.start())
        if not names_allowed(statement, relpath):
            report(m.start(), m.group(1) + " with a callback that is not guarded")
    for m in WNDPROC_SET_RE.finditer(code):
        statement = statement_at(code, m.start())
        if WNDPROC_INDEX_RE.search(statement) and not re.search(
                r"\b(?:Get|Set)(?:Window|Class)Long(?:Ptr)?[AW]?\s*\([^;]*\)\s*==", statement):
            if not names_allowed(statement, relpath):
                report(m.start(), "window procedure replaced by one that is not guarded")
    for m in CLASS_INIT_RE.finditer(code):
        members = arguments(code[m.end() - 1:m.end() + 2000], "{")
        at = 2 if m.group(1) else 1
        if len(members) > at and not any(x.startswith(".") for x in members):
            if members[at] not in NULL_PROCEDURE and not names_allowed(members[at], relpath):
                report(m.start(), "window class initialised with a procedure that is not guarded")
    for m in FIELD_RE.finditer(code):
        statement = statement_at(code, m.start())
        value = statement[statement.find("=") + 1:].strip()
        if value in ("nullptr", "NULL", "0") or value.startswith("reinterpret_cast<WNDPROC>(GetWindowLong"):
            continue
        if names_allowed(statement, relpath):
            continue
        function = parameter_of(code, m.start(), value)
        if not function:
            report(m.start(), m.group(1) + " set to a callback that is not guarded")
            continue
        # Set from a parameter: each call of that function in the file must pass a guarded one.
        for at in unguarded_calls(code, function, relpath):
            report(at, function + " given a callback that is not guarded")
    for m in THREAD_RE.finditer(code):
        statement = statement_at(code, m.start())
        if not names_allowed(statement, relpath):
            report(m.start(), "thread started without the guard")
    for m in TIMER_RE.finditer(code):
        args = arguments(statement_at(code, m.start()))
        if len(args) >= 4 and args[3] not in NULL_PROCEDURE and not names_allowed(args[3], relpath):
            report(m.start(), "SetTimer with a timer procedure that is not guarded")
    return found


def unguarded_calls(code, function, relpath):
    """Where code calls function (which hands its parameter to Win32) without naming a guard."""
    for call in re.finditer(r"(?<![\w:.>])" + re.escape(function) + r"\s*\(", code):
        text = statement_at(code, call.start())
        if "{" in text or re.match(r"[^(]*\([^)]*\b(?:WNDPROC|DLGPROC|HOOKPROC|TIMERPROC)\b", text):
            continue  # the definition or a declaration
        if not names_allowed(text, relpath):
            yield call.start()


def holder_findings(relpath, code, holders):
    """(line, what) for each place of one source where a thread held by one of the names is started
    (the name initialised, or a thread put into it) without the guard."""
    if not holders:
        return []
    names = "|".join(re.escape(h) for h in sorted(holders))
    found = []
    pattern = r"(?<![\w.>:])(?:" + names + r")\s*(?:[({]|(?:\.|->)\s*(?:emplace\w*|push_\w+|insert)\s*\()"
    for m in re.finditer(pattern, code):
        if not names_allowed(statement_at(code, m.start()), relpath):
            found.append((code.count("\n", 0, m.start()) + 1, "thread started without the guard"))
    return found


def check_texts(texts):
    """(relpath, line, what) for every unguarded registration in the sources {relpath: text}: each
    on its own, then the threads held by names that any of them declares, and the helpers that set
    a callback field from a parameter, called from another source."""
    problems = []
    codes = {relpath: strip_comments_and_strings(text) for relpath, text in texts.items()}
    holders, forwarders = set(), {}  # forwarders: function name -> the sources that define one
    for relpath, code in codes.items():
        holders.update(THREAD_HOLDER_RE.findall(code))
        for m in FIELD_RE.finditer(code):
            value = statement_at(code, m.start())
            value = value[value.find("=") + 1:].strip()
            function = parameter_of(code, m.start(), value)
            if function:
                forwarders.setdefault(function, set()).add(relpath)
        problems += [(relpath, line, what) for line, what in findings(relpath, code)]
    for relpath, code in codes.items():
        problems += [(relpath, line, what) for line, what in holder_findings(relpath, code, holders)]
        for function, homes in sorted(forwarders.items()):
            if relpath in homes:
                continue  # its own source: checked with it
            for at in unguarded_calls(code, function, relpath):
                problems.append((relpath, code.count("\n", 0, at) + 1, function + " given a callback that is not guarded"))
    return problems


def parameter_of(code, at, value):
    """The name of the function whose parameter value is, when the field is set from one."""
    if not value.isidentifier():
        return None
    # The nearest enclosing function header before the assignment.
    head = code.rfind("{", 0, at)
    while head > 0:
        before = code[max(0, head - 300):head]
        m = re.search(r"(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?$", before)
        if m and m.group(1) not in ("if", "for", "while", "switch", "catch"):
            if any(re.search(r"\b" + re.escape(value) + r"\s*$", p) for p in m.group(2).split(",")):
                return m.group(1)
            return None
        head = code.rfind("{", 0, head)
    return None


def self_guard_findings(root):
    found = []
    for relpath, name in sorted(SELF_GUARDED):
        path = os.path.join(root, relpath)
        if not os.path.exists(path):
            found.append((relpath, 0, "listed as guarding itself but missing: " + name))
            continue
        code = strip_comments_and_strings(open(path, encoding="utf-8", errors="replace").read())
        m = re.search(r"\b" + re.escape(name) + r"\s*\([^;{]*\)\s*(?:noexcept\s*)?\{", code)
        if not m:
            found.append((relpath, 0, name + " is listed as guarding itself but its definition is not here"))
            continue
        body = statement_body(code, m.end() - 1)
        if "catch (...)" not in body:
            found.append((relpath, code.count("\n", 0, m.start()) + 1, name + " does not catch every failure"))
    return found


def statement_body(code, brace):
    depth = 0
    for j in range(brace, len(code)):
        if code[j] == "{":
            depth += 1
        elif code[j] == "}":
            depth -= 1
            if depth == 0:
                return code[brace:j + 1]
    return code[brace:]


def scan(root):
    texts = {}
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_PARTS)
            for name in sorted(files):
                if not name.endswith((".cpp", ".h", ".c", ".hpp")):
                    continue
                path = os.path.join(base, name)
                relpath = os.path.relpath(path, root).replace(os.sep, "/")
                if relpath == "platform/vbrt/dispatch_guard.h":
                    continue  # the guards themselves
                texts[relpath] = open(path, encoding="utf-8", errors="replace").read()
    return check_texts(texts) + self_guard_findings(root)


def self_test():
    bad = {
        "window class": "void f() { WNDCLASSA wc{}; wc.lpfnWndProc = Proc; }",
        "dialog over lines": "void f() {\n DialogBoxIndirectParamA(m, t, o,\n   Proc, 0); }",
        "hook": "void f() { h = SetWindowsHookExA(WH_CBT, Hook, nullptr, id); }",
        "enumeration": "void f() { EnumChildWindows(w, StripControl, 0); }",
        "thread": "void f() { HANDLE t = CreateThread(nullptr, 0, Run, this, 0, nullptr); }",
        "std::thread": "void f() { std::thread([t] { Run(t); }).detach(); }",
        "named std::thread": "void f() { std::thread maker([&] { Make(); }); }",
        "timer procedure": "void f() { SetTimer(nullptr, 0, 50, Report); }",
        "subclass": "void f() { SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)); }",
        "a field from an unguarded caller": "void Register(WNDPROC procedure) { wc.lpfnWndProc = procedure; }\n"
                                            "void g() { Register(&Form::Proc); }",
        "self-guard in another file": "void f() { SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)StaticProc); }",
        "class initialised whole": "void f() { WNDCLASSA wc = {CS_DBLCLKS, Proc, 0, 0, instance}; }",
        "extended class initialised whole": "void f() { WNDCLASSEXA wc{sizeof wc, 0, &Form::Proc}; }",
        "class procedure replaced": "void f() { SetClassLongPtrA(w, GCLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)); }",
        "thread member started in a constructor": "class W { std::thread worker_; };\nW::W() : worker_([this] { Run(); }) {}",
        "threads in a vector": "std::vector<std::thread> workers;\nvoid f() { workers.emplace_back([] { Run(); }); }",
        "thread made by make_unique": "void f() { auto t = std::make_unique<std::thread>([] { Run(); }); }",
        "a guard named elsewhere in the call": "void f() { CreateThread(nullptr, 0, Run, &GuardedState, 0, nullptr); }",
    }
    good = {
        "guarded class": "void f() { wc.lpfnWndProc = vbrt::GuardedWindowProc<Proc>; }",
        "guarded dialog": "void f() { DialogBoxIndirectParamA(m, t, o,\n vbrt::GuardedDialogProc<P>, 0); }",
        "guarded hook": "void f() { SetWindowsHookExA(WH_CBT, GuardedHookProc<CbtHook>, nullptr, id); }",
        "guarded thread": "void f() { std::thread(vbrt::GuardedThreadBody(\"x\", [t] { Run(t); })).detach(); }",
        "timer without procedure": "void f() { SetTimer(w, 1, 1000, nullptr); }",
        "a comment": "// EnumChildWindows(w, Proc, 0);\nvoid f() {}",
        "a text": "void f() { Log(\"CreateThread(nullptr, 0, Run)\"); }",
        "a field from a guarded caller": "void Register(WNDPROC procedure) { wc.lpfnWndProc = procedure; }\n"
                                         "void g() { Register(vbrt::GuardedWindowProc<Proc>); }",
        "comparison": "bool f() { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)) == Hook; }",
        "guarded class initialised whole": "void f() { WNDCLASSA wc = {0, vbrt::GuardedWindowProc<P>, 0, 0, i}; }",
        "class initialised empty": "void f() { WNDCLASSEXA wc{}; WNDCLASSA other = {0}; }",
        "guarded thread member": "class W { std::thread worker_; };\n"
                                 "W::W() : worker_(vbrt::GuardedThreadBody(\"w\", [this] { Run(); })) {}",
        "thread member joined": "class W { std::thread worker_; };\nW::~W() { worker_.join(); }",
    }
    # Across sources: a thread member declared in a header, started in its source; a helper that
    # sets a class's procedure from its parameter, called from another source.
    bad_pairs = {
        "thread member of a header": ("class W {\n std::thread worker_;\n};",
                                      "W::W() : worker_([this] { Run(); }) {}"),
        "helper called from another source": ("void RegisterFor(WNDPROC p) { WNDCLASSA wc{}; wc.lpfnWndProc = p; }",
                                              "void g() { RegisterFor(&Form::Proc); }"),
    }
    good_pairs = {
        "helper given a guard from another source": (bad_pairs["helper called from another source"][0],
                                                     "void g() { RegisterFor(vbrt::GuardedWindowProc<P>); }"),
    }
    failures = []
    for what, (header, source) in bad_pairs.items():
        if not check_texts({"x/w.h": header, "x/w.cpp": source}):
            failures.append("not found: " + what)
    for what, (header, source) in good_pairs.items():
        got = check_texts({"x/w.h": header, "x/w.cpp": source})
        if got:
            failures.append("found where there is nothing to find: %s (%s)" % (what, got))
    for what, text in bad.items():
        if not check_texts({"x/y.cpp": text}):
            failures.append("not found: " + what)
    for what, text in good.items():
        got = check_texts({"x/y.cpp": text})
        if got:
            failures.append("found where there is nothing to find: %s (%s)" % (what, got))
    if check_texts({"platform/vcl/control.cpp": bad["self-guard in another file"]}):
        failures.append("a procedure that guards itself is refused in its own file")
    return failures


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        failures = self_test()
    elif len(sys.argv) == 2:
        failures = self_test()
        failures += ["%s:%d: %s" % p for p in scan(sys.argv[1])]
    else:
        print(__doc__)
        return 2
    for f in failures:
        print(f)
    print("callback guard check: %d problem(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
