#!/usr/bin/env node
// The teacher's live view in a real browser: two students, Ana and Ben, in
// tabs of their own; a teacher, in a browser context of its own, signs in
// with the token and watches both screens change as they type.
//
// Usage: node live_browser_test.mjs --server PATH --run-dir DIR [--screenshot PNG] [--chromium PATH]
// Exit status 0 when every check passes, 1 when one fails, 77 when Chromium
// or puppeteer-core is missing (1 under CI=true, where both must be there).

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

const WAIT = 30_000;
const MENU_TITLE = "M A I N    M E N U";
const VERB_PROMPT = "Please enter a verb. Return to quit.";

class CheckFailed extends Error {}
const Check = (condition, message) => {
  if (!condition) throw new CheckFailed(message);
};
const Pause = (ms) => new Promise((done) => setTimeout(done, ms));

function ParseArguments() {
  const wanted = { chromium: "/usr/bin/chromium" };
  const names = { "--server": "server", "--run-dir": "runDir", "--screenshot": "screenshot", "--chromium": "chromium" };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    if (!names[argv[i]] || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    wanted[names[argv[i]]] = argv[i + 1];
  }
  if (!wanted.server || !wanted.runDir) throw new Error("--server and --run-dir are required");
  return wanted;
}

// zentrivo-web on a free loopback port, with the teacher's token from a file.
function Serve(options, scratch, tokenFile) {
  const child = spawn(options.server, ["--listen", "127.0.0.1:0", "--lists", options.runDir, "--store",
    join(scratch, "class.sqlite"), "--teacher-token-file", tokenFile], { stdio: ["ignore", "ignore", "pipe"] });
  const lines = [];
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new CheckFailed("the server did not start")), WAIT);
    child.on("exit", (code) => reject(new CheckFailed(`the server exited with ${code}: ${lines.join("\n")}`)));
    createInterface({ input: child.stderr }).on("line", (line) => {
      lines.push(line);
      const address = /serving the tutor at (http:\/\/\S+?)\/ /.exec(line);
      if (!address) return;
      clearTimeout(timer);
      child.removeAllListeners("exit");
      resolve({ child, origin: address[1], lines });
    });
  });
}

// Polls probe() on the page until it gives something other than undefined.
async function Until(page, probe, argument, what) {
  const deadline = Date.now() + WAIT;
  let last;
  while (Date.now() < deadline) {
    last = await page.evaluate(probe, argument);
    if (last.done) return last.value;
    await Pause(50);
  }
  throw new CheckFailed(`timed out waiting for ${what}; last saw ${JSON.stringify(last.value)}`);
}

const StudentRows = (page) => page.evaluate(() => [...document.querySelectorAll("#rows > div")].map((row) => row.textContent));

async function Student(context, origin, name) {
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 640 });
  await page.goto(origin + "/");
  await page.waitForSelector("#name", { visible: true, timeout: WAIT });
  await page.type("#name", name);
  await page.keyboard.press("Enter");
  await Until(page, () => {
    const rows = [...document.querySelectorAll("#rows > div")].map((row) => row.textContent);
    return { done: rows.length === 25 && rows[21].includes("Press Return"), value: rows[21] };
  }, null, `${name}'s banner`);
  await page.keyboard.press("Enter");
  await Until(page, (title) => {
    const rows = [...document.querySelectorAll("#rows > div")].map((row) => row.textContent);
    return { done: rows.some((row) => row.includes(title)), value: rows[1] };
  }, MENU_TITLE, `${name}'s menu`);
  return page;
}

// The live tile of a student, as the teacher's page shows it.
function Tile(page, student) {
  return page.evaluate((name) => {
    const tile = [...document.querySelectorAll("#live .tile")].find((t) => t.querySelector(".who").textContent === name);
    if (!tile) return null;
    const paragraphs = tile.querySelectorAll("p");
    return { item: paragraphs[1].textContent, rows: tile.querySelector(".text").textContent.split("\n"),
             big: tile.classList.contains("big"), width: tile.querySelector("canvas").width };
  }, student);
}

// Waits until the teacher's tile of a student shows exactly the student's screen, and probe(tile) holds.
async function TileMatches(teacher, student, name, probe, what) {
  const deadline = Date.now() + WAIT;
  let tile = null, rows = [];
  while (Date.now() < deadline) {
    [tile, rows] = [await Tile(teacher, name), await StudentRows(student)];
    if (tile && JSON.stringify(tile.rows) === JSON.stringify(rows) && probe(tile)) return tile;
    await Pause(50);
  }
  throw new CheckFailed(`the teacher's view of ${name} never showed ${what}:\n${tile ? tile.item + "\n" +
    tile.rows.join("\n") : "no tile"}\n--- ${name}'s own screen ---\n${rows.join("\n")}`);
}

async function Watch(options, browser, origin, token) {
  const students = browser.defaultBrowserContext();
  const ana = await Student(students, origin, "Ana");
  const ben = await Student(students, origin, "Ben");

  // A student's tab gets nothing of the teacher's: the page, the script and the live socket are refused.
  const refused = await ana.evaluate(async () => {
    const statuses = [];
    for (const path of ["/teacher", "/teacher/live.js", "/teacher/progress.csv"]) statuses.push((await fetch(path)).status);
    const socket = await new Promise((done) => {
      const live = new WebSocket(`ws://${location.host}/teacher/live`);
      let opened = false;
      live.onopen = () => { opened = true; };
      live.onclose = (event) => done({ opened, code: event.code });
    });
    return { statuses, socket };
  });
  Check(JSON.stringify(refused.statuses) === "[403,403,403]", `a student's tab got ${refused.statuses} for the teacher's paths`);
  Check(!refused.socket.opened && refused.socket.code === 1006, `a student's live socket: ${JSON.stringify(refused.socket)}`);
  console.log("ok: a student's tab gets 403 for the teacher's page, script and CSV, and no live socket");

  const teacherContext = await browser.createBrowserContext();
  const teacher = await teacherContext.newPage();
  const problems = [];
  teacher.on("console", (message) => { if (message.type() === "error") problems.push(message.text()); });
  teacher.on("pageerror", (error) => problems.push(String(error)));
  teacher.on("request", (request) => {
    if (!request.url().startsWith(origin) && !request.url().startsWith(origin.replace("http", "ws"))) {
      problems.push(`a request elsewhere: ${request.url()}`);
    }
  });
  await teacher.setViewport({ width: 1280, height: 800 });
  await teacher.goto(origin + "/teacher/signin");
  await teacher.type("input[name=token]", token);
  await Promise.all([teacher.waitForNavigation(), teacher.click("button[type=submit]")]);
  Check(!teacher.url().includes(token), "the token is in the address bar");
  await teacher.goto(origin + "/teacher");

  const anaAtMenu = await TileMatches(teacher, ana, "Ana", (tile) => tile.item.startsWith("main menu"), "the menu");
  await TileMatches(teacher, ben, "Ben", (tile) => tile.item.startsWith("main menu"), "the menu");
  Check(anaAtMenu.rows.some((row) => row.includes(MENU_TITLE)), "Ana's tile is not the menu");
  console.log("ok: the teacher sees Ana's and Ben's screens as each has it now, both at the main menu");

  // The small screens are in the student page's colours: the menu's blue, its frame's cyan.
  const colours = await teacher.evaluate(() => {
    const canvas = document.querySelector("#live .tile canvas");
    const pixel = (x, y) => [...canvas.getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)].join(",");
    // The frame's glyph is drawn smoothed: its most lit pixel is cyan over the blue, (0, g, 170).
    const cell = canvas.getContext("2d").getImageData(1 * 5, 1 * 10, 5, 10).data;
    let brightest = 0;
    for (let at = 0; at < cell.length; at += 4) if (cell[at + 1] > cell[brightest + 1]) brightest = at;
    return { inside: pixel(40 * 5 + 1, 12 * 10 + 1), frame: [...cell.slice(brightest, brightest + 3)].join(",") };
  });
  Check(colours.inside === "0,0,170", `the menu's background shows as ${colours.inside}`);
  const [red, green, blue] = colours.frame.split(",").map(Number);
  Check(red === 0 && blue === 170 && green >= 100 && green <= 170, `the menu's frame's glyph shows as ${colours.frame}`);
  console.log("ok: the small screens draw the menu in its blue and its frame in cyan");

  await ana.bringToFront();
  await ana.keyboard.type("1");
  await ana.keyboard.press("Enter");
  const anaInItem = await TileMatches(teacher, ana, "Ana", (tile) => tile.rows.some((row) => row.includes(VERB_PROMPT)),
    "item 1's verb question");
  Check(anaInItem.item.startsWith("item 1: P-forms of verbs, last key "), `Ana's tile says "${anaInItem.item}"`);
  await ana.keyboard.type("swim");
  await TileMatches(teacher, ana, "Ana", (tile) => tile.rows.some((row) => row.includes("swim")), "the verb Ana types");
  await ben.bringToFront();
  await ben.keyboard.type("4");
  await ben.keyboard.press("Enter");
  const benInQuiz = await TileMatches(teacher, ben, "Ben", (tile) => tile.item.startsWith("item 4: P-form quiz"), "item 4");
  Check(!benInQuiz.rows.some((row) => row.includes(MENU_TITLE)), "Ben's tile still shows the menu");
  console.log(`ok: as they type, the teacher sees Ana in item 1 with "swim" typed and Ben in item 4 ("${benInQuiz.item}")`);

  await teacher.bringToFront();
  if (options.screenshot) {
    await (await teacher.$("#live")).screenshot({ path: options.screenshot });
    console.log(`ok: the live view's screenshot is in ${options.screenshot}`);
  }
  await teacher.evaluate(() => [...document.querySelectorAll("#live .tile")]
    .find((tile) => tile.querySelector(".who").textContent === "Ana").click());
  const big = await Tile(teacher, "Ana");
  Check(big.big && big.width === 80 * 12, `Ana's tile after a click: ${JSON.stringify({ big: big.big, width: big.width })}`);
  await TileMatches(teacher, ana, "Ana", (tile) => tile.big, "her screen enlarged");
  await teacher.evaluate(() => document.querySelector("#live .tile.big").click());
  Check(!(await Tile(teacher, "Ana")).big, "a second click leaves Ana's tile enlarged");
  console.log("ok: a click enlarges a student's screen, still live, and a second click shrinks it");

  await ben.close();
  await Until(teacher, () => {
    const names = [...document.querySelectorAll("#live .tile .who")].map((who) => who.textContent);
    return { done: names.length === 1 && names[0] === "Ana", value: names };
  }, null, "Ben's tile to go when his tab closes");
  console.log("ok: a student's tile goes when the tab closes");
  Check(problems.length === 0, `the teacher's page reported: ${problems.join("; ")}`);
  console.log("ok: the teacher's page loaded nothing from elsewhere and broke no rule of its policy");
}

async function Main() {
  const options = ParseArguments();
  const missing = process.env.CI === "true" ? 1 : 77;
  if (!existsSync(options.chromium)) {
    console.log(`skipped: no Chromium at ${options.chromium}`);
    return missing;
  }
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    console.log("skipped: puppeteer-core is not installed (the web_browser_driver test installs it)");
    return missing;
  }
  const scratch = mkdtempSync(join(tmpdir(), "zentrivo-live-"));
  const token = randomBytes(16).toString("hex");
  const tokenFile = join(scratch, "token");
  writeFileSync(tokenFile, token + "\n", { mode: 0o600 });
  const { child, origin, lines } = await Serve(options, scratch, tokenFile);
  const profile = join(scratch, "profile");
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid() === 0) args.push("--no-sandbox");  // the sandbox refuses root
  let browser = null;
  let status = 0;
  try {
    browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args, userDataDir: profile });
    await Watch(options, browser, origin, token);
  } catch (error) {
    console.error(`FAILED: ${error instanceof CheckFailed ? error.message : error.stack}`);
    status = 1;
  } finally {
    if (browser) await browser.close();
    const exited = new Promise((done) => child.on("exit", done));
    child.kill("SIGTERM");
    await exited;
    rmSync(scratch, { recursive: true, force: true });
  }
  if (lines.some((line) => line.includes(token))) {
    console.error("FAILED: the token is in the server's output");
    status = 1;
  }
  return status;
}

process.exitCode = await Main();
