#!/usr/bin/env python3
"""Drives drags on the real program's design canvas from outside, with real X events.

A check run by hand against a sanitizer build (scripts/check-sanitizers.sh's flags), e.g.
    scripts/drive-drags.py --program build-asan/stage/bin/Vantrel2009 --drags 300 --seed 7
It starts Xvfb and openbox on a free display with a fresh home, the program on a DVD case
with a theme and two inserted pictures, and then moves and resizes texts and pictures
while Alt, Ctrl and Shift go down and up at random moments of the drag, sometimes still
held at the button's release, sometimes with Escape, with undo and redo between drags.
After each batch it checks that the program runs, that no drag was left hanging (the
canvas must not follow the pointer once the button is up) and that the sanitizers wrote
nothing; at the end it undoes every change (the canvas must look as before the theme),
redoes them all (the canvas must look as before the undoing) and quits. The seed is
printed at the start: the same seed makes the same choices (what a click selects can
still vary with the program's speed). Screenshots and logs stay in --out; the exit status
is 0 when every check passed. Needs xdotool, Xvfb, openbox and ImageMagick's import and
convert.
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

MODIFIERS = ["Alt_L", "Control_L", "Shift_L"]


class Screen:
    """The display's root window as RGB bytes."""

    def __init__(self, data, width, height):
        self.data = data
        self.width = width
        self.height = height

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.data[at:at + 3]

    def region(self, left, top, right, bottom):
        """The rows of the rectangle, for comparisons."""
        return b"".join(
            self.data[(y * self.width + left) * 3:(y * self.width + right) * 3]
            for y in range(top, bottom))


class Driver:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.env = dict(os.environ)
        self.env["DISPLAY"] = ":%d" % args.display
        self.processes = []
        self.program = None
        self.window = None
        self.random = random.Random(args.seed)
        self.counts = {"drags": 0, "moves": 0, "resizes": 0, "keys": 0, "escapes": 0,
                       "undos": 0, "redos": 0, "no-element": 0}
        self.kept_undos = 0

    # -- processes and X ------------------------------------------------------------------
    def run(self, command, check=False):
        result = subprocess.run(command, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, check=check)
        return result.stdout.decode("utf-8", "replace").strip()

    def xdo(self, *words):
        return self.run(["xdotool"] + [str(w) for w in words])

    def start(self, command, log, env=None):
        process = subprocess.Popen(command, env=env or self.env, stdout=open(log, "wb"),
                                   stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def wait_until(self, seconds, done, interval=0.2):
        end = time.time() + seconds
        while True:
            if done():
                return True
            if time.time() > end:
                return False
            time.sleep(interval)

    def shot(self, name=None):
        """The root window; saved as name.png when named."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                              env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout
        screen = Screen(data, 1280, 1024)
        if name:
            self.save(screen, name)
        return screen

    def settled_shot(self, name=None, calm=1):
        """The root window once it stayed the same for `calm` seconds. A program busy with
        queued keys may not repaint for a while: wait longer after many."""
        last = self.shot()
        since = time.time()
        end = since + 60
        while time.time() < end:
            time.sleep(0.3)
            now = self.shot()
            if now.data != last.data:
                since = time.time()
            elif time.time() - since >= calm:
                break
            last = now
        if name:
            self.shot(name)
        return last

    # -- the sanitizers -----------------------------------------------------------------
    def sanitizer_reports(self):
        reports = []
        for name in sorted(os.listdir(self.out)):
            if name.startswith("sanitizer."):
                path = os.path.join(self.out, name)
                if os.path.getsize(path) > 0:
                    reports.append(path)
        return reports

    def alive(self):
        return self.program.poll() is None

    def drag_left_hanging(self):
        """Whether the canvas still follows the mouse with no button held: a drag that did
        not end moves its elements with the pointer even beside the canvas, there and back.
        A repaint that comes late changes the canvas once only."""
        self.park()
        shots = [self.settled_shot()]
        for y in (700, 600, 700):
            self.xdo("mousemove", 5, y)
            shots.append(self.settled_shot())
        self.park()
        # An element following the pointer by 100 pixels changes far more than a few
        # hundred pixels each time; a late repaint or a hover mark, less and once.
        changes = [self.changed_pixels(a, b) for a, b in zip(shots, shots[1:])]
        if any(changes):
            print("the canvas changed by %s pixels with the pointer beside it" % changes)
            for index, shot in enumerate(shots):
                self.save(shot, "hang-check-%d" % index)
        return all(change > 500 for change in changes)

    def changed_pixels(self, a, b):
        first, second = self.canvas(a), self.canvas(b)
        if first == second:
            return 0
        return sum(first[i:i + 3] != second[i:i + 3] for i in range(0, len(first), 3 * 4)) * 4

    def save(self, screen, name):
        subprocess.run(["convert", "-size", "%dx%d" % (screen.width, screen.height), "-depth",
                        "8", "rgb:-", os.path.join(self.out, name + ".png")], input=screen.data)

    def check(self, where, ended=False):
        if ended:
            reports = self.sanitizer_reports()
            for path in reports:
                print(open(path, errors="replace").read())
            return not reports
        if self.alive() and self.drag_left_hanging():
            print("FAILED %s: a drag was left hanging" % where, flush=True)
            self.shot("failure")
            return False
        reports = self.sanitizer_reports()
        if reports or not self.alive():
            print("FAILED %s: program %s, sanitizer reports %s" % (
                where, "running" if self.alive() else "ended (%s)" % self.program.returncode,
                reports), flush=True)
            self.shot("failure")
            for path in reports:
                print(open(path, errors="replace").read())
            return False
        return True

    # -- setting up ----------------------------------------------------------------------
    def set_up(self):
        display = self.args.display
        if os.path.exists("/tmp/.X11-unix/X%d" % display) or os.path.exists(
                "/tmp/.X%d-lock" % display):
            sys.exit("display :%d is in use; pick another with --display" % display)
        home = os.path.join(self.out, "home")
        os.makedirs(os.path.join(home, ".config", "Tormelin"))
        self.env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                         "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                         "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                         "NO_AT_BRIDGE": "1"})
        with open(os.path.join(home, ".config", "Tormelin",
                               "Tormelin Vantrel 2009.conf"), "w") as f:
            f.write("[target0]\ndesign=1\nformat=a4.dvd-case\n")
        self.start(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24", "-dpi", "96",
                    "-nolisten", "tcp", "-extension", "GLX"], os.path.join(self.out, "xvfb.log"))
        if not self.wait_until(20, lambda: os.path.exists("/tmp/.X11-unix/X%d" % display)):
            sys.exit("Xvfb did not start")
        self.start(["openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"],
                   os.path.join(self.out, "openbox.log"))
        if not self.wait_until(20, lambda: "window id" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])):
            sys.exit("openbox did not start")

        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        env = dict(self.env)
        log = os.path.join(self.out, "sanitizer")
        env["ASAN_OPTIONS"] = ("detect_leaks=1:abort_on_error=0:strict_string_checks=1:"
                               "detect_stack_use_after_return=1:log_path=" + log)
        env["LSAN_OPTIONS"] = ("suppressions=%s/scripts/sanitizers/lsan.supp:"
                               "print_suppressions=0" % root)
        env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1:log_path=" + log
        self.program = self.start([self.args.program], os.path.join(self.out, "program.log"),
                                  env)
        if not self.wait_until(120, lambda: self.find_window("Tormelin Vantrel 2009")):
            sys.exit("the program's window did not show")
        self.window = self.find_window("Tormelin Vantrel 2009")
        self.xdo("windowactivate", "--sync", self.window, "windowmove", self.window, 0, 0,
                 "windowsize", self.window, 1280, 1000)
        # Choose Target, Enter Data, the DVD case's design page.
        page = self.settled_shot("start-target")
        for name in ("start-content", "start-design"):
            self.xdo("key", "--clearmodifiers", "alt+n")
            if not self.wait_until(60, lambda: self.shot().data != page.data):
                sys.exit("the page did not change to " + name)
            page = self.settled_shot(name)
        self.empty_design = page
        self.find_sheet(page)

        # A theme from the list (its first column), then two pictures.
        themes = self.theme_pictures(page)
        theme = self.random.choice(themes)
        print("theme", themes.index(theme) + 1, "of", len(themes), "in the list's first column",
              flush=True)
        self.xdo("mousemove", theme[0], theme[1], "click", "--repeat", 2, 1)
        if not self.wait_until(60, lambda: self.canvas(self.shot()) != self.canvas(page)):
            sys.exit("the theme did not show")
        for index, colours in enumerate((("#00c000", "#ff00ff"), ("#0040ff", "#ffff00"))):
            picture = os.path.join(self.out, "picture%d.png" % index)
            subprocess.run(["convert", "-size", "160x100", "xc:" + colours[0], "-fill",
                            colours[1], "-draw", "rectangle 30,20 130,80", picture], check=True)
            self.xdo("key", "--clearmodifiers", "ctrl+i")
            dialog = self.wait_for_window("Open image")
            self.xdo("windowfocus", "--sync", dialog, "key", "ctrl+l", "sleep", "0.5", "type",
                     "--delay", 20, picture)
            self.xdo("sleep", "0.5", "key", "Return")
            if not self.wait_until(30, lambda: not self.find_window("Open image")):
                sys.exit("the picture was not inserted")
            time.sleep(1)
        self.xdo("windowactivate", "--sync", self.window)
        self.clear_selection()
        self.designed = self.settled_shot("start-designed")

    def theme_pictures(self, screen):
        """The middles of the theme pictures in the list's first column: runs of colour at
        least 40 pixels tall on its white."""
        x, middles, top = 40, [], None
        for y in range(260, 980):
            white = screen.pixel(x, y) == b"\xff\xff\xff"
            if not white and top is None:
                top = y
            elif white and top is not None:
                if y - top >= 40 and (top + y) // 2 < 900:
                    middles.append((x + 30, (top + y) // 2))
                top = None
        if not middles:
            sys.exit("no theme pictures found")
        return middles

    def find_window(self, name):
        found = self.run(["xdotool", "search", "--onlyvisible", "--name", name]).split()
        return found[0] if found else None

    def wait_for_window(self, name):
        if not self.wait_until(60, lambda: self.find_window(name)):
            sys.exit("no window " + name)
        return self.find_window(name)

    def find_sheet(self, screen):
        """The sheet: the white area right of the theme list, with the canvas around it."""
        y = 600
        xs = [x for x in range(240, 1270) if screen.pixel(x, y) == b"\xff\xff\xff"]
        ys = [yy for yy in range(200, 1000) if screen.pixel(xs[0] + 5, yy) == b"\xff\xff\xff"]
        self.sheet = (xs[0], ys[0], xs[-1], ys[-1])
        print("sheet at", self.sheet, flush=True)

    def canvas(self, screen):
        left, top, right, bottom = self.sheet
        return screen.region(left - 10, top - 10, right + 10, bottom + 10)

    def park(self):
        self.xdo("mousemove", 5, 600)

    def clear_selection(self):
        """A click beside the sheet selects nothing."""
        left, top, right, bottom = self.sheet
        self.xdo("mousemove", (left + right) // 2, bottom + 30, "click", 1)
        self.park()

    # -- finding what to drag ----------------------------------------------------------
    def handles(self, screen):
        """The selection's handles: 8x8 squares of a light grey frame round pure white."""
        frame = b"\xf6\xf5\xf4" * 6
        white = b"\xff" * 18
        left, top, right, bottom = self.sheet
        found = []
        for match in re.finditer(re.escape(frame), screen.data):
            start = match.start()
            if start % 3:
                continue
            x = (start // 3) % screen.width
            y = (start // 3) // screen.width
            if not (left - 20 <= x <= right + 20 and top - 20 <= y <= bottom + 20):
                continue
            if y + 7 >= screen.height:
                continue
            below = ((y + 7) * screen.width + x) * 3
            inside = ((y + 1) * screen.width + x) * 3
            if screen.data[below:below + 18] == frame and screen.data[inside:inside + 18] == white:
                found.append((x + 3, y + 4))
        return found

    def pick_selection(self):
        """Clicks a random point of the sheet; the handles of what it selected and the point."""
        left, top, right, bottom = self.sheet
        at = (self.random.randint(left + 5, right - 5), self.random.randint(top + 5, bottom - 5))
        self.xdo("mousemove", at[0], at[1], "click", 1)
        self.park()
        time.sleep(0.2)
        return self.handles(self.shot()), at

    # -- one drag ----------------------------------------------------------------------
    def drag(self, index):
        r = self.random
        handles, at = self.pick_selection()
        resize = False
        if handles and r.random() < 0.4:
            xs = sorted(set(h[0] for h in handles))
            ys = sorted(set(h[1] for h in handles))
            centre = ((xs[0] + xs[-1]) // 2, (ys[0] + ys[-1]) // 2)
            edges = [h for h in handles if abs(h[0] - centre[0]) > 4 or abs(h[1] - centre[1]) > 4]
            if edges:
                at = r.choice(edges)
                resize = True
        if not handles:
            self.counts["no-element"] += 1
        self.counts["resizes" if resize else "moves"] += 1
        self.counts["drags"] += 1

        held = set()
        words = ["mousemove", at[0], at[1], "mousedown", 1]
        x, y = at
        steps = r.randint(3, 14)
        escape_at = r.randint(1, steps) if r.random() < 0.08 else -1
        for step in range(steps):
            # Slow steps are the ones that snap.
            if r.random() < 0.5:
                dx, dy = r.randint(-3, 3), r.randint(-3, 3)
            else:
                dx, dy = r.randint(-40, 40), r.randint(-40, 40)
            x = min(max(x + dx, 5), 1270)
            y = min(max(y + dy, 150), 990)
            words += ["mousemove", x, y]
            if r.random() < 0.35:
                key = r.choice(MODIFIERS)
                words += ["keyup" if key in held else "keydown", key]
                held ^= {key}
                self.counts["keys"] += 1
            if step == escape_at:
                words += ["key", "Escape"]
                self.counts["escapes"] += 1
            words += ["sleep", "%.3f" % r.uniform(0, 0.06)]
        # Keys held at the release: let go before, or after it.
        before = r.random() < 0.5
        release = []
        for key in sorted(held):
            release += ["keyup", key]
            self.counts["keys"] += 1
        if before:
            words += release + ["mouseup", 1]
        else:
            words += ["mouseup", 1, "sleep", "%.3f" % r.uniform(0, 0.1)] + release
        self.xdo(*words)
        self.park()

        # Undo and redo between drags: mostly as many redos as undos, now and then one undo
        # that stays, never so many that the theme and the pictures would go.
        if r.random() < 0.3:
            undos = r.randint(1, 3)
            redos = undos
            if r.random() < 0.3 and self.counts["drags"] > 8 * (self.kept_undos + 1):
                redos -= 1
                self.kept_undos += 1
            for _ in range(undos):
                self.xdo("key", "--clearmodifiers", "ctrl+z")
                self.counts["undos"] += 1
            if r.random() < 0.5:
                self.xdo("sleep", "%.3f" % r.uniform(0, 0.3))
            for _ in range(redos):
                self.xdo("key", "--clearmodifiers", "ctrl+y")
                self.counts["redos"] += 1

    # -- the end -----------------------------------------------------------------------
    def undo_redo_everything(self):
        """Undoing every change gives the empty design back; redoing all, the last one."""
        self.clear_selection()
        last = self.settled_shot("end-before-undo")
        steps = self.counts["drags"] + 20
        self.xdo(*(["key", "--clearmodifiers", "ctrl+z", "sleep", "0.02"] * steps))
        undone = self.settled_shot("end-undone", calm=10)
        self.xdo(*(["key", "--clearmodifiers", "ctrl+y", "sleep", "0.02"] * steps))
        self.clear_selection()
        redone = self.settled_shot("end-redone", calm=10)
        ok = True
        if self.canvas(undone) != self.canvas(self.empty_design):
            print("FAILED: undoing everything did not give the empty design back "
                  "(end-undone.png against start-design.png)")
            ok = False
        if self.canvas(redone) != self.canvas(last):
            print("FAILED: redoing everything did not give the last design back "
                  "(end-redone.png against end-before-undo.png)")
            ok = False
        return ok

    def quit(self):
        """Quits, not saving, and waits for the program's end (the leak check runs then)."""
        self.xdo("windowactivate", "--sync", self.window, "key", "--clearmodifiers", "alt+q")
        if self.wait_until(20, lambda: self.find_window("Warning")):
            dialog = self.find_window("Warning")
            # Return takes the default answer: not saving.
            self.xdo("windowfocus", "--sync", dialog, "key", "Return")
        try:
            code = self.program.wait(120)
        except subprocess.TimeoutExpired:
            print("FAILED: the program did not end after Quit")
            return False
        print("program ended with", code)
        return code == 0

    def tear_down(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build-asan/stage/bin/Vantrel2009")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--drags", type=int, default=300)
    parser.add_argument("--batch", type=int, default=25)
    parser.add_argument("--display", type=int, default=124)
    parser.add_argument("--out", default=None)
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randint(1, 10**6)
    args.program = os.path.abspath(args.program)
    args.out = os.path.abspath(args.out or "/tmp/drive-drags-%d" % args.seed)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    print("seed", args.seed, "drags", args.drags, "out", args.out, flush=True)

    driver = Driver(args)
    started = time.time()
    ok = True
    try:
        driver.set_up()
        for index in range(args.drags):
            driver.drag(index)
            if (index + 1) % args.batch == 0:
                driver.shot("drag-%04d" % (index + 1))
                ok = driver.check("after drag %d" % (index + 1))
                print("drags %d: %s" % (index + 1, driver.counts), flush=True)
                if not ok:
                    break
        if ok:
            ok = driver.check("after the drags") and driver.undo_redo_everything()
            ok = driver.quit() and driver.check("after quitting", ended=True) and ok
    finally:
        driver.tear_down()
    print("%s: seed %d, %s, %.0f s" % ("passed" if ok else "FAILED", args.seed, driver.counts,
                                       time.time() - started))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
