#!/usr/bin/python3
"""Drives the real program on a virtual display: start it, act as a user, close it, start it
again, and compare the project file it wrote.

  program_on_display.py PROGRAM moved-files
      A project whose layer folder was renamed opens with a warning box, the close writes back
      every layer section, the view, the systems and the points; with the folder back, the next
      start opens every layer and the project is as the first close wrote it.
  program_on_display.py PROGRAM chart-system
      A chart on WGS 84 beside a target row on UTM 31N, with a layer of no system: each start
      shows the chart in the system and view it was saved in, and the file says so once.
  program_on_display.py PROGRAM grid-colours
      The public elevation grid (heights 141-547, no-data -32768) on a chart in its own system
      and on a Web Mercator chart: the chart's pixels over the heights, told from a start whose
      grid file is away, take greys across the heights' range, not one flat grey.
  program_on_display.py PROGRAM repeated-starts [COUNT]
      COUNT starts (default 20, or CORVAXA_START_COUNT) that each show the loading warning: the
      box answers Return, the program closes and ends, and never reports the application object
      off the toolkit's main thread.
  program_on_display.py PROGRAM repeated-starts-without-bus [COUNT]
      The same starts with no session bus named, as outside a desktop session: the bus library
      then forks the program to launch one, which must never hang a start.

  program_on_display.py PROGRAM no-layers
      A project whose layer files are all away and that holds no point: the chart still opens
      in its saved system and view, so its scale bar shows (a start without a project shows
      none), and closing keeps the view.
  program_on_display.py PROGRAM absurd-numbers
      Longitude "1e308", Height "1e308" and an emptied Latitude typed into the source row: the
      first two turn red and are not taken, the emptied one keeps its value; the project saved
      on closing holds the position as it was.
  program_on_display.py PROGRAM style-dialog
      A project of a point layer: a double click on its row in the legend opens its style
      dialog, where the keyboard reaches the marker page and names a symbol file beside the
      layer; the chart then draws the symbol at the points, and the project saved on closing
      names it.
  program_on_display.py PROGRAM desktop-folders
      A desktop whose user-dirs file names ~/Dokumente and that has no runtime folder, whose
      shared temporary folder holds the lock file another user's copy left: the program starts,
      makes its data folder under ~/Dokumente, and a second copy of the same user is refused.

Xvfb and python3-xlib come with scripts/install-deps; without them the test fails. Without the
public samples beside the sources grid-colours exits 77 (a skip), or fails under
CORVAXA_REQUIRE_SAMPLES=1.
"""

import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

WAIT = 60.0  # seconds for a window to come or go on a busy machine with sanitizers
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared",
                       "testdata")
WRONG_THREAD = "not created in the main() thread"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


class VirtualDisplay:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.x = display.Display(self.name)

    def close(self):
        self.x.close()
        self.server.send_signal(signal.SIGTERM)
        self.server.wait()

    def windows_of(self, pid):
        """The mapped top-level windows of a process: (window, title, transient)."""
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        found = []
        for window in self.x.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                owner = window.get_full_property(pid_atom, X.AnyPropertyType)
                if owner is None or owner.value[0] != pid:
                    continue
                title = window.get_wm_name() or ""
                transient = window.get_wm_transient_for() is not None
                found.append((window, str(title), transient))
            except Exception:  # a window that went away while we looked
                continue
        return found

    def press_return(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        code = self.x.keysym_to_keycode(XK.string_to_keysym("Return"))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.sync()

    def pixels(self, window):
        """The window's pixels as (red, green, blue) rows."""
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        stride = len(data) // geometry.height
        return [[(data[y * stride + 4 * x + 2], data[y * stride + 4 * x + 1],
                  data[y * stride + 4 * x]) for x in range(geometry.width)]
                for y in range(geometry.height)]

    def click(self, window, x, y):
        """A left click at (x, y) of the window."""
        place = window.translate_coords(self.x.screen().root, 0, 0)
        xtest.fake_input(self.x, X.MotionNotify, x=-place.x + x, y=-place.y + y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def type_keys(self, names):
        """Presses the keys named by their keysyms ("1", "e", "Tab", "ctrl+a"), in turn."""
        for name in names:
            held = []
            if name.startswith("ctrl+"):
                held.append(self.x.keysym_to_keycode(XK.string_to_keysym("Control_L")))
                name = name[len("ctrl+"):]
            code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
            for modifier in held:
                xtest.fake_input(self.x, X.KeyPress, modifier)
            xtest.fake_input(self.x, X.KeyPress, code)
            xtest.fake_input(self.x, X.KeyRelease, code)
            for modifier in held:
                xtest.fake_input(self.x, X.KeyRelease, modifier)
            self.x.sync()
            time.sleep(0.05)

    def ask_to_close(self, window):
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.sync()


class SessionBus:
    """A desktop session bus of the test's own, as a desktop session has one. (Without one the
    bus library forks the program to start a bus; in a sanitized build such a child can hang on
    the sanitizer's allocator lock taken by another thread, a hang the program's code never
    sees in a plain build.)"""

    def __init__(self, root):
        path = os.path.join(root, "bus")
        self.address = "unix:path=" + path
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.address],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT
        while not os.path.exists(path):
            if self.daemon.poll() is not None or time.monotonic() > deadline:
                fail("the session bus did not start")
            time.sleep(0.02)

    def close(self):
        self.daemon.terminate()
        self.daemon.wait()


class Home:
    """A fresh user: home, configuration, state and runtime folders of its own, and a session
    bus unless it is to have none."""

    def __init__(self, root, with_bus=True):
        self.root = root
        self.config = os.path.join(root, "config")
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "CORVAXA_HUGE_PAGES"):
            self.env.pop(name, None)
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.bus = SessionBus(root) if with_bus else None
        if self.bus:
            self.env.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address)
        self.env.update(HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=self.config,
                        XDG_STATE_HOME=os.path.join(root, "state"), XDG_RUNTIME_DIR=runtime,
                        XDG_DOCUMENTS_DIR=os.path.join(root, "documents"))
        os.makedirs(os.path.join(self.config, "Corvaxan"))
        os.makedirs(self.env["HOME"])
        # In a sanitized build the desktop bus library's own allocations outlive the program;
        # leaks of the program's code are still reported.
        suppressions = os.path.join(root, "leaks.supp")
        with open(suppressions, "w") as out:
            out.write("leak:libdbus-1.so\n")
        self.env["LSAN_OPTIONS"] = ":".join(
            filter(None, [self.env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))

    def open_project_at_start(self, project):
        with open(os.path.join(self.config, "Corvaxan", "Corvaxa.INI"), "w") as settings:
            settings.write("[GIS Paras]\nGIS Project=%s\n" % project)


class Run:
    """One start of the program up to its end."""

    def __init__(self, screen, program, home):
        self.screen = screen
        self.env = dict(home.env, DISPLAY=screen.name)
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program], env=self.env, cwd=home.root,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)

    def wait_for(self, test, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                fail("the program ended (%d) while waiting for %s: %s"
                     % (self.process.returncode, what, self.stderr()))
            found = test(self.screen.windows_of(self.process.pid))
            if found:
                return found
            time.sleep(0.05)
        seen = [(title, transient) for _, title, transient in
                self.screen.windows_of(self.process.pid)]
        self.kill()
        fail("no %s within %d s; the program's windows: %s; %s"
             % (what, WAIT, seen, self.stderr()))

    def main_window(self):
        return self.wait_for(
            lambda ws: next((w for w, title, t in ws if not t and "Corvaxan" in title), None),
            "main window")

    def boxes(self):
        return [w for w, _, transient in self.screen.windows_of(self.process.pid) if transient]

    def answer_box_with_return(self):
        box = self.wait_for(lambda ws: next((w for w, _, t in ws if t), None), "warning box")
        deadline = time.monotonic() + WAIT
        while box in self.boxes():
            if time.monotonic() > deadline:
                self.kill()
                fail("the warning box ignored Return for %d s: %s" % (WAIT, self.stderr()))
            self.screen.press_return(box)
            time.sleep(0.2)

    def close(self):
        window = self.main_window()
        self.screen.ask_to_close(window)
        try:
            code = self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.kill()
            fail("the program did not end within %d s of closing: %s" % (WAIT, self.stderr()))
        if code != 0:
            fail("the program ended with %d: %s" % (code, self.stderr()))
        if WRONG_THREAD in self.stderr():
            fail("the program reported: " + self.stderr())

    def kill(self):
        children = []
        if self.process.poll() is None:
            listing = subprocess.run(["ps", "-o", "pid=", "--ppid", str(self.process.pid)],
                                     stdout=subprocess.PIPE, check=False).stdout.decode()
            children = [int(pid) for pid in listing.split()]
        # Where each thread of a hung program (and of a child it forked) waits, when a debugger
        # is at hand.
        if shutil.which("gdb"):
            for pid in [self.process.pid] + children:
                stacks = subprocess.run(
                    ["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"],
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120, check=False)
                print(stacks.stdout.decode(errors="replace"), file=sys.stderr)
        for pid in children:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.process.kill()
        self.process.wait()

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace")


def drawing(path, x0, y0, x1, y1):
    """A drawing exchange file of one line."""
    with open(path, "w") as out:
        out.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n"
                  "0\nENDSEC\n0\nEOF\n" % (x0, y0, x1, y1))


def sections_of(text):
    """The text's sections in order, each with its lines."""
    result = []
    for line in text.splitlines():
        if line.startswith("["):
            result.append((line, []))
        elif line.strip() and result:
            result[-1][1].append(line)
    return result


def without_groups(sections):
    return [s for s in sections if "hierarchy" not in s[0].lower() and "group" not in s[0].lower()]


def key(path, section, name):
    for header, lines in sections_of(read(path)):
        if header.lower() == "[%s]" % section.lower():
            for line in lines:
                if line.split("=", 1)[0] == name:
                    return line.split("=", 1)[1]
    return None


MAIN_KEYS = ("CS.EPSG=4326\nVisibleExtent.XMin=5.5\nVisibleExtent.XMax=6.5\n"
             "VisibleExtent.YMin=49.5\nVisibleExtent.YMax=50.5\nGeographical EPSG=4326\n"
             "Projected EPSG=32631\nChart EPSG=%d\nChart Scale=250\nChart Centre X=6\n"
             "Chart Centre Y=50\nInput Lat=50\nInput Lon=6\n")


def survey(root, chart_epsg):
    """Layers "coast" (on WGS 84) and "plan" (no system) in a folder of their own beside the
    project's, and the project naming them; returns the project's path and the layers' folder."""
    layers = os.path.join(root, "documents", "Corvaxan", "Data", "layers")
    projects = os.path.join(root, "documents", "Corvaxan", "Data", "projects")
    os.makedirs(layers)
    os.makedirs(projects)
    drawing(os.path.join(layers, "coast.dxf"), 5, 49, 7, 51)
    with open(os.path.join(layers, "coast.dxf.prj"), "w") as prj:
        prj.write("EPSG:4326")
    drawing(os.path.join(layers, "plan.dxf"), 5.5, 49.5, 6.5, 50.5)
    project = os.path.join(projects, "survey.qzrgp")
    with open(project, "w") as out:
        out.write("[Halvorix]\n" + MAIN_KEYS % chart_epsg +
                  "[Halvorix Layer1]\nName=coast\nPath=..\\layers\\coast.dxf\n"
                  "[Halvorix Layer2]\nName=plan\nPath=..\\layers\\plan.dxf\nTransparency=40\n"
                  "[POINTS]\nNumber of Points=1\nPoint No 1 Name=Buoy\n"
                  "Point No 1 PtLat84=50\nPoint No 1 PtLon84=6\n")
    return project, layers


def read(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


def moved_files(screen, program, home):
    root = home.root
    project, layers = survey(root, 4326)
    home.open_project_at_start(project)
    run = Run(screen, program, home)
    run.main_window()
    if run.boxes():
        fail("a warning with every layer file in place")
    run.close()
    first = read(project)

    moved = layers + "-moved"
    os.rename(layers, moved)
    run = Run(screen, program, home)
    run.answer_box_with_return()
    run.close()
    # The groups name only the layers that opened; everything else is as the first close wrote.
    if without_groups(sections_of(read(project))) != without_groups(sections_of(first)):
        fail("the close after the move lost part of the project:\n%s\n--- was ---\n%s"
             % (read(project), first))

    os.rename(moved, layers)
    run = Run(screen, program, home)
    run.main_window()
    time.sleep(1)
    if run.boxes():
        fail("a warning with the layer files back")
    run.close()
    if read(project) != first:
        fail("with the files back the project differs:\n%s\n--- was ---\n%s"
             % (read(project), first))


def chart_system(screen, program, home):
    root = home.root
    # Written while the file held the target row's code beside the chart's own.
    project, _ = survey(root, 32631)
    home.open_project_at_start(project)
    texts = []
    for _ in range(2):
        run = Run(screen, program, home)
        run.main_window()
        run.close()
        texts.append(read(project))
        for name, value in (("CS.EPSG", "4326"), ("Chart EPSG", "4326"),
                            ("Projected EPSG", "32631"), ("Chart Centre X", "6"),
                            ("Chart Centre Y", "50"), ("Chart Scale", "250")):
            if key(project, "Halvorix", name) != value:
                fail("%s is %s, not %s:\n%s"
                     % (name, key(project, "Halvorix", name), value, texts[-1]))
        # The window shows some degrees around the centre (metres would be far off).
        west = float(key(project, "Halvorix", "VisibleExtent.XMin"))
        east = float(key(project, "Halvorix", "VisibleExtent.XMax"))
        if not 0 < west < 6 < east < 12:
            fail("the view is no longer in degrees round the centre:\n" + texts[-1])
    if texts[0] != texts[1]:
        fail("the second start changed the project:\n%s\n--- was ---\n%s" % tuple(texts[::-1]))


def grid_project(root, chart_epsg, scale, centre, extent):
    """A project of the elevation grid alone, on a chart of that system and view; returns the
    project's path and the grid's folder."""
    layers = os.path.join(root, "documents", "Corvaxan", "Data", "layers")
    projects = os.path.join(root, "documents", "Corvaxan", "Data", "projects")
    for folder in (layers, projects):
        os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(SAMPLES, "gis", "tif", "elev.tif"), layers)
    project = os.path.join(projects, "relief%d.qzrgp" % chart_epsg)
    with open(project, "w") as out:
        out.write("[Halvorix]\nCS.EPSG=%d\nVisibleExtent.XMin=%r\nVisibleExtent.YMin=%r\n"
                  "VisibleExtent.XMax=%r\nVisibleExtent.YMax=%r\nGeographical EPSG=4326\n"
                  "Projected EPSG=32631\nChart EPSG=%d\nChart Scale=%r\nChart Centre X=%r\n"
                  "Chart Centre Y=%r\n[Halvorix Layer1]\nName=elev\nPath=..\\layers\\elev.tif\n"
                  % ((chart_epsg,) + extent + (chart_epsg, scale) + centre))
    return project, layers


def settled_pixels(run):
    """The main window's pixels once the chart's full paint is done (two looks alike)."""
    window = run.main_window()
    time.sleep(2)
    previous = None
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        current = run.screen.pixels(window)
        if current == previous:
            return current
        previous = current
        time.sleep(1)
    fail("the chart kept changing for %d s" % WAIT)


def mercator(lon, lat):
    radius = 6378137.0
    return (radius * math.radians(lon),
            radius * math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)))


def grid_colours(screen, program, home):
    if not os.path.exists(os.path.join(SAMPLES, "gis", "tif", "elev.tif")):
        print("shared/testdata/gis/tif/elev.tif not found beside the sources")
        sys.exit(1 if os.environ.get("CORVAXA_REQUIRE_SAMPLES") == "1" else 77)
    west, south, east, north = 5.7416667, 49.4416667, 6.5333333, 50.1916667
    centre = ((west + east) / 2, (south + north) / 2)
    low, high = mercator(west, south), mercator(east, north)
    middle = mercator(*centre)
    # Both views show the whole grid within some 700 pixels.
    charts = {4326: (800.0, centre, (west, south, east, north)),
              3857: (700.0 / (high[1] - low[1]), middle, low + high)}
    for epsg, (scale, at, extent) in charts.items():
        project, layers = grid_project(home.root, epsg, scale, at, extent)
        home.open_project_at_start(project)
        run = Run(screen, program, home)
        with_grid = settled_pixels(run)
        run.close()
        # The same chart without the grid: the pixels that differ are the grid's.
        os.rename(os.path.join(layers, "elev.tif"), os.path.join(layers, "elev.away"))
        run = Run(screen, program, home)
        run.answer_box_with_return()
        without_grid = settled_pixels(run)
        run.close()
        os.rename(os.path.join(layers, "elev.away"), os.path.join(layers, "elev.tif"))
        if len(with_grid) != len(without_grid) or len(with_grid[0]) != len(without_grid[0]):
            fail("the main window changed its size between the starts")
        greys = sorted(sum(p) / 3 for a, b in zip(with_grid, without_grid)
                       for p, q in zip(a, b) if p != q)
        if len(greys) < 20000:
            fail("EPSG:%d: only %d pixels show the grid" % (epsg, len(greys)))
        tenth, ninetieth = greys[len(greys) // 10], greys[len(greys) * 9 // 10]
        print("EPSG:%d: %d grid pixels, greys %.0f (10th percentile) to %.0f (90th)"
              % (epsg, len(greys), tenth, ninetieth))
        if ninetieth - tenth < 64:
            fail("EPSG:%d: the grid's pixels are greys %.0f-%.0f of 255 over heights 141-547"
                 % (epsg, tenth, ninetieth))


def has_scale_bar(pixels):
    """Whether the pixels show the scale bar: a solid black block at least 15 pixels wide and 4
    rows high (its black half), which no text or frame draws."""
    runs = {}
    for y, row in enumerate(pixels):
        x = 0
        while x < len(row):
            if row[x] != (0, 0, 0):
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == (0, 0, 0):
                x += 1
            if x - start >= 15:
                rows = runs.get((start, x), (y - 1, 0))
                runs[(start, x)] = (y, rows[1] + 1 if rows[0] == y - 1 else 1)
                if runs[(start, x)][1] >= 4:
                    return True
    return False


def no_layers(screen, program, home):
    # Without a project the chart is empty and shows no bar: the look finds none there.
    run = Run(screen, program, home)
    if has_scale_bar(settled_pixels(run)):
        fail("a scale bar on an empty chart: the look for it is wrong")
    run.close()
    project, layers = survey(home.root, 4326)
    with open(project) as text:
        lines = text.read().split("[POINTS]")[0]
    with open(project, "w") as out:
        out.write(lines)
    shutil.rmtree(layers)
    home.open_project_at_start(project)
    run = Run(screen, program, home)
    run.answer_box_with_return()
    if not has_scale_bar(settled_pixels(run)):
        fail("the chart of a project whose layers are all away shows no scale bar")
    run.close()
    for name, value in (("CS.EPSG", "4326"), ("VisibleExtent.XMin", "5.5"),
                        ("VisibleExtent.YMax", "50.5"), ("Chart Centre X", "6"),
                        ("Chart Centre Y", "50"), ("Chart Scale", "250")):
        if key(project, "Halvorix", name) != value:
            fail("%s is %s, not %s:\n%s" % (name, key(project, "Halvorix", name), value,
                                               read(project)))


def field_boxes(pixels, top_rows=120):
    """The white boxes of the calculator's fields at the top of the main window, row by row, left
    to right, each as (left, middle y): a column of white 15 to 40 pixels high beside a column
    that is not white all along (a frame, not the gap after a letter), at the top of a white
    line at least 60 pixels long (a field, not a picture), is a box's inner left edge."""
    white = (255, 255, 255)
    edges = []
    rows = pixels[:top_rows]
    for x in range(1, len(rows[0])):
        y = 0
        while y < len(rows):
            if rows[y][x] != white:
                y += 1
                continue
            start = y
            while y < len(rows) and rows[y][x] == white:
                y += 1
            middle = (start + y) // 2
            border = sum(1 for row in rows[start:y] if row[x - 1] != white)
            wide = all(pixel == white for pixel in rows[start][x:x + 60])
            if 15 <= y - start <= 40 and border >= 0.9 * (y - start) and wide:
                edges.append((middle, x))
    lines = []
    for middle, x in sorted(edges):
        if lines and abs(lines[-1][0][0] - middle) <= 3:
            lines[-1].append((middle, x))
        else:
            lines.append([(middle, x)])
    return [[(x, middle) for middle, x in sorted(line, key=lambda e: e[1])] for line in lines]


def red_pixels(pixels, top_rows=120):
    return sum(1 for row in pixels[:top_rows] for r, g, b in row if r > 200 and g < 60 and b < 60)


def absurd_numbers(screen, program, home):
    project, _ = survey(home.root, 4326)
    home.open_project_at_start(project)
    run = Run(screen, program, home)
    window = run.main_window()
    rows = field_boxes(settled_pixels(run))
    if len(rows) < 2 or len(rows[0]) < 3:
        fail("the calculator's fields were not found: %s" % rows)
    latitude, longitude, height = rows[0][:3]
    before = red_pixels(screen.pixels(window))
    for field, text in ((longitude, "1e308"), (height, "1e308")):
        screen.click(window, field[0] + 20, field[1])
        screen.type_keys(["ctrl+a"] + list(text) + ["Tab"])
        time.sleep(1)
        if red_pixels(screen.pixels(window)) <= before:
            fail("%s was taken in a source field" % text)
        # Emptied: the field takes its value back.
        screen.click(window, field[0] + 20, field[1])
        screen.type_keys(["ctrl+a", "BackSpace", "Tab"])
        time.sleep(1)
    screen.click(window, latitude[0] + 20, latitude[1])
    screen.type_keys(["ctrl+a", "BackSpace", "Tab"])
    time.sleep(1)
    if red_pixels(screen.pixels(window)) > before:
        fail("emptied fields were left red")
    run.close()
    for name, value in (("Input Lat", "50"), ("Input Lon", "6"), ("Input Ht", "0")):
        if key(project, "Halvorix", name) != value:
            fail("%s is %s, not %s:\n%s" % (name, key(project, "Halvorix", name), value,
                                               read(project)))


def point_layer(path, points):
    """A shapefile of points (path without extension) with a text field NAME."""
    xs, ys = [x for x, _, _ in points], [y for _, y, _ in points]
    box = struct.pack("<4d", min(xs), min(ys), max(xs), max(ys)) + struct.pack("<4d", 0, 0, 0, 0)

    def header(words):
        return struct.pack(">7i", 9994, 0, 0, 0, 0, 0, words) + struct.pack("<2i", 1000, 1) + box

    records = b"".join(struct.pack(">2i", i + 1, 10) + struct.pack("<i2d", 1, x, y)
                       for i, (x, y, _) in enumerate(points))
    with open(path + ".shp", "wb") as out:
        out.write(header((100 + len(records)) // 2) + records)
    with open(path + ".shx", "wb") as out:
        out.write(header((100 + 8 * len(points)) // 2) +
                  b"".join(struct.pack(">2i", (100 + 28 * i) // 2, 10) for i in range(len(points))))
    with open(path + ".dbf", "wb") as out:
        out.write(struct.pack("<4BIHH20x", 3, 126, 1, 1, len(points), 65, 11))
        out.write(b"NAME".ljust(11, b"\0") + b"C" + b"\0" * 4 + bytes([10, 0]) + b"\0" * 14)
        out.write(b"\r")
        for _, _, name in points:
            out.write(b" " + name.encode().ljust(10))
        out.write(b"\x1a")


def dark_runs(pixels, y0, y1, x0, x1, gap):
    """The runs of columns (first, last) from x0 to x1 holding a dark pixel between rows y0 and
    y1, columns less than `gap` apart joined: words of text, told apart by their spacing."""
    runs = []
    for x in range(x0, x1):
        if any(sum(pixels[y][x]) < 300 for y in range(y0, y1)):
            if runs and x - runs[-1][1] <= gap:
                runs[-1][1] = x
            else:
                runs.append([x, x])
    return runs


def chart_red(pixels):
    return sum(1 for row in pixels[120:-40] for r, g, b in row if r > 200 and g < 60 and b < 60)


def style_dialog(screen, program, home):
    layers = os.path.join(home.root, "documents", "Corvaxan", "Data", "layers")
    projects = os.path.join(home.root, "documents", "Corvaxan", "Data", "projects")
    os.makedirs(layers)
    os.makedirs(projects)
    point_layer(os.path.join(layers, "buoys"),
                [(5.6, 49.6, "South"), (5.7, 49.8, "Middle"), (5.6, 50.0, "North")])
    with open(os.path.join(layers, "buoy.svg"), "w") as out:
        out.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                  "<circle cx='10' cy='10' r='9' fill='#ff0000'/></svg>")
    project = os.path.join(projects, "buoys.qzrgp")
    with open(project, "w") as out:
        out.write("[Halvorix]\n" + MAIN_KEYS % 4326 +
                  "[Halvorix Layer1]\nName=buoys\nPath=..\\layers\\buoys.shp\n")
    home.open_project_at_start(project)
    run = Run(screen, program, home)
    window = run.main_window()
    pixels = settled_pixels(run)
    before = chart_red(pixels)
    # The layer panel's button is the fourth of the tools beside the target row.
    rows = field_boxes(pixels)
    y = rows[1][0][1]
    tools = dark_runs(pixels, y - 6, y + 6, rows[1][-1][0] + 130, len(pixels[0]), 8)
    if len(tools) < 4:
        fail("the tools beside the target row were not found: %s" % tools)
    screen.click(window, sum(tools[3]) // 2, y)
    time.sleep(1.5)
    pixels = screen.pixels(window)
    width = len(pixels[0])
    # The panel's lines of text from the top: its buttons, then the rows of the layers, buoys
    # the last (the target points' layer, when there is one, is drawn above it).
    lines = [[y0, y1] for y0, y1 in dark_runs(
        [list(column) for column in zip(*pixels)], width - 200, width - 20, 100,
        len(pixels) - 30, 3)]
    if len(lines) < 2:
        fail("the legend's rows were not found: %s" % lines)
    row = sum(lines[-1]) // 2
    screen.click(window, width - 150, row)
    screen.click(window, width - 150, row)
    dialog = run.wait_for(lambda ws: next((w for w, title, t in ws
                                            if t and title == "Layer Properties"), None),
                          "style dialog")
    dialog.set_input_focus(X.RevertToParent, X.CurrentTime)
    time.sleep(0.5)
    # General, Line, Area, Marker: the marker's shape, its size (16 pt, some 21 pixels), its
    # colour, then its symbol.
    screen.type_keys(["ctrl+Tab"] * 3 + ["Tab"] * 2 + ["ctrl+a", "1", "6"] + ["Tab"] * 2 +
                     ["ctrl+a", "b", "u", "o", "y", "period", "s", "v", "g", "Return"])
    run.wait_for(lambda ws: not any(t for _, _, t in ws) or None, "the dialog to close")
    red = chart_red(settled_pixels(run)) - before
    print("%d red pixels more on the chart, the symbol's" % red)
    # Three circles of some 20 pixels across.
    if red < 3 * 100:
        fail("the symbol is not drawn at the three points (%d red pixels more)" % red)
    run.close()
    symbol = key(project, "Halvorix Layer1", "Marker.Symbol")
    if symbol is None or not symbol.replace("\\", "/").endswith("layers/buoy.svg"):
        fail("the project does not name the symbol:\n" + read(project))


def desktop_folders(screen, program, home):
    env = home.env
    for name in ("XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    with open(os.path.join(home.config, "user-dirs.dirs"), "w") as dirs:
        dirs.write('# written by the desktop\nXDG_DOCUMENTS_DIR="$HOME/Dokumente"\n')
    shared = os.path.join(home.root, "tmp")
    os.makedirs(shared)
    os.chmod(shared, 0o1777)
    env["TMPDIR"] = shared
    # The lock files another user's copy left behind when it ended, as that user's own.
    other = 4242 if os.getuid() != 4242 else 4243
    for name in ("Corvaxa_Mutex", "Corvaxa_Mutex-%d" % other):
        path = os.path.join(shared, name)
        with open(path, "w"):
            pass
        os.chmod(path, 0o600)
        if os.getuid() == 0:
            os.chown(path, other, other)
    first = Run(screen, program, home)
    first.main_window()
    data = os.path.join(env["HOME"], "Dokumente", "Corvaxan", "Data")
    if not os.path.isdir(data):
        fail("no data folder under the user-dirs file's documents folder")
    if os.path.isdir(os.path.join(env["HOME"], "Documents")):
        fail("a Documents folder beside the user-dirs file's Dokumente")
    # A second copy of the same user is refused, and ends on its own.
    second = subprocess.run([program], env=dict(env, DISPLAY=screen.name), cwd=home.root,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=WAIT)
    if second.returncode != 1 or b"Application already running !" not in second.stderr:
        fail("the second copy ended with %d: %s" % (second.returncode, second.stderr.decode()))
    first.close()


def repeated_starts(screen, program, home, count):
    root = home.root
    project, layers = survey(root, 4326)
    os.remove(os.path.join(layers, "plan.dxf"))
    home.open_project_at_start(project)
    for _ in range(count):
        run = Run(screen, program, home)
        run.answer_box_with_return()
        run.close()
    print("%d starts, each answered and closed" % count)


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, scenario = os.path.abspath(sys.argv[1]), sys.argv[2]
    scenarios = {"moved-files": moved_files, "chart-system": chart_system,
                 "grid-colours": grid_colours, "no-layers": no_layers,
                 "absurd-numbers": absurd_numbers, "desktop-folders": desktop_folders,
                 "style-dialog": style_dialog}
    starts = ("repeated-starts", "repeated-starts-without-bus")
    if scenario not in scenarios and scenario not in starts:
        print(__doc__, file=sys.stderr)
        return 2
    screen = VirtualDisplay()
    root = tempfile.mkdtemp(prefix="corvaxa-display-")
    home = Home(root, with_bus=scenario != "repeated-starts-without-bus")
    try:
        if scenario in starts:
            count = int(sys.argv[3]) if len(sys.argv) > 3 else int(
                os.environ.get("CORVAXA_START_COUNT", "20"))
            repeated_starts(screen, program, home, count)
        else:
            scenarios[scenario](screen, program, home)
    finally:
        if home.bus:
            home.bus.close()
        screen.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
