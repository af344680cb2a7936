#!/usr/bin/env node
// The teacher's live view in a real browser: two students, Ana and Ben, in
// tabs of their own; a teacher, in a browser context of its own, signs in
// with the token and watches both screens change as they type.
//
// Usage: node live_browser_test.mjs --server PATH --run-dir DIR [--screenshot PNG] [--chromium PATH]
// Exit status 0 when every check passes, 1 when one fails, 77 when Chromium
// or puppeteer-core is missing (1 under CI=true, where both must be there).

import {
  Check, CheckFailed, MENU_TITLE, OpenTutor, ReadArguments, Rows, Showing, SignInAsTeacher, TIMEOUT, Type, WaitForRows,
  WithClass,
} from "./browser_tabs.mjs";

const VERB_PROMPT = "Please enter a verb. Return to quit.";

const Pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls probe() on the page until it reports done.
async function Until(page, probe, argument, what) {
  const deadline = Date.now() + TIMEOUT;
  let last;
  while (Date.now() < deadline) {
    last = await page.evaluate(probe, argument);
    if (last.done) return last.value;
    await Pause(50);
  }
  throw new CheckFailed(`timed out waiting for ${what}; last saw ${JSON.stringify(last.value)}`);
}

// A named student's tab, at the main menu.
async function Student(browser, url, name) {
  const page = await OpenTutor(browser, url, name);
  await Type(page, "");
  await WaitForRows(page, Showing(MENU_TITLE), `${name}'s menu`);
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
  const deadline = Date.now() + TIMEOUT;
  let tile = null, rows = [];
  while (Date.now() < deadline) {
    [tile, rows] = [await Tile(teacher, name), await Rows(student)];
    if (tile && JSON.stringify(tile.rows) === JSON.stringify(rows) && probe(tile)) return tile;
    await Pause(50);
  }
  throw new CheckFailed(`the teacher's view of ${name} never showed ${what}:\n${tile ? tile.item + "\n" +
    tile.rows.join("\n") : "no tile"}\n--- ${name}'s own screen ---\n${rows.join("\n")}`);
}

async function Watch(options, browser, url, token) {
  const origin = new URL(url).origin;
  const ana = await Student(browser, url, "Ana");
  const ben = await Student(browser, url, "Ben");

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
  await SignInAsTeacher(teacher, url, token);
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

  // A name with an accent typed as a mark of its own reaches the teacher as one letter.
  const zoe = await Student(browser, url, "Zoe\u0308");
  await TileMatches(teacher, zoe, "Zo\u00eb", (tile) => tile.item.startsWith("main menu"), "the menu");
  await zoe.close();
  console.log("ok: a student typing \"Zoe\" and a combining diaeresis shows to the teacher as \"Zo\u00eb\"");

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
  const options = ReadArguments();
  return WithClass(options, () => ["--lists", options.runDir],
    (browser, url, token) => Watch(options, browser, url, token));
}

process.exitCode = await Main();
