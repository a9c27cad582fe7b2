#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the real window from outside its process, as a person meets it.

The program runs on its own X server (Xvfb, through xvfb-run) with the xcb platform and two
simulated scanners, once in Chinese and once in English. This script reads the window through
the accessibility tree (AT-SPI, on a session bus of its own), clicks and types with xdotool as
a person would, and checks that
  1. the statistics view and the record view both show rows with addresses,
  2. a double click on a statistics row opens the advertiser's window, whose tree shows the
     advert's fields ("Flags (0x01)"),
  3. in Chinese no control shows an English interface text,
  4. in a window as large as the screen, the button 导出EXCEL writes the statistics view and
     the Sensors tab's table to workbooks, through the save dialog a person types a path in.

It is Debian's own python3 on purpose: python3-gi and gir1.2-atspi-2.0 live there.

Every process it starts (Xvfb, the buses, the program) runs in one process group of its own,
which is ended when the check ends, however it ends. Nothing goes over the network: the X
server listens on no TCP port, the program lists no Bluetooth adapter, gets a home of its own
and a system bus address that leads nowhere.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

ADDRESS = re.compile(r"^[0-9A-F]{2}(:[0-9A-F]{2}){5}$")
FLAGS_FIELD = "Flags (0x01)"
# A word of Latin letters: what an English text is made of.
LATIN_WORD = re.compile(r"[A-Za-z]{2,}")
CHINESE = re.compile(r"[\u4e00-\u9fff]")
# Names a Chinese interface writes in Latin letters too.
TECHNICAL_NAMES = ("MAC", "RSSI", "iBeacon", "UUID", "BLE", "USB", "HID", "ID", "Excel", "EXCEL")

# The Debian packages this check needs beside the program's own.
PACKAGES = "xvfb xauth dbus at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool imagemagick"


# The screen of the check: a common monitor, wider than a window must be for its views' last
# columns to be wider than a sheet takes.
SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080


class CheckFailed(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# The outer run: a display and a session bus of their own, ended with everything they started.
# ---------------------------------------------------------------------------------------------


def missing_tools():
    return [tool for tool in ("xvfb-run", "dbus-run-session", "xdotool", "import")
            if shutil.which(tool) is None]


def run_outer(args, forwarded):
    missing = missing_tools()
    if missing:
        print(f"window check: {', '.join(missing)} not found; install the Debian packages "
              f"{PACKAGES}", file=sys.stderr)
        return 1
    # A server number of its own to start from, so that checks run side by side seldom race
    # for the same one. Without -noreset the server resets when its last client leaves, and
    # refuses the next one for a moment.
    server = 100 + os.getpid() % 400
    command = ["xvfb-run", "-a", "-n", str(server), "-s",
               f"-screen 0 {SCREEN_WIDTH}x{SCREEN_HEIGHT}x24 -noreset",
               "dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner"]
    command += forwarded
    # The buses' and the server's chatter is shown only when the check fails.
    with tempfile.TemporaryFile() as chatter:
        child = subprocess.Popen(command, start_new_session=True, stderr=chatter)

        def end_group(*_):
            end_process_group(child.pid)
            sys.exit(1)

        signal.signal(signal.SIGTERM, end_group)
        signal.signal(signal.SIGINT, end_group)
        status = 1
        try:
            status = child.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            print(f"window check: no result within {args.timeout} s", file=sys.stderr)
        finally:
            end_process_group(child.pid)
        if status != 0:
            chatter.seek(0)
            sys.stderr.write(chatter.read().decode("utf-8", "replace"))
        return status


def end_process_group(group):
    """Ends every process of the group this script started: politely, then for good."""
    for sig, grace in ((signal.SIGTERM, 5.0), (signal.SIGKILL, 0)):
        try:
            os.killpg(group, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            try:
                os.killpg(group, 0)
            except ProcessLookupError:
                return
            time.sleep(0.1)


# ---------------------------------------------------------------------------------------------
# The translation file: the English of every interface text.
# ---------------------------------------------------------------------------------------------


def english_interface_texts(ts_file):
    """Patterns of the English translations that differ from their Chinese source."""
    patterns = []
    for message in ElementTree.parse(ts_file).getroot().iter("message"):
        source = message.findtext("source") or ""
        english = message.findtext("translation") or ""
        if not english or english == source:
            continue
        pieces = re.split(r"%\d", english)
        patterns.append((english, re.compile("^" + ".*".join(map(re.escape, pieces)) + "$")))
    return patterns


def allowed_latin_words(ts_file):
    """The Latin words a Chinese interface keeps: those its own Chinese texts use ("EXCEL",
    "Ctrl", "Esc") and the technical names that have no Chinese ("MAC", "iBeacon")."""
    words = set(TECHNICAL_NAMES)
    for message in ElementTree.parse(ts_file).getroot().iter("message"):
        source = message.findtext("source") or ""
        if CHINESE.search(source):
            words.update(LATIN_WORD.findall(source))
    return words


# ---------------------------------------------------------------------------------------------
# The accessibility tree.
# ---------------------------------------------------------------------------------------------


def load_atspi():
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
    except (ImportError, ValueError) as error:
        raise CheckFailed(f"AT-SPI for Python is missing ({error}); install the Debian "
                          f"packages {PACKAGES}")
    return Atspi


def wait_for(what, deadline_s, probe, interval=0.2):
    """Calls probe until it returns something true; fails with `what` at the deadline."""
    deadline = time.monotonic() + deadline_s
    last_error = None
    while True:
        try:
            result = probe()
            if result:
                return result
        except CheckFailed:
            raise
        except Exception as error:  # the tree changes under the reader: try again
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise CheckFailed(f"{what} within {deadline_s} s{detail}")
        time.sleep(interval)


class Window:
    """The running program seen through AT-SPI, driven with xdotool."""

    def __init__(self, atspi, program, patience):
        self.atspi = atspi
        self.pid = program.pid
        self.patience = patience

        def registered():
            if program.poll() is not None:
                raise CheckFailed(f"the program ended with status {program.returncode}")
            return self._find_application()

        self.app = wait_for("the program registered no accessible application", patience,
                            registered, interval=0.5)
        # Nothing cached: every read asks the program, which changes the rows all the time.
        self.app.set_cache_mask(atspi.Cache.NONE)

    def _find_application(self):
        desktop = self.atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            if child is not None and child.get_process_id() == self.pid:
                return child
        return None

    def top_levels(self):
        return [self.app.get_child_at_index(i) for i in range(self.app.get_child_count())]

    def main_window(self):
        for window in self.top_levels():
            if window.get_name().startswith("Quorrel"):
                return window
        return None

    def role(self, node):
        return node.get_role_name()

    def showing(self, node):
        return node.get_state_set().contains(self.atspi.StateType.SHOWING)

    def find(self, root, match, skip_rows=True):
        """Depth first: the first node for which match(node) holds."""
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if match(node):
                return node
            if skip_rows and self.role(node) in ("table", "tree table", "tree"):
                continue
            stack.extend(node.get_child_at_index(i)
                         for i in reversed(range(node.get_child_count())))
        return None

    def find_all(self, root, match):
        """Every node for which match(node) holds, not looking inside those it finds."""
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if match(node):
                found.append(node)
                continue
            stack.extend(node.get_child_at_index(i)
                         for i in reversed(range(node.get_child_count())))
        return found

    def center(self, node):
        box = node.get_extents(self.atspi.CoordType.SCREEN)
        if box.width <= 0 or box.height <= 0:
            raise CheckFailed(f"{self.role(node)} '{node.get_name()}' has no place on screen")
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node, count=1):
        x, y = self.center(node)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat",
                        str(count), "--delay", "120", "1"], check=True)

    def tab(self, name):
        return wait_for(f"no tab named '{name}'", self.patience, lambda: self.find(
            self.main_window(), lambda n: self.role(n) == "page tab" and n.get_name() == name))

    def select_tab(self, name):
        """Clicks the tab as a person does, again when the window was too busy to notice. Qt
        marks the current tab by naming the tab bar after it."""
        deadline = time.monotonic() + self.patience
        while True:
            tab = self.tab(name)
            self.click(tab)
            try:
                return wait_for(f"the tab '{name}' was not selected", 5, lambda: self.find(
                    self.main_window(), lambda n: self.role(n) == "page tab list" and
                    n.get_name() == name))
            except CheckFailed:
                if time.monotonic() >= deadline:
                    raise

    def open_menu(self, button):
        """Opens the button's menu as a person does (a click, then Down) and returns it. Qt
        leaves popup menus out of the application's tree: the menu is found as the parent of
        the item that takes the focus."""
        from gi.repository import GLib
        focused = []
        listener = self.atspi.EventListener.new(lambda event: focused.append(event.source))
        listener.register("object:state-changed:focused")
        try:
            self.click(button)
            context = GLib.MainContext.default()
            deadline = time.monotonic() + self.patience
            next_key = 0.0
            while True:
                # Down again now and then: the first may come before the menu is open.
                if time.monotonic() >= next_key:
                    subprocess.run(["xdotool", "key", "Down"], check=True)
                    next_key = time.monotonic() + 3
                while context.iteration(False):
                    pass
                items = [item for item in focused if self.role(item) == "menu item"]
                if items:
                    return items[-1].get_parent()
                if time.monotonic() >= deadline:
                    raise CheckFailed(f"the menu of '{button.get_name()}' did not open within "
                                      f"{self.patience} s")
                time.sleep(0.05)
        finally:
            listener.deregister("object:state-changed:focused")

    def close_menu(self, menu):
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for("the menu did not close", self.patience, lambda: not self.showing(menu))

    def showing_table(self):
        return self.find(self.main_window(),
                         lambda n: self.role(n) == "table" and self.showing(n))

    def rows(self, table, most=20):
        """The texts of the table's first rows."""
        return [[cell_name(table.get_accessible_at(row, column))
                 for column in range(table.get_n_columns())]
                for row in range(min(table.get_n_rows(), most))]


def cell_name(cell):
    return cell.get_name() if cell is not None else ""


def rows_with_addresses(rows):
    return [row for row in rows if any(ADDRESS.match(text) for text in row)]


# ---------------------------------------------------------------------------------------------
# The checks.
# ---------------------------------------------------------------------------------------------


class LanguageRun:
    """One run of the program in one language, with what it saw for the report."""

    def __init__(self, args, lang, atspi, english, allowed_words):
        self.args = args
        self.lang = lang
        self.atspi = atspi
        self.english = english
        self.allowed_words = allowed_words
        self.tab_names = tab_names(args.translations, lang)

    def note(self, text):
        """What the check saw, printed at once: a run cut short still tells how far it got."""
        print(f"  [{self.lang}] {text}")

    def screenshot(self, step, folder):
        if not folder:
            return None
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"window_check_{self.lang}_{step}.png")
        subprocess.run(["import", "-window", "root", path], check=False,
                       stderr=subprocess.DEVNULL)
        return path

    def run(self, home):
        env = program_environment(home)
        log_path = os.path.join(home, "program.log")
        with open(log_path, "wb") as log:
            program = subprocess.Popen(
                [self.args.program, "--simulate=2", "--lang", self.lang, "--no-adapter"],
                env=env, stdout=log, stderr=subprocess.STDOUT)
        failures = []
        try:
            window = Window(self.atspi, program, self.args.patience)
            # Each check runs even when one before it failed: the report then tells them all.
            steps = [("views", self.check_views)]
            if self.lang == "zh":
                steps.append(("english", self.check_no_english))
            steps.append(("export", lambda w: check_large_window_exports(self, w, home)))
            # Last: the advertiser's window opens over the main window, and without a window
            # manager nothing closes it as a person would.
            steps.append(("detail", self.check_detail_window))
            for step, check in steps:
                try:
                    check(window)
                except CheckFailed as failure:
                    shot = self.screenshot(f"failed_{step}", self.args.failure_dir)
                    failures.append(f"{failure}\n  screenshot: {shot}")
        except CheckFailed as failure:
            shot = self.screenshot("failed", self.args.failure_dir)
            failures.append(f"{failure}\n  screenshot: {shot}")
        finally:
            program.terminate()
            try:
                program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
        if failures:
            with open(log_path, "rb") as log:
                tail = log.read()[-3000:].decode("utf-8", "replace") or "(nothing)\n"
            raise CheckFailed("\n".join(failures) + f"\n  the program's last output:\n{tail}")

    def check_views(self, window):
        failures = []
        for step, tab in (("statistics", self.tab_names["统计视图"]),
                          ("records", self.tab_names["记录视图"])):
            window.select_tab(tab)

            def rows_shown():
                table = window.showing_table()
                rows = window.rows(table) if table is not None else []
                self.last_rows = rows
                return rows_with_addresses(rows)[1:]  # at least two rows

            self.last_rows = []
            try:
                wait_for(f"the tab '{tab}' shows no two rows with addresses",
                         self.args.patience, rows_shown, interval=0.5)
            except CheckFailed as failure:
                failures.append(str(failure))
            self.note(f"tab '{tab}': {len(self.last_rows)} rows read; first: "
                      f"{self.last_rows[:2]}")
            self.screenshot(step, self.args.shots)
        if failures:
            raise CheckFailed("\n".join(failures))

    def check_detail_window(self, window):
        window.select_tab(self.tab_names["统计视图"])
        table = wait_for("the statistics view shows no table", self.args.patience,
                         window.showing_table)
        cell = wait_for("the statistics view shows no address cell", self.args.patience,
                        lambda: next((table.get_accessible_at(0, c)
                                      for c in range(table.get_n_columns())
                                      if ADDRESS.match(cell_name(table.get_accessible_at(0, c)))),
                                     None))
        address = cell.get_name()
        self.note(f"double click on the row of {address}")
        window.click(cell, count=2)
        detail = wait_for(f"no window opened for {address}", self.args.patience, lambda: next(
            (w for w in window.top_levels() if w.get_name() == address), None))

        def flags_item():
            # The field tree, and beside it the list of a sensor's events (empty here).
            fields = []
            trees = window.find_all(detail, lambda n: window.role(n) in ("tree", "tree table"))
            if not trees:
                return None
            for tree in trees:
                for i in range(tree.get_child_count()):
                    item = tree.get_child_at_index(i)
                    if item is not None and window.role(item) in ("tree item", "table cell"):
                        fields.append(item.get_name())
            self.detail_fields = fields
            return any(field.startswith(FLAGS_FIELD) for field in fields)

        self.detail_fields = []
        try:
            wait_for(f"the window of {address} shows no '{FLAGS_FIELD}' in its tree",
                     self.args.patience, flags_item, interval=0.5)
        finally:
            self.note(f"the window of {address}: tree items {self.detail_fields[:8]}")
        self.screenshot("detail", self.args.shots)
        if self.lang == "zh":
            self.fail_on_english(self.english_in(window, detail), f"the window of {address}")

    def check_no_english(self, window):
        """No control's text is English: neither a translation from the translation file nor
        a caption in Latin words the Chinese interface does not use."""
        found = []
        # The record view's headers and the filter page's controls show on their own tabs.
        for tab in ("统计视图", "记录视图", "接收过滤"):
            window.select_tab(self.tab_names[tab])
            found += self.english_in(window, window.main_window())
        window.select_tab(self.tab_names["统计视图"])
        # The captures' button in the status bar, and its menu.
        button = window.find(window.main_window(), lambda n: window.role(
            n) == "push button" and window.role(n.get_parent()) == "status bar")
        if button is None:
            raise CheckFailed("the status bar holds no button")
        menu = window.open_menu(button)
        found += self.english_in(window, menu)
        self.note(f"the menu of '{button.get_name()}': " + ", ".join(
            menu.get_child_at_index(i).get_name() for i in range(menu.get_child_count())))
        window.close_menu(menu)
        self.fail_on_english(found, "the main window and its menu")

    def fail_on_english(self, found, where):
        self.note(f"{where}: {len(set(found))} English interface texts")
        if found:
            raise CheckFailed(f"English interface texts in {where}:\n    " +
                              "\n    ".join(sorted(set(found))))

    def english_in(self, window, root):
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            role = window.role(node)
            children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
            if role in ("table", "tree table", "tree"):
                # Their cells are data; their headers are interface texts.
                stack.extend(c for c in children if c is not None and
                             window.role(c).endswith("header"))
                continue
            # The log, the search field's text and the status line hold data.
            texts = [node.get_description()]
            if role not in ("text", "status bar"):
                texts.append(node.get_name())
            for text in filter(None, texts):
                if any(pattern.match(text) for _, pattern in self.english):
                    found.append(f"{role} '{text}' (the English of an interface text)")
                elif is_caption(role, text) and window.showing(node):
                    words = set(LATIN_WORD.findall(text)) - self.allowed_words
                    if words and not CHINESE.search(text):
                        found.append(f"{role} '{text}' (English words)")
            if role != "text":
                stack.extend(children)
        return found


# ---------------------------------------------------------------------------------------------
# The log and the status bar while the program replays a capture, records its session and
# takes a fleet from a broker of the check's own.
# ---------------------------------------------------------------------------------------------

# The capture replayed: small, and in the repository (tests-data/captures).
REPLAY_CAPTURE = "sc-justworks.pcap"
# Data in a log line that is no interface text: paths and file names, host:port, addresses
# and bytes in hex, numbers.
DATA_TOKEN = re.compile(r"\S*[/=]\S*|\S+\.\S+|\S+:\d+|\b[0-9A-F]{2}(:[0-9A-F]{2})*\b|\d+")
# The build date as the compiler writes it (" Apr  9 2021"): the designed log's first line.
BUILD_DATE = re.compile(r"^\s*[A-Z][a-z]{2}\s+\d{1,2} \d{4}$")


def shown_text_pattern(ts_file, english, lang, arguments=None):
    """The pattern of the text whose English is `english`, as the window in `lang` shows it:
    its Chinese source in Chinese, its translation in English. `arguments` gives some of its
    %1, %2... a pattern of their own; the others match anything."""
    for message in ElementTree.parse(ts_file).getroot().iter("message"):
        if message.findtext("translation") == english:
            shown = message.findtext("source") if lang == "zh" else english
            return text_pattern(shown, arguments or {})
    raise CheckFailed(f"the translation file has no text whose English is '{english}'")


def text_pattern(text, arguments):
    pieces = re.split(r"(%\d)", text)
    return re.compile("^" + "".join(
        arguments.get(piece, ".*") if re.fullmatch(r"%\d", piece) else re.escape(piece)
        for piece in pieces) + "$")


def designed_log_words(source_root):
    """The Latin words of the log lines the decoder writes (" Google Eddystone:", "Service
    data: UUID16:0x180F DATA:"): the designed log's record of each advert, data that is never
    translated."""
    words = set()
    folder = os.path.join(source_root, "decode")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as file:
            for line in file:
                if not line.lstrip().startswith("#"):
                    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', line):
                        words.update(LATIN_WORD.findall(literal))
    return words


def free_port():
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_broker(folder):
    """mosquitto on 127.0.0.1 at a free port, in a folder of its own; None without it."""
    program = shutil.which("mosquitto") or "/usr/sbin/mosquitto"
    if not os.access(program, os.X_OK):
        return None, None
    port = free_port()
    config = os.path.join(folder, "mosquitto.conf")
    with open(config, "w") as file:
        file.write(f"listener {port} 127.0.0.1\nallow_anonymous true\npersistence false\n")
    broker = subprocess.Popen([program, "-c", config], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    import socket
    wait_for(f"mosquitto took no connection on port {port}", 10, lambda:
             socket.create_connection(("127.0.0.1", port), timeout=1).close() or True)
    return broker, port


def end_child(child):
    child.terminate()
    try:
        child.wait(timeout=10)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()


class StatusAndLog:
    """What the status bar and the log showed, gathered while the program works."""

    def __init__(self, window):
        self.window = window
        self.status = []  # the status bar's messages and labels, each once, in order
        self.log = []  # every line the log held at some read, each once, in order
        self.logged = set()

    def read(self):
        window = self.window
        main = window.main_window()
        bar = window.find(main, lambda n: window.role(n) == "status bar")
        if bar is not None:
            texts = [bar.get_name()] + [
                child.get_name() for child in
                (bar.get_child_at_index(i) for i in range(bar.get_child_count()))
                if child is not None and window.role(child) == "label"]
            for text in filter(None, texts):
                if text not in self.status:
                    self.status.append(text)
        memo = window.find(main, lambda n: window.role(n) == "text" and n.get_state_set(
        ).contains(window.atspi.StateType.MULTI_LINE))
        if memo is not None:
            count = window.atspi.Text.get_character_count(memo)
            # The log empties itself beyond its bound: lines are kept from every read.
            for line in window.atspi.Text.get_text(memo, 0, count).split("\n"):
                if line not in self.logged:
                    self.logged.add(line)
                    self.log.append(line)
        return self

    def has_log_line(self, pattern):
        return any(pattern.match(line) for line in self.log)

    def has_status(self, pattern):
        return any(pattern.match(text) for text in self.status)


def english_lines(texts, english, allowed_words):
    """The texts among `texts` that are English interface texts: the English of a text of
    the translation file, or Latin words beside the data with no Chinese."""
    found = []
    for text in texts:
        if not text.strip() or BUILD_DATE.match(text):
            continue
        if any(pattern.match(text) for _, pattern in english):
            found.append(f"'{text}' (the English of an interface text)")
        elif not CHINESE.search(text):
            words = set(LATIN_WORD.findall(DATA_TOKEN.sub(" ", text))) - allowed_words
            if words:
                found.append(f"'{text}' (English words)")
    return found


def check_status_and_log(run, where, window, until, what):
    """Reads the status bar and the log until `until(seen)` holds; in Chinese, fails on
    English interface text in either, whether or not `until` came to hold."""
    seen = StatusAndLog(window)
    problems = []
    try:
        wait_for(f"{where}: {what}", run.args.patience, lambda: until(seen.read()),
                 interval=0.3)
    except CheckFailed as failure:
        problems.append(str(failure))
    run.note(f"{where}: the status bar showed {seen.status}")
    # The lines in words, not the adverts' hex.
    worded = [line for line in seen.log if CHINESE.search(line) or re.search(r"[a-z]{3}", line)]
    run.note(f"{where}: the log's lines in words {worded[:12]}")
    run.screenshot(where, run.args.shots)
    if run.lang == "zh":
        found = english_lines(seen.status + seen.log, run.english,
                              run.allowed_words | designed_log_words(run.args.source_root))
        try:
            run.fail_on_english(found, f"the status bar and the log ({where})")
        except CheckFailed as failure:
            problems.append(str(failure))
    if problems:
        raise CheckFailed("\n".join(problems))


def run_status_and_log_sessions(run, home):
    """The replay of a capture, with the session recorded (the program's default), then a
    console session on a broker of the check's own. Each runs the program anew."""
    failures = []
    replayed = shown_text_pattern(run.args.translations, "Capture: replayed %1 reports%2",
                                  run.lang)
    recording = shown_text_pattern(run.args.translations,
                                   "Capture: recording this session to %1", run.lang)
    captures = os.path.join(run.args.source_root, "tests-data", "captures")
    replay = [run.args.program, "--replay", os.path.join(captures, REPLAY_CAPTURE),
              "--speed", "20", "--lang", run.lang, "--no-adapter"]
    try:
        with_program(run, os.path.join(home, "replay"), replay, lambda window:
                     check_status_and_log(run, "replay", window, lambda seen:
                                          seen.has_log_line(replayed) and
                                          seen.has_log_line(recording),
                                          "the log did not say the capture was replayed and "
                                          "the session recorded"))
    except CheckFailed as failure:
        failures.append(str(failure))
    broker_home = os.path.join(home, "broker")
    os.makedirs(broker_home, exist_ok=True)
    broker, port = start_broker(broker_home)
    if broker is None:
        run.note("no mosquitto: the console session is left out")
    else:
        try:
            url = f"mqtt://127.0.0.1:{port}"
            fleet = shown_text_pattern(run.args.translations, "fleet %1: %2 gateways", run.lang,
                                       {"%2": r"[1-9]\d*"})
            taken = shown_text_pattern(run.args.translations,
                                       "the console takes the fleet from %1", run.lang)
            # The window is its own gateway: it publishes its simulated scanners' reports
            # and takes them back as the fleet's.
            console = [run.args.program, "--simulate=1", "--lang", run.lang, "--no-adapter",
                       "--no-capture", "--mqtt", url, "--mqtt-gateway", "kitchen",
                       "--mqtt-raw", "--mqtt-rooms", "--mqtt-source", url]
            with_program(run, os.path.join(home, "console"), console, lambda window:
                         check_status_and_log(run, "console", window, lambda seen:
                                              seen.has_log_line(taken) and
                                              seen.has_status(fleet),
                                              "the console did not take the fleet"))
        except CheckFailed as failure:
            failures.append(str(failure))
        finally:
            end_child(broker)
    if failures:
        raise CheckFailed("\n".join(failures))


def with_program(run, home, command, check):
    """Runs `command` in a home of its own, and `check` on its window."""
    env = program_environment(home)
    log_path = os.path.join(home, "program.log")
    with open(log_path, "wb") as log:
        program = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        check(Window(run.atspi, program, run.args.patience))
    except CheckFailed as failure:
        shot = run.screenshot(f"failed_{os.path.basename(home)}", run.args.failure_dir)
        with open(log_path, "rb") as log:
            tail = log.read()[-3000:].decode("utf-8", "replace") or "(nothing)\n"
        raise CheckFailed(f"{failure}\n  screenshot: {shot}\n  the program's last output:\n"
                          f"{tail}")
    finally:
        end_child(program)


def is_caption(role, text):
    """Whether the node's name is always interface text, never data."""
    if role in ("push button", "check box", "radio button", "page tab", "menu item",
                "table column header", "column header", "menu"):
        return True
    return role == "label" and text.rstrip().endswith((":", "："))


def tab_names(ts_file, lang):
    names = {"统计视图": "统计视图", "记录视图": "记录视图", "接收过滤": "接收过滤"}
    if lang == "en":
        for message in ElementTree.parse(ts_file).getroot().iter("message"):
            if message.findtext("source") in names:
                names[message.findtext("source")] = message.findtext("translation")
    return names


# ---------------------------------------------------------------------------------------------
# Exports from a window as large as the screen, through the button and the save dialog.
# ---------------------------------------------------------------------------------------------

# The widest column a sheet takes, in characters (663 pixels); wider views are exported at
# this width. On the screen of the check a window as large as the screen has a wider column.
SHEET_WIDEST_COLUMN = 255


def translated(ts_file, lang, context, source):
    """The interface text `source` of the translation context `context` (the class that shows
    it) as the window shows it in `lang`."""
    if lang == "zh":
        return source
    for group in ElementTree.parse(ts_file).getroot().iter("context"):
        if group.findtext("name") != context:
            continue
        for message in group.iter("message"):
            if message.findtext("source") == source:
                return message.findtext("translation") or source
    raise CheckFailed(f"{ts_file} has no text '{source}' for {context}")


def fill_screen(run, window):
    """Sizes the main window to the whole screen, as a maximised window is, and waits until the
    window has taken the size."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(window.pid),
                          "--name", "^Quorrel"], capture_output=True, text=True).stdout.split()
    if not ids:
        raise CheckFailed("xdotool finds no visible window of the program named Quorrel")
    # There is no window manager to maximise it: the window is moved and sized as one would.
    width, height = map(int, subprocess.run(["xdotool", "getdisplaygeometry"], check=True,
                                            capture_output=True, text=True).stdout.split())
    for x_window in ids:
        subprocess.run(["xdotool", "windowmove", x_window, "0", "0", "windowsize", x_window,
                        str(width), str(height)], check=True)

    def sized():
        box = window.main_window().get_extents(window.atspi.CoordType.SCREEN)
        return box if box.width >= width - 10 and box.height >= height - 40 else None

    box = wait_for(f"the window did not take the size {width}x{height}", window.patience, sized)
    run.note(f"the window fills the screen: {box.width}x{box.height} at {box.x},{box.y}")


def save_dialog(window):
    """The export's save dialog, once it shows, and its file name field (the editable text
    that holds the proposed name)."""
    def shown():
        for top in window.top_levels():
            if top is None or not window.showing(top) or top.get_name().startswith("Quorrel"):
                continue
            field = window.find(top, lambda n: window.role(n) == "text" and
                                n.get_text(0, -1).startswith("quorrel-"))
            if field is not None:
                return top, field
        return None

    return wait_for("no save dialog with a proposed file name opened", window.patience, shown)


def workbook_columns(path):
    """The column widths the workbook's first sheet stores; fails when it is no workbook."""
    import zipfile
    try:
        with zipfile.ZipFile(path) as book:
            names = set(book.namelist())
            if "xl/workbook.xml" not in names or "xl/worksheets/sheet1.xml" not in names:
                raise CheckFailed(f"{path} is a zip file but no workbook: {sorted(names)}")
            sheet = book.read("xl/worksheets/sheet1.xml").decode("utf-8")
    except zipfile.BadZipFile:
        raise CheckFailed(f"{path} is not a workbook (no zip file)")
    return [float(width) for width in re.findall(r'<col [^>]*width="([0-9.]+)"', sheet)]


def export_through_dialog(run, window, tab, path, expected_name):
    """Shows `tab`, presses 导出EXCEL, types `path` into the save dialog's file name field and
    presses Enter, as a person does; then the workbook must be there."""
    window.select_tab(tab)
    label = translated(run.args.translations, run.lang, "MainWindow", "导出EXCEL")
    button = window.find(window.main_window(), lambda n: window.role(n) == "push button" and
                         n.get_name() == label)
    if button is None:
        raise CheckFailed(f"no button '{label}'")
    window.click(button)
    _, field = save_dialog(window)
    proposed = field.get_text(0, -1)
    if not re.match(rf"^quorrel-{expected_name}-\d{{8}}-\d{{6}}\.xlsx$", proposed):
        raise CheckFailed(f"the save dialog proposes '{proposed}', not a name after "
                          f"'{expected_name}'")
    window.click(field)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)

    def written():
        # An export that fails shows its reason in a message box.
        for top in window.top_levels():
            if top is not None and window.showing(top) and window.role(top) == "alert":
                text = window.find(top, lambda n: window.role(n) == "label" and n.get_name())
                said = text.get_name() if text is not None else top.get_name()
                # Closed as a person closes it (Enter on its OK button), so the steps after
                # this one still run.
                subprocess.run(["xdotool", "key", "Return"], check=True)
                raise CheckFailed(f"the export of '{tab}' says: {said}")
        return os.path.isfile(path) and os.path.getsize(path) > 0

    wait_for(f"the export of '{tab}' wrote no {path}", window.patience, written, interval=0.5)
    widths = workbook_columns(path)
    # The stored width of the widest column is 255 characters and the padding; a narrower one
    # would say that the window was too small to show what a large window does.
    if not widths or not SHEET_WIDEST_COLUMN <= max(widths) <= SHEET_WIDEST_COLUMN + 1:
        raise CheckFailed(f"{path} has the column widths {widths}, none of them the widest a "
                          f"sheet takes ({SHEET_WIDEST_COLUMN})")
    run.note(f"tab '{tab}': the dialog proposed '{proposed}'; {os.path.basename(path)} written, "
             f"{os.path.getsize(path)} bytes, column widths {widths}")


def check_large_window_exports(run, window, home):
    """The window as large as the screen, whose views' last columns are then wider than a sheet
    takes; the statistics view and the Sensors tab export all the same."""
    fill_screen(run, window)
    folder = os.path.join(home, "exports")
    os.makedirs(folder, exist_ok=True)
    sensors = translated(run.args.translations, run.lang, "quorrel::SensorPage", "传感器")
    window.select_tab(sensors)

    def sensor_rows():
        table = window.showing_table()
        return rows_with_addresses(window.rows(table)) if table is not None else []

    rows = wait_for(f"the tab '{sensors}' shows no sensor", window.patience, sensor_rows,
                    interval=0.5)
    run.note(f"tab '{sensors}': {len(rows)} sensors; first: {rows[:1]}")
    failures = []
    for tab, name in ((run.tab_names["统计视图"], "statistics"), (sensors, "sensors")):
        try:
            export_through_dialog(run, window, tab, os.path.join(folder, f"{name}-{run.lang}.xlsx"),
                                  name)
        except CheckFailed as failure:
            failures.append(str(failure))
        run.screenshot(f"export_{name}", run.args.shots)
    window.select_tab(run.tab_names["统计视图"])
    if failures:
        raise CheckFailed("\n".join(failures))


def program_environment(home):
    """The program on the xcb platform with its accessibility on, in a home of its own."""
    env = dict(os.environ)
    for name, folder in (("HOME", ""), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"),
                         ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(home, folder)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_ACCESSIBILITY": "1",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "LANG": "C.UTF-8",
        "LANGUAGE": "",
        "TZ": "UTC",
        # No system bus: the program has nothing to ask of the computer's services here.
        "DBUS_SYSTEM_BUS_ADDRESS": "unix:path=" + os.path.join(home, "no-system-bus"),
    })
    return env


def wait_for_display(patience):
    """xvfb-run can hand over before the server takes clients on a busy machine."""
    wait_for(f"the X server {os.environ.get('DISPLAY')} took no client", patience, lambda:
             subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode == 0, interval=0.5)


def run_inner(args):
    atspi = load_atspi()
    wait_for_display(args.patience)
    english = english_interface_texts(args.translations)
    allowed = allowed_latin_words(args.translations)
    failures = 0
    for lang in args.lang:
        started = time.monotonic()
        run = LanguageRun(args, lang, atspi, english, allowed)
        with tempfile.TemporaryDirectory(prefix=f"window-check-{lang}-") as home:
            try:
                run.run(home)
                run_status_and_log_sessions(run, home)
                print(f"window check ({lang}): passed in {time.monotonic() - started:.1f} s")
            except CheckFailed as failure:
                failures += 1
                print(f"window check ({lang}): FAILED after "
                      f"{time.monotonic() - started:.1f} s: {failure}")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the quorrel executable")
    parser.add_argument("--translations", required=True, help="app/translations/quorrel_en.ts")
    parser.add_argument("--lang", action="append", choices=("zh", "en"),
                        help="a language to check (zh and en when not given)")
    parser.add_argument("--failure-dir", default=".",
                        help="where a failed check leaves its screenshot")
    parser.add_argument("--shots", help="a folder for screenshots of every step")
    parser.add_argument("--source-root", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), ".."),
        help="the repository: its tests-data/captures and the decoder's log words")
    parser.add_argument("--patience", type=float, default=45,
                        help="seconds to wait for each thing to show")
    parser.add_argument("--timeout", type=float, default=400, help="seconds for the whole check")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.lang = args.lang or ["zh", "en"]
    args.program = os.path.abspath(args.program)
    args.failure_dir = os.path.abspath(args.failure_dir)
    if args.shots:
        args.shots = os.path.abspath(args.shots)
    if args.inner:
        sys.stdout.reconfigure(line_buffering=True)
        return run_inner(args)
    forwarded = [a for a in sys.argv[1:]]
    return run_outer(args, forwarded)


if __name__ == "__main__":
    sys.exit(main())
