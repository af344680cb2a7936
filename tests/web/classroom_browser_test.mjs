#!/usr/bin/env node
// The teacher's class page in a real browser: two students answer a P-form
// batch each, with one miss, in tabs of their own; a teacher, in a browser
// context of their own, signs in with the token and reads the class table,
// the verbs list, the charts and the CSV; the students' tabs get none of it.
//
// Usage: node classroom_browser_test.mjs --server PATH --run-dir DIR [--screenshot PNG] [--chromium PATH]
// Exit status 0 when every check passes, 1 when one fails, 77 when Chromium
// or puppeteer-core is missing (1 under CI=true).

import { copyFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import {
  Check, MENU_TITLE, OpenTutor, ReadArguments, Showing, SignInAsTeacher, TIMEOUT, Type, WaitForRows, WithClass,
} from "./browser_tabs.mjs";

const CSV_HEADER = "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown";

// The shipped strong verbs and a quiz list of "stop" alone, so that every
// asking's right answer is known.
function ListsWithStopAlone(runDir, folder) {
  copyFileSync(join(runDir, "sverbs.dat"), join(folder, "sverbs.dat"));
  const record = Buffer.alloc(16);
  record[0] = 4;
  record.write("stop", 1, "latin1");
  writeFileSync(join(folder, "averbs.dat"), record);
}

// Menu item 4 with stop: five verbs and the missed one again, every form
// right but the one at missAt (0 to 3: P2 to P5) of the verb missIn (0 to
// 4); then back to the menu.
async function AnswerAPFormBatch(page, missIn, missAt, wrong) {
  await page.bringToFront();
  await Type(page, "");
  await WaitForRows(page, Showing(MENU_TITLE), "the main menu");
  await Type(page, "4");
  for (let verb = 0; verb < 6; ++verb) {
    await WaitForRows(page, (rows) => rows[2].includes("P1, verb stem") && rows[23].trim() === "",
      `verb ${verb + 1}'s question`);
    const answers = ["stops", "stopping", "stopped", "stopped"];
    if (verb === missIn) answers[missAt] = wrong;
    for (const answer of answers) await Type(page, answer);
    await WaitForRows(page, (rows) => rows[23].includes("Press Return"), `verb ${verb + 1}'s verdicts`);
    await Type(page, "");
  }
  await WaitForRows(page, (rows) => rows[23].includes("Continue (Y/N)?"), "the end of the batch");
  await Type(page, "n");
  await WaitForRows(page, Showing(MENU_TITLE), "the menu after the batch");
}

// The cells of each row of a table on the teacher's page.
async function TableRows(page, selector) {
  return page.evaluate((rows) => [...document.querySelectorAll(rows)].map((row) =>
    [...row.cells].map((cell) => cell.textContent)), selector);
}

async function Run(options, browser, url, token) {
  const ana = await OpenTutor(browser, url, "Ana");
  const ben = await OpenTutor(browser, url, "Ben");
  // Each passes stop again later in the batch, so neither has it due now:
  // Ana's five passes take it out of the review, Ben's one to box 2.
  await AnswerAPFormBatch(ana, 0, 1, "stoping");
  await AnswerAPFormBatch(ben, 4, 2, "stoped");
  console.log("ok: Ana and Ben each answered a P-form batch of stop with one miss, in tabs of their own");

  // The teacher's cookie is theirs alone: a browser context of their own.
  const context = await browser.createBrowserContext();
  const teacher = await context.newPage();
  await teacher.setViewport({ width: 1200, height: 900 });
  await SignInAsTeacher(teacher, url, token);
  const response = await teacher.goto(new URL("/teacher", url).href);
  Check(response.status() === 200, `/teacher answered ${response.status()}`);

  const students = await TableRows(teacher, "#class tbody tr");
  Check(students.length === 2, `the class table has ${students.length} rows: ${JSON.stringify(students)}`);
  for (const [row, name] of [[students[0], "Ana"], [students[1], "Ben"]]) {
    Check(row[0] === name && row[1] === "24" && row[2] === "96% of 24" && row[3] === "-" && row[5] === "-",
      `${name}'s row reads ${JSON.stringify(row)}`);
    Check(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/.test(row[4]), `${name}'s last time active reads ${row[4]}`);
  }
  console.log("ok: the class table shows Ana and Ben with 24 askings each, 96% right in the P-form quiz, nothing due");

  const verbs = await TableRows(teacher, "#verbs tbody tr");
  const missed = Object.fromEntries(verbs.map((row) => [row[0], row]));
  Check(verbs.length === 2 && missed["stop, P3"] && missed["stop, P4"], `the verbs list reads ${JSON.stringify(verbs)}`);
  for (const [form, wrong, right] of [["stop, P3", "\"stoping\"", "stopping"], ["stop, P4", "\"stoped\"", "stopped"]]) {
    const [, students, times, answers, expected, rule] = missed[form];
    Check(students === "1" && times === "1" && answers === wrong && expected === right && rule.includes(right),
      `${form} in the verbs list reads ${JSON.stringify(missed[form])}`);
  }
  console.log("ok: the verbs list shows the two missed forms, with the wrong answer, the right one and its rule");

  const charts = await teacher.evaluate(() => [...document.querySelectorAll("#charts svg")].map((svg) => ({
    label: svg.getAttribute("aria-label"),
    bars: [...svg.querySelectorAll("rect[x='420']")].map((bar) => bar.getAttribute("width")),
    points: svg.querySelectorAll("circle").length,
    text: svg.textContent,
    width: svg.getBoundingClientRect().width,
  })));
  Check(charts.length === 2 && charts[0].bars.join() === "240" && charts[0].text.includes("4 P-form quiz") &&
    charts[0].text.includes("96% of 48"), `the bars read ${JSON.stringify(charts[0])}`);
  Check(charts[1].points === 1 && charts[1].text.includes("96% of 48") && charts[1].width > 300,
    `the line reads ${JSON.stringify(charts[1])}`);
  // The charts as the server wrote them, not as the page's parser mended
  // them, are well-formed SVG on their own, as a saved chart would be read.
  const cookies = (await teacher.cookies()).map((cookie) => `${cookie.name}=${cookie.value}`).join("; ");
  const written = await (await fetch(new URL("/teacher", url), { headers: { cookie: cookies } })).text();
  const svgs = written.match(/<svg[\s\S]*?<\/svg>/g) ?? [];
  const errors = await teacher.evaluate((texts) => texts.map((text) =>
    new DOMParser().parseFromString(text, "image/svg+xml").getElementsByTagName("parsererror").length), svgs);
  Check(svgs.length === 2 && errors.every((count) => count === 0), `the charts as written: ${svgs.join("\n")}`);
  console.log("ok: the charts draw item 4's share as a bar and today's as the one point of the line, in well-formed SVG");

  if (options.screenshot) {
    await teacher.screenshot({ path: options.screenshot, fullPage: true });
    console.log(`ok: screenshot in ${options.screenshot}`);
  }

  // The heads sort: Student again turns the order round.
  await Promise.all([teacher.waitForNavigation({ timeout: TIMEOUT }), teacher.click("#class th:first-child a")]);
  Check(teacher.url().endsWith("/teacher?sort=-student#class"), `the Student head led to ${teacher.url()}`);
  const reversed = (await TableRows(teacher, "#class tbody tr")).map((row) => row[0]);
  Check(reversed.join() === "Ben,Ana", `sorted by name the other way: ${reversed}`);
  console.log("ok: the Student head sorts the table the other way round");

  const csv = await fetch(new URL("/teacher/progress.csv", url), { headers: { cookie: cookies } });
  const lines = (await csv.text()).split("\r\n").filter((line) => line !== "");
  Check(csv.status === 200 && lines[0] === CSV_HEADER, `the CSV: ${csv.status} ${lines[0]}`);
  const rows = lines.slice(1);
  const of = (name) => rows.filter((line) => line.startsWith(`${name},`));
  Check(rows.length === 48 && of("Ana").length === 24 && of("Ben").length === 24, `the CSV's rows: ${rows.join("\n")}`);
  Check(of("Ana").filter((line) => line.includes(",P3,stopping,stoping,0,")).length === 1 &&
    of("Ben").filter((line) => line.includes(",P4,stopped,stoped,0,")).length === 1, "the CSV lacks a miss");
  console.log("ok: the CSV has Ana's 24 rows and Ben's, each with the student first");

  // A student's tab has no cookie, whatever its script asks for.
  for (const path of ["/teacher", "/teacher/progress.csv", "/teacher?sort=askings"]) {
    const answer = await ana.evaluate(async (target) => {
      const reply = await fetch(target);
      return { status: reply.status, body: await reply.text() };
    }, path);
    Check(answer.status === 403 && !answer.body.includes("Ben") && !answer.body.includes("stopp"),
      `Ana's tab got ${JSON.stringify(answer)} for ${path}`);
  }
  const studentTab = await browser.newPage();
  const refused = await studentTab.goto(new URL("/teacher", url).href);
  Check(refused.status() === 403, `a student's tab opening /teacher got ${refused.status()}`);
  console.log("ok: a student's tab that asks for /teacher or the CSV gets 403 and nothing of the class");
  await context.close();
}

async function Main() {
  const options = ReadArguments();
  return WithClass(options, (scratch) => {
    ListsWithStopAlone(options.runDir, scratch);
    return ["--lists", scratch, "--max-sessions", "4"];
  }, (browser, url, token) => Run(options, browser, url, token));
}

process.exitCode = await Main();
