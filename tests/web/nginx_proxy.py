"""nginx in front of zentrivo-web servers, for a test: the configuration of
docs/zentrivo-nginx.conf with the test's ports, in a temporary folder,
started and stopped by the test (and at exit, whatever happened)."""

import atexit
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from pg_cluster import free_port  # noqa: E402

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "zentrivo-nginx.conf")


def find_nginx():
    for candidate in ("/usr/sbin/nginx", shutil.which("nginx") or ""):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


class Nginx:
    def __init__(self, upstream_ports, port=None):
        self.binary = find_nginx()
        self.port = port or free_port()
        self.folder = tempfile.mkdtemp(prefix="zentrivo-nginx-")
        os.chmod(self.folder, 0o755)
        with open(SITE) as site:
            text = site.read()
        servers = "\n    ".join(f"server 127.0.0.1:{p} max_fails=1 fail_timeout=2s;" for p in upstream_ports)
        text = text.replace("@SERVERS@", servers).replace("@LISTEN@", f"127.0.0.1:{self.port}")
        temp = {name: os.path.join(self.folder, name) for name in ("body", "proxy", "fastcgi", "uwsgi", "scgi")}
        for path in temp.values():
            os.mkdir(path)
            os.chmod(path, 0o777)
        self.config = os.path.join(self.folder, "nginx.conf")
        user = "user nobody nogroup;\n" if os.geteuid() == 0 else ""
        with open(self.config, "w") as out:
            out.write(
                f"{user}worker_processes 2;\ndaemon off;\npid {self.folder}/nginx.pid;\n"
                f"error_log {self.folder}/error.log warn;\nevents {{ worker_connections 4096; }}\n"
                f"http {{\n  access_log {self.folder}/access.log;\n"
                f"  client_body_temp_path {temp['body']};\n  proxy_temp_path {temp['proxy']};\n"
                f"  fastcgi_temp_path {temp['fastcgi']};\n  uwsgi_temp_path {temp['uwsgi']};\n"
                f"  scgi_temp_path {temp['scgi']};\n{text}\n}}\n")
        check = subprocess.run([self.binary, "-t", "-q", "-e", os.path.join(self.folder, "error.log"), "-p", self.folder,
                                "-c", self.config], capture_output=True, text=True)
        if check.returncode != 0:
            raise RuntimeError(f"nginx refused the configuration: {check.stderr}")
        self.process = subprocess.Popen([self.binary, "-e", os.path.join(self.folder, "error.log"), "-p", self.folder,
                                         "-c", self.config], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        atexit.register(self.stop)
        deadline = time.monotonic() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("nginx did not start:\n" + self.errors())
                time.sleep(0.05)

    def errors(self):
        try:
            with open(os.path.join(self.folder, "error.log")) as log:
                return log.read()
        except OSError:
            return ""

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
