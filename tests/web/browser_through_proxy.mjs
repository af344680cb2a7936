#!/usr/bin/env node
// Headless Chromium through a proxy: each named tab opens the tutor at the
// proxy's address, gives its name, and reaches the main menu; the tabs stay
// open until all have. The cluster test runs it and reads the servers' logs.
//
// Usage: node browser_through_proxy.mjs --url URL --names NAME,NAME [--chromium PATH]
// Exit status 0 when every tab reached the menu, 1 when one did not, 77 when
// Chromium or puppeteer-core is missing.

import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const TIMEOUT = 30_000;
const MENU_TITLE = "M A I N    M E N U";

function Arguments() {
  const options = { chromium: "/usr/bin/chromium" };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--url") options.url = argv[++i];
    else if (argv[i] === "--names") options.names = argv[++i].split(",");
    else if (argv[i] === "--chromium") options.chromium = argv[++i];
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!options.url || !options.names) throw new Error("--url and --names are required");
  return options;
}

async function WaitForRows(page, probe, what) {
  const deadline = Date.now() + TIMEOUT;
  let rows = [];
  while (Date.now() < deadline) {
    rows = await page.evaluate(() => [...document.querySelectorAll("#rows > div")].map((row) => row.textContent));
    if (rows.length === 25 && probe(rows)) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`timed out waiting for ${what}\n${rows.join("\n")}`);
}

async function Main() {
  const options = Arguments();
  if (!existsSync(options.chromium)) {
    console.log(`skipped: no Chromium at ${options.chromium}`);
    return 77;
  }
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    console.log("skipped: puppeteer-core is not installed (the web_browser_driver test installs it)");
    return 77;
  }
  const profile = mkdtempSync(join(tmpdir(), "zentrivo-chromium-"));
  const flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid() === 0) flags.push("--no-sandbox");
  let browser = null;
  try {
    browser = await puppeteer.launch({ executablePath: options.chromium, headless: true, args: flags, userDataDir: profile });
    for (const name of options.names) {
      const page = await browser.newPage();
      await page.goto(options.url);
      await page.waitForSelector("#name", { visible: true, timeout: TIMEOUT });
      await page.type("#name", name);
      await page.keyboard.press("Enter");
      await WaitForRows(page, (rows) => rows[21].includes("Press Return"), `${name}'s banner`);
      await page.keyboard.press("Enter");
      await WaitForRows(page, (rows) => rows.some((row) => row.includes(MENU_TITLE)), `${name}'s menu`);
      console.log(`ok: ${name} reached the menu through ${options.url}`);
    }
    return 0;
  } catch (error) {
    console.log(`FAILED: ${error.message}`);
    return 1;
  } finally {
    if (browser) await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

process.exitCode = await Main();
