"""A throw-away PostgreSQL cluster for a test: initdb and pg_ctl from the
distribution's package, in a temporary folder, on a free loopback port, run
as an unprivileged user when the test runs as root. Stopped by stop(), on
exit and on SIGTERM, whatever the test did.

The cluster asks for a password, so that a test can check it never shows;
uri() carries it and must never be printed (masked() may be).
"""

import atexit
import glob
import os
import pwd
import random
import secrets
import shutil
import signal
import socket
import subprocess
import tempfile
import time

USER = "zentrivo"


def find_bin():
    """The folder of initdb and pg_ctl, or None."""
    for candidate in sorted(glob.glob("/usr/lib/postgresql/*/bin"), reverse=True):
        if os.access(os.path.join(candidate, "initdb"), os.X_OK) and os.access(os.path.join(candidate, "pg_ctl"), os.X_OK):
            return candidate
    for name in ("initdb", "pg_ctl"):
        if not shutil.which(name):
            return None
    return os.path.dirname(shutil.which("initdb"))


def absent_reason():
    """Why no cluster can be started here, or None."""
    if find_bin() is None:
        return "PostgreSQL's initdb and pg_ctl are not installed (Debian: postgresql)"
    if os.geteuid() == 0:
        try:
            pwd.getpwnam("nobody")
        except KeyError:
            return "running as root, and there is no unprivileged user 'nobody' to run PostgreSQL as"
    return None


def missing_exit_code(reason):
    """What a test does when a part it needs is missing: 77 (skipped) with the
    reason, or under CI=true, where every part is installed, 1."""
    if os.environ.get("CI") == "true":
        print(f"FAILED: required under CI: {reason}")
        return 1
    print(f"skipped: {reason}")
    return 77


def free_port():
    """A loopback port free now, for a program to bind later. It comes from
    below the range the kernel picks ports from by itself: a port of that
    range, let go, can be taken meanwhile by the own end of any connection a
    test in parallel opens, and the program then cannot bind it."""
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
            lowest = int(ports.read().split()[0])
    except (OSError, ValueError, IndexError):
        lowest = 32768
    below = range(max(1024, lowest - 12000), lowest)
    for _ in range(100 if len(below) >= 1000 else 0):
        port = random.choice(below)
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Cluster:
    def __init__(self):
        self.bin = find_bin()
        self.port = free_port()
        self.password = secrets.token_hex(16)
        self.folder = tempfile.mkdtemp(prefix="zentrivo-pg-")
        self.data = os.path.join(self.folder, "data")
        self.log = os.path.join(self.folder, "postgres.log")
        self.running = False
        self.as_user = {}
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.folder, nobody.pw_uid, nobody.pw_gid)
            self.as_user = {"user": nobody.pw_uid, "group": nobody.pw_gid, "extra_groups": []}
        password_file = os.path.join(self.folder, "password")
        with open(password_file, "w") as out:
            out.write(self.password + "\n")
        if self.as_user:
            os.chown(password_file, self.as_user["user"], self.as_user["group"])
        self._run("initdb", "-D", self.data, "-U", USER, "--pwfile", password_file, "--auth=scram-sha-256",
                  "-E", "UTF8", "--no-sync")
        os.unlink(password_file)
        atexit.register(self.stop)
        previous = signal.getsignal(signal.SIGTERM)

        def on_term(number, frame):
            self.stop()
            if callable(previous):
                previous(number, frame)
            raise SystemExit(128 + number)

        signal.signal(signal.SIGTERM, on_term)
        self.start()

    def _run(self, tool, *arguments):
        result = subprocess.run([os.path.join(self.bin, tool), *arguments], cwd=self.folder, capture_output=True,
                                text=True, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}, **self.as_user)
        if result.returncode != 0:
            raise RuntimeError(f"{tool} failed ({result.returncode}): {result.stderr.strip()[-2000:]}")
        return result.stdout

    def start(self):
        options = f"-p {self.port} -h 127.0.0.1 -k {self.folder} -c fsync=off -c max_connections=200"
        try:
            self._run("pg_ctl", "-D", self.data, "-o", options, "-l", self.log, "-w", "-t", "60", "start")
        except RuntimeError as error:
            raise RuntimeError(f"{error}\n{self.log_tail()}") from None
        self.running = True

    def log_tail(self, lines=20):
        """The server's last lines: why it did not start. They hold no password."""
        try:
            with open(self.log) as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def stop(self, mode="fast"):
        if self.running:
            try:
                self._run("pg_ctl", "-D", self.data, "-m", mode, "-w", "-t", "60", "stop")
            except RuntimeError:
                pass
            self.running = False

    def remove(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def uri(self, database="postgres"):
        """Holds the password: for the programs under test only, never for output."""
        return f"postgresql://{USER}:{self.password}@127.0.0.1:{self.port}/{database}"

    def masked(self, database="postgres"):
        return f"postgresql://{USER}:***@127.0.0.1:{self.port}/{database}"

    def psql(self, sql, database="postgres"):
        """The rows of a query, as psql prints them unaligned."""
        psql = os.path.join(self.bin, "psql")
        if not os.access(psql, os.X_OK):
            psql = shutil.which("psql")
        result = subprocess.run([psql, "-X", "-A", "-t", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                                 str(self.port), "-U", USER, "-d", database, "-c", sql],
                                capture_output=True, text=True, env={"PATH": "/usr/bin:/bin", "PGPASSWORD": self.password})
        if result.returncode != 0:
            raise RuntimeError(f"psql failed: {result.stderr.strip()}")
        return result.stdout

    def cpu_seconds(self):
        """CPU the cluster has used: the postmaster, its live processes and those it has reaped."""
        with open(os.path.join(self.data, "postmaster.pid")) as pid_file:
            postmaster = int(pid_file.readline())
        total = 0
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(entry) == postmaster:
                total += sum(int(fields[i]) for i in (11, 12, 13, 14))
            elif int(fields[1]) == postmaster:
                total += int(fields[11]) + int(fields[12])
        return total / os.sysconf("SC_CLK_TCK")

    def wait_until_up(self, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                self.psql("SELECT 1")
                return
            except RuntimeError:
                time.sleep(0.2)
        raise RuntimeError("the cluster did not come up")
