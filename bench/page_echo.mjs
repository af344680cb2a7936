#!/usr/bin/env node
// A key's way to its echo in the tutor's page, beside the floor of a bare
// WebSocket echo from an empty page, in one Chromium and one run.
//
// Each key is timed from the page's keydown to the echoed glyph in the DOM
// (a MutationObserver sees it arrive), and to the first task after the frame
// that shows it (a message posted from that frame's requestAnimationFrame).
// Keys go one at a time, each after the previous echo was painted.
//
// With --bridge, the same keys are timed in the same tutor served through
// shellinaboxd, a generic terminal-to-web bridge (its page talks to it by
// XMLHttpRequest, not by WebSocket), started by the script on a free port.
//
// With --server-cores and --client-cores (taskset lists), the servers (the
// tutor's with its sessions, the bridge with its tutors, the bare echo) run
// on the one set and this script with Chromium on the other, so that neither
// side's load shows as the other's latency.
//
// Usage: node bench/page_echo.mjs --server PATH --run-dir DIR [--keys N] [--chromium PATH]
//          [--modules DIR] [--bridge SHELLINABOXD --tutor PATH]
//          [--server-cores LIST --client-cores LIST]
// Needs puppeteer-core: from DIR/node_modules (the browser test's driver,
// build/tests/web/browser-driver), else from tests/web (npm ci there).

import { spawn, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createServer as createNetServer } from "node:net";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const TIMEOUT = 30_000;
const here = dirname(fileURLToPath(import.meta.url));

function LoadPuppeteer(modules) {
  const from = modules && existsSync(join(modules, "node_modules", "puppeteer-core")) ? modules : join(here, "../tests/web");
  return createRequire(join(resolve(from), "package.json"))("puppeteer-core");
}

function Arguments() {
  const options = { chromium: "/usr/bin/chromium", keys: 200 };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    if (name === "--server") options.server = argv[++i];
    else if (name === "--run-dir") options.runDir = argv[++i];
    else if (name === "--chromium") options.chromium = argv[++i];
    else if (name === "--keys") options.keys = Number(argv[++i]);
    else if (name === "--modules") options.modules = argv[++i];
    else if (name === "--bridge") options.bridge = argv[++i];
    else if (name === "--tutor") options.tutor = argv[++i];
    else if (name === "--server-cores") options.serverCores = argv[++i];
    else if (name === "--client-cores") options.clientCores = argv[++i];
    else if (name === "--echo-server") options.echoServer = true;
    else throw new Error(`unknown argument ${name}`);
  }
  if (options.echoServer) return options;
  if (!options.server || !options.runDir) throw new Error("--server and --run-dir are required");
  if (!options.serverCores !== !options.clientCores) throw new Error("--server-cores and --client-cores go together");
  if (options.bridge && !options.tutor) throw new Error("--bridge needs --tutor");
  return options;
}

// A server's command line, on the server's cores when they are given.
function OnServerCores(options, program, args) {
  return options.serverCores ? ["taskset", ["-c", options.serverCores, program, ...args]] : [program, args];
}

function StartTutorServer(options, store) {
  const server = spawn(...OnServerCores(options, options.server, ["--listen", "127.0.0.1:0", "--lists", options.runDir, "--max-sessions", "2",
    "--store", store]), {
    stdio: ["ignore", "ignore", "pipe"],
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the tutor's server did not start")), TIMEOUT);
    server.on("exit", (code) => reject(new Error(`the tutor's server exited with ${code}`)));
    createInterface({ input: server.stderr }).on("line", (line) => {
      const serving = /serving the tutor at (http:\/\/\S+)/.exec(line);
      if (serving) {
        clearTimeout(timer);
        server.removeAllListeners("exit");
        resolve({ server, url: serving[1] });
      }
    });
  });
}

function FreePort() {
  return new Promise((resolve, reject) => {
    const probe = createNetServer().once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// shellinaboxd serving the tutor alone, as this user, on 127.0.0.1 only.
async function StartBridge(options) {
  const port = await FreePort();
  const user = spawnSync("id", ["-un"], { encoding: "utf8" }).stdout.trim();
  const group = spawnSync("id", ["-gn"], { encoding: "utf8" }).stdout.trim();
  const bridge = spawn(...OnServerCores(options, options.bridge, ["--disable-ssl", "--disable-ssl-menu",
    "--localhost-only", "--quiet", "--port", String(port),
    "--service", `/:${user}:${group}:${resolve(options.runDir)}:${resolve(options.tutor)}`]), { stdio: "ignore" });
  const exited = new Promise((_, reject) => bridge.on("exit", (code) => reject(new Error(`the bridge exited with ${code}`))));
  exited.catch(() => {});
  for (let tries = 0; tries < 100; ++tries) {
    const up = await Promise.race([fetch(`http://127.0.0.1:${port}/`).then(() => true, () => false), exited]);
    if (up) return { bridge, url: `http://127.0.0.1:${port}/` };
    await new Promise((wait) => setTimeout(wait, 50));
  }
  bridge.kill("SIGTERM");
  throw new Error("the bridge did not start");
}

// The floor: an empty page whose keys go over a WebSocket to a server that
// sends each straight back, and whose one span shows what came back.
const EchoPage = `<!DOCTYPE html><html><body><span id="echo"> </span><script>
const socket = new WebSocket("ws://" + location.host + "/echo");
socket.onopen = () => { document.body.dataset.state = "open"; };
socket.onmessage = (event) => { document.getElementById("echo").textContent = event.data; };
document.addEventListener("keydown", (event) => socket.send(event.key === "Backspace" ? " " : event.key));
</script></body></html>`;

// Text frames of up to 125 bytes, which is all the echo page sends.
function EchoSocket(socket) {
  let pending = Buffer.alloc(0);
  socket.setNoDelay(true);
  socket.on("data", (data) => {
    pending = Buffer.concat([pending, data]);
    while (pending.length >= 6) {
      const length = pending[1] & 0x7f;
      if (pending.length < 6 + length) break;
      const mask = pending.subarray(2, 6);
      const payload = Buffer.from(pending.subarray(6, 6 + length));
      for (let i = 0; i < length; ++i) payload[i] ^= mask[i % 4];
      const opcode = pending[0] & 0x0f;
      pending = pending.subarray(6 + length);
      if (opcode === 0x8) return socket.end();
      socket.write(Buffer.concat([Buffer.from([0x80 | opcode, length]), payload]));
    }
  });
  socket.on("error", () => {});
}

function StartEchoServer() {
  const server = createServer((request, response) => {
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    response.end(EchoPage);
  });
  server.on("upgrade", (request, socket) => {
    const accept = createHash("sha1")
      .update(request.headers["sec-websocket-key"] + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11")
      .digest("base64");
    socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    EchoSocket(socket);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// The echo server in a process of its own, as the tutor's server is, so that
// it can sit on the server's cores; it says its port and ends with its stdin.
function SpawnEchoServer(options) {
  const echo = spawn(...OnServerCores(options, process.execPath, [fileURLToPath(import.meta.url), "--echo-server"]),
    { stdio: ["pipe", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the echo server did not start")), TIMEOUT);
    echo.on("exit", (code) => reject(new Error(`the echo server exited with ${code}`)));
    createInterface({ input: echo.stdout }).once("line", (line) => {
      clearTimeout(timer);
      echo.removeAllListeners("exit");
      resolve({ echo, port: Number(line) });
    });
  });
}

async function ServeEcho() {
  const server = await StartEchoServer();
  console.log(server.address().port);
  process.stdin.on("end", () => process.exit(0)).resume();
}

// Installs the stopwatch in the page: keydown starts it; the first change
// under `target` after it gives the time to the DOM, and the first task
// after that change's frame the time to the painted glyph.
async function InstallStopwatch(page, target) {
  await page.evaluate((selector) => {
    window.echoTimes = [];
    window.paintedTimes = [];
    let start = null;
    const after = new MessageChannel();
    document.addEventListener("keydown", () => { start = performance.now(); }, true);
    new MutationObserver(() => {
      if (start === null) return;
      const started = start;
      start = null;  // one echo per key
      const inDom = performance.now() - started;
      after.port1.onmessage = () => {
        window.paintedTimes.push(performance.now() - started);
        window.echoTimes.push(inDom);
      };
      requestAnimationFrame(() => after.port2.postMessage(0));
    }).observe(document.querySelector(selector), { childList: true, characterData: true, subtree: true });
  }, target);
}

// Types the keys, each after the previous one's echo has been painted.
async function TimeKeys(page, keys) {
  for (let i = 0; i < keys.length; ++i) {
    await page.keyboard.press(keys[i]);
    await page.waitForFunction((n) => window.echoTimes.length >= n, { timeout: TIMEOUT, polling: "raf" }, i + 1);
  }
  return page.evaluate(() => ({ dom: window.echoTimes, painted: window.paintedTimes }));
}

// A letter, then Backspace: each key changes one glyph.
const Keys = (count) => Array.from({ length: count }, (_, i) => (i % 2 === 0 ? "a" : "Backspace"));

async function RowsShow(page, text) {
  await page.waitForFunction(
    (wanted) => [...document.querySelectorAll("#rows > div")].some((row) => row.textContent.includes(wanted)),
    { timeout: TIMEOUT, polling: 50 },
    text,
  );
}

// Into item 1 and its verb question, waiting with `shows` for each screen,
// then the keys timed on the element that holds the screen.
async function ItemOneTimes(browser, url, count, shows, screen, signIn = async () => {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 640 });
  await page.goto(url);
  await signIn(page);
  await shows(page, "Press Return");
  await page.keyboard.press("Enter");
  await shows(page, "M A I N    M E N U");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await shows(page, "Please enter a verb.");
  await InstallStopwatch(page, screen);
  await TimeKeys(page, Keys(10));  // warm up
  await page.evaluate(() => { window.echoTimes = []; window.paintedTimes = []; });
  const times = await TimeKeys(page, Keys(count));
  await page.close();
  return times;
}

// The tutor's page asks the student's name before it starts a session.
async function GiveName(page) {
  await page.waitForSelector("#name", { timeout: TIMEOUT });
  await page.type("#name", "Bench Student");
  await page.keyboard.press("Enter");
}
const TutorTimes = (browser, url, count) => ItemOneTimes(browser, url, count, RowsShow, "#screen", GiveName);

// The bridge's terminal is #vt100; its text is the page's text.
async function TextShows(page, text) {
  await page.waitForFunction((wanted) => document.body.innerText.includes(wanted), { timeout: TIMEOUT, polling: 50 }, text);
}
const BridgeTimes = (browser, url, count) => ItemOneTimes(browser, url, count, TextShows, "#vt100");

async function FloorTimes(browser, url, count) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 640 });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === "open", { timeout: TIMEOUT });
  await InstallStopwatch(page, "#echo");
  await TimeKeys(page, Keys(10));
  await page.evaluate(() => { window.echoTimes = []; window.paintedTimes = []; });
  const times = await TimeKeys(page, Keys(count));
  await page.close();
  return times;
}

function Percentile(times, fraction) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

async function Main() {
  const options = Arguments();
  if (options.echoServer) return ServeEcho();
  // Every thread of this process, and Chromium started from it, on the client's cores.
  if (options.clientCores) {
    const pinned = spawnSync("taskset", ["-a", "-p", "-c", options.clientCores, String(process.pid)], { stdio: "ignore" });
    if (pinned.status !== 0) throw new Error(`taskset could not pin this script to cores ${options.clientCores}`);
  }
  const puppeteer = LoadPuppeteer(options.modules);
  const profile = mkdtempSync(join(tmpdir(), "zentrivo-bench-chromium-"));
  const { server, url } = await StartTutorServer(options, join(profile, "class.sqlite"));
  const bridged = options.bridge ? await StartBridge(options) : null;
  const echo = await SpawnEchoServer(options);
  const flags = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", `--user-data-dir=${profile}`,
  ];
  if (process.getuid() === 0) flags.push("--no-sandbox");
  let browser = null;
  try {
    browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args: flags, userDataDir: profile });
    const floor = await FloorTimes(browser, `http://127.0.0.1:${echo.port}/`, options.keys);
    const tutor = await TutorTimes(browser, url, options.keys);
    const line = (name, times) =>
      `${name.padEnd(30)} p50 ${Percentile(times, 0.5).toFixed(2).padStart(6)} ms   p99 ${Percentile(times, 0.99).toFixed(2).padStart(6)} ms   (${times.length} keys)`;
    const ratio = (name, tutorTimes, floorTimes) =>
      `${name.padEnd(30)} p50 ${(Percentile(tutorTimes, 0.5) / Percentile(floorTimes, 0.5)).toFixed(2)}x   p99 ${(Percentile(tutorTimes, 0.99) / Percentile(floorTimes, 0.99)).toFixed(2)}x`;
    console.log(line("bare echo, glyph in the DOM", floor.dom));
    console.log(line("tutor, glyph in the DOM", tutor.dom));
    console.log(ratio("ratio, in the DOM", tutor.dom, floor.dom));
    console.log(line("bare echo, glyph painted", floor.painted));
    console.log(line("tutor, glyph painted", tutor.painted));
    console.log(ratio("ratio, painted", tutor.painted, floor.painted));
    if (bridged) {
      const bridge = await BridgeTimes(browser, bridged.url, options.keys);
      console.log(line("bridge, glyph in the DOM", bridge.dom));
      console.log(line("bridge, glyph painted", bridge.painted));
      console.log(ratio("ratio to the bridge, in the DOM", tutor.dom, bridge.dom));
      console.log(ratio("ratio to the bridge, painted", tutor.painted, bridge.painted));
    }
  } finally {
    if (browser) await browser.close();
    rmSync(profile, { recursive: true, force: true });
    echo.echo.stdin.end();
    server.kill("SIGTERM");
    if (bridged) bridged.bridge.kill("SIGTERM");
  }
}

await Main();
