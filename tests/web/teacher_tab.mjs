#!/usr/bin/env node
// A teacher's tab in headless Chromium, driven one request at a time by a
// test that runs the students itself. The token is the first line on
// stdin, so that it is on no command line; every later line is a request
// in JSON and gets one line of JSON back:
//   {"signin": URL}   a browser context of its own signs in at URL and opens /teacher
//   {"tile": NAME, "server": LABEL, "rows": [...]}
//                     waits until NAME's live tile is labelled with LABEL and shows rows
//   {"table": true}   opens /teacher again; answers with the class table's cells
// Replies {"ok": true, ...} or {"ok": false, "error": ...}; EOF ends it.
//
// Usage: node teacher_tab.mjs [--chromium PATH]
// Exit status 0 at EOF, 1 when Chromium failed, 77 when Chromium or
// puppeteer-core is missing (1 under CI=true, where both must be there).

import { createInterface } from "node:readline";

import { Check, CheckFailed, SignInAsTeacher, TIMEOUT, WithBrowser } from "./browser_tabs.mjs";

function Chromium() {
  const argv = process.argv.slice(2);
  if (argv.length === 0) return "/usr/bin/chromium";
  if (argv.length === 2 && argv[0] === "--chromium") return argv[1];
  throw new Error(`unknown arguments ${argv.join(" ")}`);
}

// The tile of a student as the live view shows it: its label and its screen's text.
function Tile(page, student) {
  return page.evaluate((name) => {
    const tile = [...document.querySelectorAll("#live .tile")].find((t) => t.querySelector(".who").textContent === name);
    if (!tile) return null;
    return { label: tile.querySelectorAll("p")[1].textContent, rows: tile.querySelector(".text").textContent.split("\n") };
  }, student);
}

async function WaitForTile(page, { tile: name, server, rows }) {
  const deadline = Date.now() + TIMEOUT;
  let last = null;
  while (Date.now() < deadline) {
    last = await Tile(page, name);
    if (last && last.label.includes(` on ${server},`) && JSON.stringify(last.rows) === JSON.stringify(rows)) {
      return { label: last.label };
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  const differ = last ? rows.map((row, at) => [at + 1, row, last.rows[at]]).filter(([, want, got]) => want !== got) : [];
  throw new CheckFailed(`the live view never showed ${name} on ${server} as the student sees it: ` +
    (last ? `${last.label}; rows that differ (row, the student's, the tile's): ${JSON.stringify(differ)}` : "no tile"));
}

async function OpenTeacherPage(page, origin, token) {
  const response = await page.goto(new URL("/teacher", origin).href);
  Check(response.status() === 200, `/teacher answered ${response.status()}`);
  Check(!page.url().includes(token), "the token is in the address bar");
}

async function Serve(browser, lines) {
  const token = (await lines.next()).value ?? "";
  let page = null, origin = null;
  for await (const line of lines) {
    const request = JSON.parse(line);
    let reply;
    try {
      if (request.signin) {
        if (page) await page.browserContext().close();
        page = await (await browser.createBrowserContext()).newPage();
        origin = request.signin;
        await SignInAsTeacher(page, origin, token);
        await OpenTeacherPage(page, origin, token);
        reply = { ok: true };
      } else if (request.tile) {
        reply = { ok: true, ...(await WaitForTile(page, request)) };
      } else if (request.table) {
        await OpenTeacherPage(page, origin, token);
        const rows = await page.evaluate(() => [...document.querySelectorAll("#class tbody tr")].map((row) =>
          [...row.cells].map((cell) => cell.textContent)));
        reply = { ok: true, rows };
      } else {
        reply = { ok: false, error: `unknown request ${line}` };
      }
    } catch (error) {
      reply = { ok: false, error: error instanceof CheckFailed ? error.message : String(error) };
    }
    console.log(JSON.stringify(reply));
  }
}

async function Main() {
  const lines = createInterface({ input: process.stdin })[Symbol.asyncIterator]();
  const status = await WithBrowser(Chromium(), async (browser) => {
    console.log(JSON.stringify({ ready: true }));
    await Serve(browser, lines);
  });
  return status;
}

process.exitCode = await Main();
