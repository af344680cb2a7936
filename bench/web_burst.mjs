#!/usr/bin/env node
// A classroom arriving at once, from a client that is not the bottleneck:
// a few Node worker threads share the WebSockets, pinned to other cores than
// the server, and each reports how long its own event loop kept events
// waiting. SESSIONS sessions open together; each goes from the banner to the
// menu and into item 1, and types a verb of its own one key at a time,
// timing each key until its echo is in that session's screen.
//
// Usage: node bench/web_burst.mjs --server PATH --run-dir DIR --verbs data/averbs.txt
//          [--sessions 100] [--workers 4] [--server-cores 0-6] [--client-cores 8-14] [--settle-ms 1000]
// Prints its figures; exit status 1 when a session went wrong.

import { spawn, spawnSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { connect } from "node:net";
import { monitorEventLoopDelay } from "node:perf_hooks";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";
import { createInterface } from "node:readline";

const TIMEOUT = 60_000;
const Columns = 80;
const MENU_TITLE = "M A I N    M E N U";
const VERB_PROMPT = "Please enter a verb. Return to quit.";

function Arguments() {
  const options = { sessions: 100, workers: 4, serverCores: "0-6", clientCores: "8-14", settle: 1000 };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    if (name === "--server") options.server = argv[++i];
    else if (name === "--run-dir") options.runDir = argv[++i];
    else if (name === "--verbs") options.verbs = argv[++i];
    else if (name === "--sessions") options.sessions = Number(argv[++i]);
    else if (name === "--workers") options.workers = Number(argv[++i]);
    else if (name === "--server-cores") options.serverCores = argv[++i];
    else if (name === "--client-cores") options.clientCores = argv[++i];
    else if (name === "--settle-ms") options.settle = Number(argv[++i]);
    else throw new Error(`unknown argument ${name}`);
  }
  if (!options.server || !options.runDir || !options.verbs) throw new Error("--server, --run-dir and --verbs are required");
  return options;
}

// Verbs the tutor never asks about stress: one group of vowels each.
function OneSyllableVerbs(path, count) {
  const verbs = [];
  for (const line of readFileSync(path, "latin1").split("\n")) {
    const word = line.split("#")[0].trim().replace(/\*+$/, "");
    if (/^[a-z]+$/i.test(word) && (word.match(/[aeiouy]+/g) || []).length === 1 && !verbs.includes(word)) verbs.push(word);
  }
  if (verbs.length < count) throw new Error(`${path} has only ${verbs.length} one-syllable verbs`);
  return verbs.slice(0, count);
}

function StartServer(options, store) {
  const server = spawn("taskset", ["-c", options.serverCores, options.server, "--listen", "127.0.0.1:0", "--lists",
    options.runDir, "--max-sessions", String(options.sessions), "--store", store], { stdio: ["ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the server did not start")), TIMEOUT);
    server.on("exit", (code) => reject(new Error(`the server exited with ${code}`)));
    createInterface({ input: server.stderr }).on("line", (line) => {
      const serving = /serving the tutor at http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
      if (serving) {
        clearTimeout(timer);
        server.removeAllListeners("exit");
        resolve({ server, port: Number(serving[1]) });
      }
    });
  });
}

// One session's WebSocket and its screen, as the page would hold them.
class Tab {
  constructor(port, name) {
    this.characters = new Uint8Array(Columns * 25).fill(32);
    this.cursor = [1, 1];
    this.waiter = null;
    this.pending = Buffer.alloc(0);
    this.upgraded = false;
    this.closed = false;
    this.socket = connect(port, "127.0.0.1");
    this.socket.setNoDelay(true);
    this.socket.on("connect", () => {
      this.socket.write(`GET /session?name=${encodeURIComponent(name)} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
        `Sec-WebSocket-Key: ${randomBytes(16).toString("base64")}\r\nSec-WebSocket-Version: 13\r\n` +
        `Origin: http://127.0.0.1:${port}\r\n\r\n`);
    });
    this.socket.on("data", (data) => this.Receive(data));
    this.socket.on("close", () => { this.closed = true; this.Check(); });
    this.socket.on("error", () => {});
  }

  Row(row) {
    return String.fromCharCode(...this.characters.subarray((row - 1) * Columns, row * Columns));
  }

  Receive(data) {
    this.pending = Buffer.concat([this.pending, data]);
    if (!this.upgraded) {
      const end = this.pending.indexOf("\r\n\r\n");
      if (end < 0) return;
      if (!/ 101 /.test(this.pending.subarray(0, end).toString("latin1").split("\r\n")[0])) return this.socket.destroy();
      this.upgraded = true;
      this.pending = this.pending.subarray(end + 4);
    }
    while (this.pending.length >= 2) {
      let length = this.pending[1] & 0x7f, at = 2;
      if (length === 126) {
        if (this.pending.length < 4) break;
        length = this.pending.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (this.pending.length < 10) break;
        length = Number(this.pending.readBigUInt64BE(2));
        at = 10;
      }
      if (this.pending.length < at + length) break;
      const opcode = this.pending[0] & 0x0f, payload = this.pending.subarray(at, at + length);
      this.pending = this.pending.subarray(at + length);
      if (opcode === 0x8) this.socket.end();
      else if (opcode === 0x9) this.Send(0xa, payload);
      else if (opcode === 0x2 && payload[0] === 0x53) this.Apply(payload);
    }
    this.Check();
  }

  Apply(payload) {
    this.cursor = [payload[1], payload[2]];
    for (let at = 3; at + 4 <= payload.length;) {
      const start = payload.readUInt16LE(at), count = payload.readUInt16LE(at + 2);
      at += 4;
      for (let cell = start; cell < start + count; ++cell, at += 2) this.characters[cell] = payload[at];
    }
  }

  Send(opcode, payload) {
    const mask = randomBytes(4);
    const masked = Buffer.from(payload);
    for (let i = 0; i < masked.length; ++i) masked[i] ^= mask[i % 4];
    this.socket.write(Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | masked.length]), mask, masked]));
  }

  Text(text) { this.Send(0x1, Buffer.from(text)); }

  Check() {
    if (this.waiter && (this.closed || this.waiter.probe(this))) {
      const { done, fail, probe, what, timer } = this.waiter;
      this.waiter = null;
      clearTimeout(timer);
      if (probe(this)) done(); else fail(new Error(`the connection closed waiting for ${what}`));
    }
  }

  WaitFor(probe, what) {
    return new Promise((done, fail) => {
      const timer = setTimeout(() => { this.waiter = null; fail(new Error(`timed out waiting for ${what}`)); }, TIMEOUT);
      this.waiter = { done, fail, probe, what, timer };
      this.Check();
    });
  }

  // Sends one key and resolves with the time until it shows at (column, row).
  async Key(character, column, row) {
    const sent = performance.now();
    this.Text("t" + character);
    await this.WaitFor((tab) => tab.characters[(row - 1) * Columns + column - 1] === character.charCodeAt(0),
      `the echo of ${character}`);
    return performance.now() - sent;
  }
}

async function Student(port, verb, echoes, starts) {
  const began = performance.now();
  const tab = new Tab(port, `Student ${verb}`);
  try {
    await tab.WaitFor((t) => t.Row(22).includes("Press Return"), "the banner");
    starts.push(performance.now() - began);
    tab.Text("kEnter");
    await tab.WaitFor((t) => t.Row(2).includes(MENU_TITLE), "the menu");
    echoes.push(await tab.Key("1", 54, 23));
    tab.Text("kEnter");
    await tab.WaitFor((t) => t.Row(24).includes(VERB_PROMPT), "item 1's verb question");
    const [column, row] = tab.cursor;
    for (let offset = 0; offset < verb.length; ++offset) echoes.push(await tab.Key(verb[offset], column + offset, row));
    return null;
  } catch (error) {
    return `${verb}: ${error.message}`;
  } finally {
    tab.socket.destroy();
  }
}

function Percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(fraction * (sorted.length - 1)))];
}

// In a worker: its share of the students, started on the main thread's word.
async function RunWorker({ port, verbs }) {
  await new Promise((go) => parentPort.once("message", go));
  const echoes = [], starts = [];
  const lag = monitorEventLoopDelay({ resolution: 1 });
  lag.enable();
  const failures = (await Promise.all(verbs.map((verb) => Student(port, verb, echoes, starts)))).filter((f) => f);
  lag.disable();
  parentPort.postMessage({ echoes, starts, failures, lag: lag.max / 1e6 });
}

async function Main() {
  const options = Arguments();
  const count = Math.max(1, Math.min(options.sessions, 200));
  const verbs = OneSyllableVerbs(options.verbs, count);
  const pinned = spawnSync("taskset", ["-a", "-p", "-c", options.clientCores, String(process.pid)], { stdio: "ignore" });
  if (pinned.status !== 0) throw new Error(`taskset could not pin this script to cores ${options.clientCores}`);
  const storeFolder = mkdtempSync(join(tmpdir(), "zentrivo-burst-"));
  const { server, port } = await StartServer(options, join(storeFolder, "class.sqlite"));
  // A class arrives at a server that has been up a while, not as it starts.
  await new Promise((settled) => setTimeout(settled, options.settle));
  const workerCount = Math.max(1, Math.min(options.workers, count));
  const workers = Array.from({ length: workerCount }, (_, w) =>
    new Worker(new URL(import.meta.url), { workerData: { port, verbs: verbs.filter((_, i) => i % workerCount === w) } }));
  await Promise.all(workers.map((worker) => new Promise((online) => worker.once("online", online))));
  const began = performance.now();
  const results = await Promise.all(workers.map((worker) => {
    const result = new Promise((done) => worker.once("message", done));
    worker.postMessage("go");
    return result;
  }));
  const elapsed = performance.now() - began;
  const serverCpu = Number(readFileSync(`/proc/${server.pid}/schedstat`, "latin1").split(" ")[0]) / 1e6;
  await Promise.all(workers.map((worker) => worker.terminate()));
  const echoes = results.flatMap((r) => r.echoes), starts = results.flatMap((r) => r.starts);
  const failures = results.flatMap((r) => r.failures);
  const lag = Math.max(...results.map((r) => r.lag));
  const exited = new Promise((done) => server.on("exit", (code) => done(code)));
  server.kill("SIGTERM");
  const status = await exited;
  rmSync(storeFolder, { recursive: true, force: true });
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(`sessions:        ${count} at once, ${count - failures.length} typed their verbs in item 1` +
    ` (server on cores ${options.serverCores}, ${workerCount} client threads on ${options.clientCores})`);
  if (starts.length) {
    console.log(`start to banner: p50 ${ms(Percentile(starts, 0.5))}, p99 ${ms(Percentile(starts, 0.99))}, max ${ms(Math.max(...starts))}`);
  }
  if (echoes.length) {
    console.log(`key to echo:     p50 ${ms(Percentile(echoes, 0.5))}, p99 ${ms(Percentile(echoes, 0.99))}, ` +
      `max ${ms(Math.max(...echoes))} over ${echoes.length} keys`);
  }
  console.log(`client's own lag: ${ms(lag)} at most (event loop delay in the busiest client thread)`);
  console.log(`wall time:       ${(elapsed / 1000).toFixed(2)} s; the server's own CPU ${ms(serverCpu)}; exit status ${status}`);
  for (const failure of failures.slice(0, 10)) console.log(`FAILED: ${failure}`);
  return failures.length || status !== 0 ? 1 : 0;
}

if (isMainThread) process.exitCode = await Main();
else await RunWorker(workerData);
