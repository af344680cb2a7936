#!/usr/bin/env node
// English verb inflection libraries from npm, timed over a verb list: each
// library gives the forms of every verb (third person, past, -ing form, past
// participle) again and again for about a second, after a warm-up, and the
// best of three rounds is printed as verbs per second, one library a line:
//   <library>\t<verbs per second>\t<forms of the first verb>
//
// Usage: node bench/peer_conjugation.mjs --modules DIR --verbs FILE
// DIR holds node_modules from bench/peer_conjugation/package-lock.json (npm ci there).

import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

function Arguments() {
  const options = { seconds: 1 };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--modules") options.modules = argv[++i];
    else if (argv[i] === "--verbs") options.verbs = argv[++i];
    else if (argv[i] === "--seconds") options.seconds = Number(argv[++i]);
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!options.modules || !options.verbs) throw new Error("--modules and --verbs are required");
  return options;
}

// Each library's fastest documented way to the forms of one verb.
function Libraries(require) {
  const compromise = require("compromise");
  const model = compromise.model();
  const { conjugate } = compromise.methods().two.transform.verb;
  const { Inflectors } = require("en-inflectors");
  const helper = require("english-verbs-helper");
  const data = helper.mergeVerbsData(require("english-verbs-irregular/dist/verbs.json"),
    require("english-verbs-gerunds/dist/gerunds.json"));
  return {
    compromise: (verb) => {
      const forms = conjugate(verb, model);
      return [forms.PresentTense, forms.PastTense, forms.Gerund, forms.Participle];
    },
    "en-inflectors": (verb) => {
      const inflector = new Inflectors(verb);
      return [inflector.toPresentS(), inflector.toPast(), inflector.toGerund(), inflector.toPastParticiple()];
    },
    "english-verbs-helper": (verb) => [
      helper.getConjugation(data, verb, "PRESENT", 2), helper.getConjugation(data, verb, "SIMPLE_PAST", 2),
      helper.getIngPart(data, verb), helper.getConjugation(data, verb, "PERFECT_PRESENT", 2),
    ],
  };
}

let sink = 0;  // keeps the forms alive, so no call is optimised away

function VerbsPerSecond(forms, verbs, seconds) {
  let best = 0;
  for (let round = 0; round < 4; ++round) {
    const start = process.hrtime.bigint();
    let done = 0;
    let elapsed = 0;
    do {
      for (const verb of verbs) sink += forms(verb).length;
      done += verbs.length;
      elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    } while (elapsed < seconds);
    if (round > 0) best = Math.max(best, done / elapsed);  // round 0 warms up
  }
  return best;
}

const options = Arguments();
const require = createRequire(join(options.modules, "package.json"));
const verbs = readFileSync(options.verbs, "latin1").split("\n").map((line) => line.trim()).filter((line) => line);
if (verbs.length === 0) throw new Error(`${options.verbs} holds no verbs`);
for (const [name, forms] of Object.entries(Libraries(require))) {
  const rate = VerbsPerSecond(forms, verbs, options.seconds);
  console.log(`${name}\t${Math.round(rate)}\t${verbs[0]}: ${forms(verbs[0]).join(" ")}`);
}
if (sink < 0) console.log(sink);
