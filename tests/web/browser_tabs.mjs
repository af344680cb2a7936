// What the browser tests share: zentrivo-web on a loopback port of its own,
// Debian's headless Chromium through puppeteer-core, and tutor tabs read
// row by row.

import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";

export const TIMEOUT = 30_000;
export const BANNER_TITLE = "ALGORITHMIC VERB CONJUGATION PROGRAM (Version 1.0)";
export const MENU_TITLE = "M A I N    M E N U";

export class CheckFailed extends Error {}

// --server PATH, --run-dir DIR, --screenshot PNG and --chromium PATH, and
// the switches given, each to the option it names.
export function ReadArguments(switches = {}) {
  const options = { chromium: "/usr/bin/chromium" };
  for (const option of Object.values(switches)) options[option] = false;
  const valued = { "--server": "server", "--run-dir": "runDir", "--screenshot": "screenshot", "--chromium": "chromium" };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i];
    if (name in switches) options[switches[name]] = true;
    else if (name in valued && i + 1 < argv.length) options[valued[name]] = argv[++i];
    else throw new Error(`unknown argument ${name}`);
  }
  if (!options.server || !options.runDir) throw new Error("--server and --run-dir are required");
  return options;
}

export function Check(condition, message) {
  if (!condition) throw new CheckFailed(message);
}

// Starts the server with the arguments on a free loopback port; resolves
// with its address and the lines it logs.
export function StartServer(binary, args) {
  const server = spawn(binary, ["--listen", "127.0.0.1:0", ...args], { stdio: ["ignore", "ignore", "pipe"] });
  const log = [];
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new CheckFailed("the server did not start")), TIMEOUT);
    server.on("exit", (code) => reject(new CheckFailed(`the server exited at once with ${code}: ${log.join("\n")}`)));
    createInterface({ input: server.stderr }).on("line", (line) => {
      log.push(line);
      const serving = /serving the tutor at (http:\/\/\S+)/.exec(line);
      if (serving) {
        clearTimeout(timer);
        server.removeAllListeners("exit");
        resolve({ server, url: serving[1], log });
      }
    });
  });
}

// Ends the server with SIGTERM; resolves with its exit code.
export async function StopServer(server) {
  const exited = new Promise((done) => server.on("exit", (code) => done(code)));
  server.kill("SIGTERM");
  return exited;
}

export async function Rows(page) {
  return page.evaluate(() => [...document.querySelectorAll("#rows > div")].map((row) => row.textContent));
}

// Polls the page's row texts until probe(rows) holds.
export async function WaitForRows(page, probe, what) {
  const deadline = Date.now() + TIMEOUT;
  let rows = [];
  while (Date.now() < deadline) {
    rows = await Rows(page);
    if (rows.length === 25 && probe(rows)) return rows;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new CheckFailed(`timed out waiting for ${what}\n--- rows ---\n${rows.join("\n")}`);
}

export const Showing = (text) => (rows) => rows.some((row) => row.includes(text));

export async function Type(page, text) {
  if (text.length > 0) await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// The page asks for a name before the tutor starts.
export async function GiveName(page, name) {
  await page.waitForSelector("#name", { visible: true, timeout: TIMEOUT });
  await page.click("#name", { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await Type(page, name);
}

// A new tab of the browser or browser context, named, at the banner.
export async function OpenTutor(browser, url, name) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 640 });
  await page.goto(url);
  await GiveName(page, name);
  await WaitForRows(page, Showing(BANNER_TITLE), "the banner");
  await WaitForRows(page, (rows) => rows[21].includes("Press Return"), "Press Return under the banner");
  return page;
}

// Signs the tab in as the teacher, the token in the form's POST body.
export async function SignInAsTeacher(teacher, url, token) {
  await teacher.goto(new URL("/teacher/signin", url).href);
  await teacher.type("input[name=token]", token);
  await Promise.all([teacher.waitForNavigation({ timeout: TIMEOUT }), teacher.click("button[type=submit]")]);
  const text = await teacher.evaluate(() => document.body.textContent);
  Check(text.includes("Signed in."), `the sign-in answered: ${text}`);
  Check(!teacher.url().includes(token), "the token is in the address bar");
}

// Launches Chromium and runs run(browser), closing it whatever happens.
// Resolves with the exit status: 0 when run passed, 1 when it threw, 77
// when Chromium or puppeteer-core is missing (1 under CI=true, where both
// must be there).
export async function WithBrowser(chromium, run) {
  const missing = process.env.CI === "true" ? 1 : 77;
  if (!existsSync(chromium)) {
    console.log(`skipped: no Chromium at ${chromium}`);
    return missing;
  }
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    console.log("skipped: puppeteer-core is not installed (the web_browser_driver test installs it)");
    return missing;
  }
  const profile = mkdtempSync(join(tmpdir(), "zentrivo-chromium-"));
  const flags = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid() === 0) flags.push("--no-sandbox");
  let browser = null;
  let status = 0;
  try {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags, userDataDir: profile });
    await run(browser);
  } catch (error) {
    console.error(`FAILED: ${error instanceof CheckFailed ? error.message : error.stack}`);
    status = 1;
  } finally {
    if (browser) await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
  return status;
}

// A class: the server with a store and a teacher's token file in a scratch
// folder of its own, and Chromium. serverArguments(scratch) gives the rest
// of the server's arguments; run(browser, url, token) does the checks. Fails
// too when the server does not end cleanly on SIGTERM or logs the token.
export async function WithClass(options, serverArguments, run) {
  const scratch = mkdtempSync(join(tmpdir(), "zentrivo-class-"));
  try {
    const token = randomBytes(16).toString("hex");
    writeFileSync(join(scratch, "token"), `${token}\n`, { mode: 0o600 });
    const { server, url, log } = await StartServer(options.server, [
      ...serverArguments(scratch), "--store", join(scratch, "class.sqlite"), "--teacher-token-file", join(scratch, "token"),
    ]);
    let status = await WithBrowser(options.chromium, (browser) => run(browser, url, token));
    const code = await StopServer(server);
    if (code !== 0) {
      console.error(`FAILED: the server ended with ${code} on SIGTERM`);
      status = 1;
    }
    if (log.some((line) => line.includes(token))) {
      console.error("FAILED: the token is in the server's log");
      status = 1;
    }
    return status;
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
