#!/usr/bin/env node
// The tutor in a real browser: Debian's headless Chromium, driven through
// puppeteer-core, against zentrivo-web on a loopback port of its own.
//
// Usage: node browser_test.mjs --server PATH --run-dir DIR [--screenshot PNG] [--with-item-1]
// Exit status 0 when every check passes, 1 when one fails, 77 when Chromium
// or puppeteer-core is missing (1 under CI=true, where both must be there).

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

import {
  BANNER_TITLE, Check, GiveName, MENU_TITLE, OpenTutor, ReadArguments, Rows, Showing, StartServer, StopServer, TIMEOUT,
  Type, WaitForRows, WithBrowser,
} from "./browser_tabs.mjs";

const VERB_PROMPT = "Please enter a verb. Return to quit.";
// The VGA colours the page shows for PC blue, cyan and white.
const BLUE = "rgb(0, 0, 170)";
const CYAN = "rgb(0, 170, 170)";
const WHITE = "rgb(255, 255, 255)";

async function CellAt(page, column, row) {
  return page.evaluate(
    (index) => {
      const cell = document.querySelectorAll("#screen > span")[index];
      const style = getComputedStyle(cell);
      return { text: cell.textContent, colour: style.color, background: style.backgroundColor };
    },
    (row - 1) * 80 + column - 1,
  );
}

async function ExpectCell(page, column, row, text, colour, background) {
  const cell = await CellAt(page, column, row);
  Check(
    cell.text === text && cell.colour === colour && cell.background === background,
    `cell (${column}, ${row}) is ${JSON.stringify(cell)}, expected "${text}" ${colour} on ${background}`,
  );
}

// The pixels of a screenshot: an 8-bit RGB or RGBA PNG, not interlaced.
function DecodePng(png) {
  const bytes = Buffer.from(png);
  const data = [];
  let width = 0, height = 0, channels = 0;
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      [width, height, channels] = [body.readUInt32BE(0), body.readUInt32BE(4), body[9] === 6 ? 4 : 3];
      Check(body[8] === 8 && (body[9] === 2 || body[9] === 6) && body[12] === 0, "a screenshot the test cannot read");
    } else if (type === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, filter === 4 ? paeth() : 0][filter];
      pixels[y * stride + x] = (raw[y * (stride + 1) + 1 + x] + predicted) & 255;
    }
  }
  return { width, height, green: (x, y) => pixels[y * stride + x * channels + 1] };
}

// The main menu's frame, column 2 from row 2 to 24, in windows of several
// sizes, on displays of several scales, in the page's font and in one whose
// box glyphs stop short of the cell: both of its lines must run through
// every pixel row, with no gap where one row meets the next.
async function ExpectFrameLinesMeet(page) {
  const windows = [[1000, 640, 1], [800, 500, 1], [333, 250, 1], [1366, 768, 1.25], [1000, 640, 1.5], [1280, 720, 1.75]];
  for (const font of ["", "Liberation Mono"]) {
    await page.evaluate((family) => { document.getElementById("screen").style.fontFamily = family; }, font);
    for (const [width, height, scale] of windows) {
      const where = `${width}x${height} at scale ${scale}${font ? ` in ${font}` : ""}`;
      await page.setViewport({ width, height, deviceScaleFactor: scale });
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const clip = await page.evaluate(() => {
        const cells = document.querySelectorAll("#screen > span");
        const top = cells[80 + 1].getBoundingClientRect(), bottom = cells[23 * 80 + 1].getBoundingClientRect();
        return { x: top.left, y: top.top, width: top.width, height: bottom.bottom - top.top };
      });
      const shot = DecodePng(await page.screenshot({ clip }));
      // The pixels wholly in a line, cyan's green (170) against blue's (0),
      // must stay more than half lit all the way down.
      const lines = [];
      for (let x = 0; x < shot.width; ++x) if (shot.green(x, 0) >= 160) lines.push(x);
      const runs = lines.filter((x, i) => i === 0 || lines[i - 1] !== x - 1).length;
      Check(runs === 2, `${where}: the frame's left side shows ${runs} lines, not 2`);
      for (let y = 0; y < shot.height; ++y) {
        const gap = lines.find((x) => shot.green(x, y) < 128);
        Check(gap === undefined, `${where}: the frame's line at pixel ${gap} has a gap in pixel row ${y} of ${shot.height}`);
      }
    }
  }
  await page.evaluate(() => { document.getElementById("screen").style.fontFamily = ""; });
  await page.setViewport({ width: 1000, height: 640 });
}

// The cursor's bar lies along the bottom of the cell at (column, row).
async function ExpectCursorAt(page, column, row) {
  const boxes = await page.evaluate((index) => {
    const box = (element) => {
      const { left, right, bottom } = element.getBoundingClientRect();
      return { left, right, bottom };
    };
    return { cell: box(document.querySelectorAll("#screen > span")[index]), cursor: box(document.getElementById("cursor")) };
  }, (row - 1) * 80 + column - 1);
  const near = (a, b) => Math.abs(a - b) < 0.5;
  Check(near(boxes.cursor.left, boxes.cell.left) && near(boxes.cursor.right, boxes.cell.right) &&
    near(boxes.cursor.bottom, boxes.cell.bottom), `the cursor is at ${JSON.stringify(boxes)}, not at (${column}, ${row})`);
}

async function Run(options, browser, url) {
  // A name the server does not take is asked for again, with the reason.
  const refused = await browser.newPage();
  await refused.goto(url);
  await GiveName(refused, "A".repeat(41));
  await refused.waitForFunction(() => document.getElementById("refusal").textContent !== "", { timeout: TIMEOUT });
  const reason = await refused.evaluate(() => document.getElementById("refusal").textContent);
  Check(reason === "A name is at most 40 characters long.", `an over-long name is refused with "${reason}"`);
  Check(await refused.evaluate(() => document.body.dataset.state === "naming"), "the refused page left the name form");
  await refused.close();
  console.log("ok: an over-long name is refused on the page with its reason, and asked for again");

  const first = await OpenTutor(browser, url, "Ana");
  const banner = await Rows(first);
  Check(banner[0].startsWith("╔═") && banner[0].trimEnd().endsWith("═╗"), `the banner frame reads ${banner[0]}`);
  console.log("ok: the banner, read from the row texts");

  await Type(first, "");
  await WaitForRows(first, Showing(MENU_TITLE), "the main menu");
  await ExpectCell(first, 2, 1, "╔", CYAN, BLUE);
  await ExpectCell(first, 10, 2, "Z", WHITE, BLUE);
  await ExpectCell(first, 9, 4, "P", CYAN, BLUE);
  console.log("ok: the main menu, its frame cyan and its title white on blue");
  await ExpectFrameLinesMeet(first);
  console.log("ok: the frame's double lines meet at every row, at every window size and scale tried");

  await Type(first, "1");
  if (options.withItem1) {
    await WaitForRows(first, Showing(VERB_PROMPT), "item 1's verb question");
  } else {
    await WaitForRows(first, Showing(MENU_TITLE), "the menu again (item 1 is not built into this tutor)");
    console.log("skipped: item 1 is not built into this tutor, so its screens are not checked");
  }

  // A second tab meanwhile has a tutor of its own, at its own banner.
  const second = await OpenTutor(browser, url, "Ben");
  const firstRows = await Rows(first);
  Check(!firstRows.some((row) => row.includes(BANNER_TITLE)), "the first tab shows the second tab's banner");
  console.log("ok: a second tab shows its own banner while the first is in item 1");

  if (options.withItem1) {
    // Typed with an editing key on the way: "top", Home, "s".
    await first.keyboard.type("top");
    const typed = await WaitForRows(first, Showing("top"), "the typed verb");
    const row = typed.findIndex((text) => text.includes("top"));
    await ExpectCursorAt(first, typed[row].indexOf("top") + 4, row + 1);
    console.log("ok: the cursor stands after the typed verb");
    await first.keyboard.press("Home");
    await Type(first, "s");
    const rules = await WaitForRows(first, Showing("Press Return for chart."), "the RULES screen");
    Check(rules[0].includes("RULES"), `the RULES title reads ${rules[0]}`);
    Check(rules.some((row) => row.includes("Normal default: add \"s\": stops")), "P2 of stop");
    Check(rules.some((row) => row.includes("double the \"p\" and add \"ing\": stopping")), "P3 of stop");
    await ExpectCell(first, 2, 2, "╔", CYAN, BLUE);
    console.log("ok: item 1 with stop shows its RULES screen");
    if (options.screenshot) {
      await first.screenshot({ path: options.screenshot });
      console.log(`ok: screenshot in ${options.screenshot}`);
    }
    await Type(first, "");
    const chart = await WaitForRows(first, Showing("CONJUGATION CHART"), "the conjugation chart");
    Check(chart.some((row) => row.includes("will have been stopping")), "the chart's last phrase");
    Check(chart.some((row) => row.includes("are stopping")), "the chart's present progressive");
    console.log("ok: then its conjugation chart");
    await Type(first, "");
    await WaitForRows(first, Showing(MENU_TITLE), "the menu after item 1");
  } else if (options.screenshot) {
    await first.screenshot({ path: options.screenshot });
  }

  const secondRows = await Rows(second);
  Check(secondRows.some((row) => row.includes(BANNER_TITLE)), "the second tab left its banner on its own");

  // X ends the tutor; the page says so and starts a new one on request.
  await first.bringToFront();
  await Type(first, "x");
  await first.waitForFunction(() => document.body.dataset.state === "closed", { timeout: TIMEOUT, polling: 100 });
  const notice = await first.evaluate(() => document.getElementById("notice-text").textContent);
  Check(notice === "The tutor has ended.", `the page says "${notice}" when the tutor ends`);
  await first.click("#again");
  await GiveName(first, "Ana");
  await WaitForRows(first, Showing(BANNER_TITLE), "a new banner after Start again");
  console.log("ok: X ends the tutor, the page says so, and Start again gives a new tutor");

  // A wrong quiz answer blinks where it goes wrong: blinking cyan, shown
  // and hidden in turn.
  await Type(first, "");
  await WaitForRows(first, Showing(MENU_TITLE), "the menu of the new tutor");
  await Type(first, "5");
  await WaitForRows(first, Showing("Verb phrase quiz"), "the verb phrase quiz");
  await Type(first, "zz");
  await WaitForRows(first, (rows) => rows[19].includes("-- incorrect"), "the verdict on the wrong answer");
  const looks = new Set();
  const cursorLooks = new Set();
  for (let sample = 0; sample < 16; ++sample) {
    const blinking = await first.evaluate(() =>
      [...document.querySelectorAll("#screen > span.k")].map((cell) => {
        const style = getComputedStyle(cell);
        return { text: cell.textContent, classes: cell.className, colour: style.color };
      }),
    );
    Check(blinking.length > 0 && blinking.every((cell) => cell.classes.includes("f3") && cell.colour === blinking[0].colour),
      `the blinking cells are ${JSON.stringify(blinking)}`);
    looks.add(blinking[0].colour);
    cursorLooks.add(await first.evaluate(() => getComputedStyle(document.getElementById("cursor")).opacity));
    await new Promise((done) => setTimeout(done, 100));
  }
  Check(looks.has(CYAN) && looks.size === 2, `a blinking cell showed as ${[...looks].join(" and ")}`);
  Check(cursorLooks.size === 2, `the cursor's opacity was ${[...cursorLooks].join(" and ")}`);
  // An animation anywhere on the page would repaint the grid at each step.
  const animations = await first.evaluate(() => document.getAnimations().length);
  Check(animations === 0, `the page runs ${animations} animations`);
  console.log("ok: the wrong part of a quiz answer and the cursor blink, without an animation");

  // The page scales with the window and keeps the screen's shape.
  const shape = async () =>
    first.evaluate(() => {
      const box = document.getElementById("screen").getBoundingClientRect();
      return { width: box.width, height: box.height };
    });
  const wide = await shape();
  await first.setViewport({ width: 600, height: 900 });
  await first.waitForFunction(() => document.getElementById("screen").getBoundingClientRect().width <= 600, {
    timeout: 5000,
    polling: 100,
  }).catch(() => {});
  const narrow = await shape();
  Check(narrow.width <= 600.5 && narrow.width < wide.width, `the screen is ${narrow.width} wide in a 600 window`);
  Check(Math.abs(narrow.width / narrow.height - wide.width / wide.height) < 0.01, "the screen kept its aspect");
  console.log("ok: the screen scales with the window and keeps its aspect");
}

async function Main() {
  const options = ReadArguments({ "--with-item-1": "withItem1" });
  const scratch = mkdtempSync(join(tmpdir(), "zentrivo-class-"));
  const { server, url, log } = await StartServer(options.server,
    ["--lists", options.runDir, "--max-sessions", "4", "--store", join(scratch, "class.sqlite")]);
  let status = await WithBrowser(options.chromium, (browser) => Run(options, browser, url));
  const code = await StopServer(server);
  rmSync(scratch, { recursive: true, force: true });
  if (code !== 0) {
    console.error(`FAILED: the server ended with ${code} on SIGTERM`);
    status = 1;
  }
  const started = log.filter((line) => / started for /.test(line)).length;
  const ended = log.filter((line) => / ended after /.test(line)).length;
  if (started < 3 || started !== ended) {
    console.error(`FAILED: ${started} sessions logged as started, ${ended} as ended\n${log.join("\n")}`);
    status = 1;
  } else {
    console.log(`ok: the server logged ${started} session starts and as many ends, and left on SIGTERM`);
  }
  return status;
}

process.exitCode = await Main();
