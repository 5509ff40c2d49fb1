// The drive report in a real headless browser: korin-sim writes reports of bundled drives
// (and of a day's drive stretched, and of one that reverses) with their traces, Chromium
// opens them from disk, and what the rendered page shows is checked against the trace:
// the cab, handles and time exactly, speed and location within the bound the page states.
//
//   node --test tests/sim/output/report_test.mjs   with KORIN_SIM (the korin-sim program), and
//   optionally KORIN_CHROMIUM (the browser; else chromium on PATH), KORIN_REPORT_OUT (a
//   folder for the reports) and KORIN_REPORT_SCREENSHOT (where the README's picture goes).
import { test, before, after, afterEach } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchChromium } from "../../support/chromium.mjs";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../..");
const korinSim = process.env.KORIN_SIM;
const out = process.env.KORIN_REPORT_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "korin-report-"));
// korin-sim makes no folder for its outputs.
fs.mkdirSync(out, { recursive: true });

// Each drive's report and trace, written once; korin-sim exits 0 when every expectation is
// met. keep(frame) chooses the frames of the trace kept (all by default), so that a long
// drive's trace is read without holding it: lines are counted in the bytes, and only the
// kept ones decoded.
async function drive(name, { scenario, keep = () => true } = {}) {
  scenario ??= name === "default" ? [] : [path.join(repo, "scenarios", name + ".toml")];
  const report = path.join(out, name + ".html");
  const trace = path.join(out, name + ".csv");
  await run(korinSim, ["run", ...scenario, "--quiet", "--report", report, "--trace", trace]);
  let columns = null, blank = null;
  const frames = new Map();
  let count = 0;
  let rest = Buffer.alloc(0);
  const take = (line) => {
    if (!columns) {
      columns = line.toString("utf8").split(",");
      blank = Object.fromEntries(columns.map((c) => [c, 0]));
      return;
    }
    const frame = count++;
    if (!keep(frame)) return;
    const cells = line.toString("latin1").split(",");
    // Every row copied from one of the trace's shape: far quicker than one grown key by key.
    const row = { ...blank };
    for (let k = 0; k < columns.length; k++) row[columns[k]] = Number(cells[k]);
    frames.set(frame, row);
  };
  for await (const chunk of fs.createReadStream(trace, { highWaterMark: 1 << 20 })) {
    const bytes = rest.length ? Buffer.concat([rest, chunk]) : chunk;
    let from = 0;
    for (let end; (end = bytes.indexOf(10, from)) >= 0; from = end + 1)
      take(bytes.subarray(from, end > from && bytes[end - 1] === 13 ? end - 1 : end));
    rest = bytes.subarray(from);
  }
  if (rest.length) take(rest);
  const all = count === frames.size ? [...frames.values()] : null;
  return { report, trace, url: pathToFileURL(report).href, columns, frames: all, kept: frames, count };
}

// A program run to its end, its output held; a failure tells its standard error.
function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${path.basename(program)} ${args.join(" ")}: ${error.message}\n${stderr}`));
      else resolve(stdout);
    });
  });
}

// A scenario written for the test: the built-in drive's train on a route of its own.
function scenarioFile(name, text) {
  const file = path.join(out, name + ".toml");
  fs.writeFileSync(file, text.replace("{{unit}}", path.join(repo, "sim", "unit_specification.cfg")));
  return [file];
}

let browser;
const drives = {};

before(async () => {
  assert.ok(korinSim, "KORIN_SIM names the korin-sim program");
  // Chromium starts and the drives run side by side, the day's first (the longest); the
  // drives are listed in this order whatever order they end in.
  const launching = launchChromium();
  const running = {};
  const bundled = fs.readdirSync(path.join(repo, "scenarios")).filter((f) => f.endsWith(".toml")).sort()
    .map((f) => f.replace(/[.]toml$/, ""));
  // The built-in drive stretched to 20.5 hours at 100 ms frames: of its trace, the first
  // five minutes and the minute at 19.5 hours.
  const day = fs.readFileSync(path.join(repo, "scenarios", "default.toml"), "utf8")
    .replace(/^duration_s = .*$/m, "frame_ms = 100\nduration_s = 73800");
  running.long = drive("long", {
    scenario: scenarioFile("long", day),
    keep: (frame) => frame < 3000 || (frame >= 702000 && frame < 702600),
  }).then((d) => { fs.rmSync(d.trace); return d; });
  for (const name of bundled) running[name] = drive(name);
  // Out 400 m and back halfway, beside a beacon at 2000 m the train never reaches.
  running.reverses = drive("reverses", {
    scenario: scenarioFile("reverses", `name = "there and back"
duration_s = 90
[train]
unit_specification_file = "{{unit}}"
[[section]]
from_m = -1000
aspect = 4
[[beacon]]
at_m = 2000
type = 3
distance_m = 600
[[action]]
at_s = 6
reverser = 1
power = 4
[[action]]
at_m = 250
power = 0
brake = 8
[[action]]
speed_at_most_kmh = 0
brake = 0
reverser = -1
power = 3
[[action]]
after_s = 25
power = 0
brake = 8
`),
  });
  // Stopped by the driver some 400 m short of a red signal at 1400 m; no expectations.
  running.short_of_red = drive("short_of_red", {
    scenario: scenarioFile("short_of_red", `name = "short of the red signal"
duration_s = 120
[train]
unit_specification_file = "{{unit}}"
[[section]]
from_m = 0
aspect = 4
[[section]]
from_m = 1400
aspect = 0
[[section]]
from_m = 3000
aspect = 0
[[action]]
at_s = 2
reverser = 1
power = 4
[[action]]
at_m = 800
power = 0
brake = 8
`),
  });
  try {
    const names = [...bundled, "long", "reverses", "short_of_red"];
    (await Promise.all(names.map((name) => running[name]))).forEach((d, k) => { drives[names[k]] = d; });
  } finally {
    browser = await launching;
  }
});

after(async () => { if (browser) await browser.close(); });

// One browser context and page per language, the page going from report to report: a
// fresh context for each would cost more than a test's own checks. After each test the page
// is left blank at its first size and what the pages keep (the reader's choice of language)
// is cleared, so that no test sees another's.
const viewport = { width: 1280, height: 1000 };
const sessions = new Map();
afterEach(async () => {
  for (const { page } of sessions.values()) {
    if (page.url().startsWith("file:")) await page.evaluate(() => localStorage.clear());
    await page.goto("about:blank");
    await page.setViewportSize(viewport);
  }
});

// Asked of the page itself: the tests that go through every report read it by its own DOM,
// not by Playwright's selectors, whose engine injected into each page loaded costs more than
// the load.
const textOf = (page, selector) => page.evaluate((s) => document.querySelector(s).textContent, selector);
const whenReady = () => new Promise((resolve, reject) => {
  const until = Date.now() + 10000;
  (function wait() {
    if (document.body.dataset.ready === "true") resolve();
    else if (Date.now() > until) reject(new Error("the report is not ready after 10 s"));
    else setTimeout(wait, 10);
  })();
});

// Opens a report at a fragment, in a browser of the given language, and records every
// request and script error on the way.
async function open(d, fragment = "", locale = "en-US") {
  let s = sessions.get(locale);
  if (!s) {
    const context = await browser.newContext({ viewport, locale });
    s = { page: await context.newPage(), requests: [], errors: [] };
    s.page.on("request", (r) => s.requests.push(r.url()));
    s.page.on("pageerror", (e) => s.errors.push(String(e)));
    s.page.on("console", (m) => { if (m.type() === "error") s.errors.push(m.text()); });
    sessions.set(locale, s);
  }
  // Another file: a page loaded afresh, not a move within the one shown.
  assert.notEqual(s.page.url().split("#")[0], d.url, "a report opened twice in a row");
  s.requests = [];
  s.errors = [];
  const { page, requests, errors } = s;
  await page.goto(d.url + fragment);
  await page.evaluate(whenReady);
  return { page, requests, errors };
}

// Moves the cursor through the address, as a link would, and waits for the frame (as an
// English page tells it, unless told).
async function moveTo(page, fragment, frame, frames, shown = `${frame + 1} of ${frames}`) {
  await page.evaluate((f) => { window.location.hash = f; }, fragment);
  await page.waitForFunction(([want]) => document.getElementById("at-frame").textContent === want,
    [shown], { timeout: 5000 });
}

const soundText = { "-10000": "silent", "-1": "playing", "1": "once", "2": "no change" };

// What the cab shows, entry by entry, against the trace's frame.
async function assertCabShows(page, d, frame) {
  const shown = await page.$$eval("#cab .entry", (entries) => entries.map((e) => ({
    kind: e.classList.contains("panel") ? "panel" : "sound",
    index: Number(e.dataset.panel ?? e.dataset.sound),
    name: e.querySelector(".name").textContent,
    lamp: e.querySelector(".lamp") ? e.querySelector(".lamp").classList.contains("lit") : null,
    text: e.querySelector(".value, .sound-state")?.textContent ?? null,
  })));
  const cab = d.columns.filter((c) => c.startsWith("panel.") || c.startsWith("sound."));
  assert.equal(shown.length, cab.length, "one cab entry per panel and sound column of the trace");
  for (const column of cab) {
    const [kind, index, ...name] = column.split(".");
    const entry = shown.find((e) => e.kind === kind && e.index === Number(index));
    assert.ok(entry, `the cab shows ${column}`);
    assert.equal(entry.name, name.join("."));
    const value = d.kept.get(frame)[column];
    const where = `${column} at ${d.kept.get(frame).time_ms} ms`;
    if (kind === "sound") assert.equal(entry.text, soundText[value], where);
    else if (entry.lamp !== null) assert.equal(entry.lamp, value !== 0, where);
    else assert.equal(entry.text, String(value), where);
  }
}

const seconds = (f) => (f.time_ms / 1000).toFixed(3);

// The bound of speed and location the page states; a readout of two decimals adds half
// a hundredth.
const bounds = { location_m: 0.1, speed_kmh: 0.1 };
function assertWithin(text, value, unit, bound) {
  const match = new RegExp(`^(-?[0-9.]+) ${unit} \\(± ${bound} ${unit}\\)$`).exec(text);
  assert.ok(match, `"${text}" tells the value and its bound`);
  assert.ok(Math.abs(Number(match[1]) - value) <= bound + 0.005, `${text} for ${value} ${unit}`);
}

test("every report loads with no script error and no request beyond its own file", async () => {
  for (const [name, d] of Object.entries(drives)) {
    const { page, requests, errors } = await open(d);
    assert.deepEqual(errors, [], `${name}: script errors`);
    assert.deepEqual(requests, [d.url], `${name}: the page asked for more than itself`);
    assert.match(await textOf(page, "footer pre"), /^The MIT License[^]*Leon Sorokin/, `${name}: the chart's licence`);
    const size = fs.statSync(d.report).size;
    assert.ok(size < 1024 * 1024, `${name}: ${size} bytes`);
  }
});

test("at every frame the page tells the trace's time, handles and cab exactly, speed and location within its bound", async () => {
  for (const [name, d] of Object.entries(drives)) {
    const { page, errors } = await open(d);
    const stated = await page.evaluate(() => window.korinReport.bounds);
    assert.deepEqual(stated, bounds, `${name}: the bounds the page states`);
    assert.match(await textOf(page, "#bounds"), /stored exactly at every frame; speed and location within 0\.1 km\/h and 0\.1 m/);
    assert.equal(await page.evaluate(() => window.korinReport.frames), d.count, name);
    const frames = [...d.kept.keys()];
    // Each column's bound: none for those the page stores exactly.
    const within = d.columns.map((column) => (column in bounds ? bounds[column] : undefined));
    // In slices, so that a long drive's frames never cross at once.
    for (let from = 0; from < frames.length; from += 20000) {
      const slice = frames.slice(from, from + 20000);
      // Values only, in the trace's column order, as one text (far quicker to hand over).
      const shown = JSON.parse(await page.evaluate(([list, columns]) => JSON.stringify(list.map((i) => {
        const row = window.korinReport.frameAt(i);
        return columns.map((c) => row[c]);
      })), [slice, d.columns]));
      for (let k = 0; k < slice.length; k++) {
        const frame = slice[k], want = d.kept.get(frame), got = shown[k];
        for (let c = 0; c < within.length; c++) {
          const column = d.columns[c];
          const ok = within[c] === undefined ? got[c] === want[column] : Math.abs(got[c] - want[column]) <= within[c] + 1e-9;
          if (!ok) assert.fail(`${name}: ${column} in frame ${frame} (${want.time_ms} ms): ${got[c]}, not ${want[column]}`);
        }
      }
    }
    // The points the page keeps are frames of the drive, the first and the last among them.
    const kept = await page.evaluate(() => window.korinReport.keptFrames());
    assert.equal(kept[0], 0, name);
    assert.equal(kept[kept.length - 1], d.count - 1, name);
    assert.deepEqual(errors, [], name);
  }
});

test("#t= of a moment where ATS-P brakes shows the braking lamp lit and the brake command", async () => {
  const d = drives.default;
  // ATS-P braking after the self-test: its braking lamp without its failure lamp.
  const frame = d.frames.findIndex((f) => f["panel.5.ats_p_work_brake"] === 1 && f["panel.7.ats_p_failure"] === 0);
  assert.ok(frame > 0, "the default drive has ATS-P brake");
  const f = d.frames[frame + 10];
  const { page, errors } = await open(d, "#t=" + seconds(f));
  assert.equal(await page.textContent("#at-frame"), `${frame + 11} of ${d.frames.length}`);
  assert.equal(await page.getAttribute("#cab [data-panel='5'] .lamp", "class"), "lamp lit");
  const commands = await page.textContent("#at-commands");
  assert.match(commands, new RegExp(`^brake (B\\d+|EB) \\(${f.brake}\\),`));
  assert.match(commands, /brake by the protection/);
  assert.match(await page.textContent("#at-driver"), /^brake B0 \(0\)/);
  assert.equal(await page.textContent("#at-time"), `${seconds(f)} s (host clock ${f.time_ms} ms)`);
  assertWithin(await page.textContent("#at-location"), f.location_m, "m", bounds.location_m);
  assertWithin(await page.textContent("#at-speed"), f.speed_kmh, "km/h", bounds.speed_kmh);
  if (process.env.KORIN_REPORT_SCREENSHOT) {
    // The README's picture: the chart, the moment and the cab at this braking.
    await page.setViewportSize({ width: 1100, height: 1040 });
    await page.waitForFunction(() => document.querySelector("#chart canvas").clientWidth < 1100);
    await page.screenshot({ path: process.env.KORIN_REPORT_SCREENSHOT });
  }
  assert.deepEqual(errors, []);
});

test("the cab shows what the trace's cab entries show, at the self-test and through the drive", async () => {
  for (const name of ["default", "eb_alarm"]) {
    const d = drives[name];
    const { page, errors } = await open(d);
    const selfTest = d.frames.findIndex((f) => f["panel.7.ats_p_failure"] === 1);
    // The self-test, then moments where the cab changes most: each drive's busiest frames.
    const busiest = d.frames.map((f, i) => [i, i === 0 ? 0 : d.columns.filter((c) => f[c] !== d.frames[i - 1][c]).length])
      .sort((a, b) => b[1] - a[1] || a[0] - b[0]).slice(0, 6).map(([i]) => i);
    for (const frame of [selfTest, selfTest + 40, ...busiest, d.frames.length - 1]) {
      await moveTo(page, "#t=" + seconds(d.frames[frame]), frame, d.frames.length);
      await assertCabShows(page, d, frame);
    }
    assert.deepEqual(errors, [], name);
  }
});

test("#m=, the arrow keys and the timeline move the cursor", async () => {
  const d = drives.ats_s_confirmed;
  const { page, errors } = await open(d, "#m=500");
  // The first frame that reaches 500 m, as far as the bound tells.
  const reached = Number((await page.textContent("#at-frame")).split(" ")[0]) - 1;
  assert.ok(d.frames[reached].location_m >= 500 - bounds.location_m, `frame ${reached} reaches 500 m`);
  assert.ok(d.frames[reached - 1].location_m < 500 + bounds.location_m, `frame ${reached - 1} does not`);
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowLeft");
  assert.equal(await page.textContent("#at-frame"), `${reached + 2} of ${d.frames.length}`);
  await assertCabShows(page, d, reached + 1);

  // A protection event in the timeline: the cursor goes to its frame.
  const item = page.locator("#happenings li", { has: page.locator(".by") }).first();
  const when = await item.locator(".when").textContent();
  await item.click();
  const t = Number(when.split(" ")[0]);
  const frame = d.frames.findIndex((f) => f.time_ms >= Math.round(t * 1000));
  assert.equal(await page.textContent("#at-frame"), `${frame + 1} of ${d.frames.length}`);
  assert.equal(new URL(page.url()).hash, "#t=" + t.toFixed(3));
  assert.deepEqual(errors, []);
});

test("hovering a beacon on the chart tells its decoded fields", async () => {
  const { page, errors } = await open(drives.default);
  // The pointer swept along the top of the chart, pixel by pixel.
  const seen = await page.evaluate(() => {
    const over = document.querySelector("#chart .u-over");
    const box = over.getBoundingClientRect();
    const tooltip = document.getElementById("tooltip");
    const texts = new Set();
    for (let x = box.left; x < box.right; x++) {
      over.dispatchEvent(new MouseEvent("mousemove", { clientX: x, clientY: box.top + 20, bubbles: true }));
      if (!tooltip.hidden) texts.add(tooltip.textContent);
    }
    return [...texts];
  });
  const texts = seen.join("\n");
  assert.match(texts, /beacon at 1000\.\d m, passed at [0-9.]+ s: ATS-P speed pattern 1: 45 km\/h at 200 m \(type 8,/);
  assert.match(texts, /beacon at 2200\.\d m, passed at [0-9.]+ s: ATS-P signal stop pattern: 10 km\/h at 586 m/);
  assert.deepEqual(errors, []);
});

test("the wheel zooms, Shift+drag pans and a double-click shows the whole drive again", async () => {
  const d = drives.default;
  const { page, errors } = await open(d);
  const box = await page.locator("#chart .u-over").boundingBox();
  const y = box.y + box.height / 2;
  // Where a click at the chart's left edge puts the cursor.
  const leftEdge = async () => {
    await page.mouse.click(box.x + 1, y);
    return parseFloat(await page.textContent("#at-location"));
  };
  assert.ok(await leftEdge() < 100, "the whole drive from its start");
  await page.mouse.move(box.x + box.width * 0.9, y);
  for (let k = 0; k < 4; k++) await page.mouse.wheel(0, -100);
  const zoomed = await leftEdge();
  assert.ok(zoomed > 1000, `zoomed in towards the end: the left edge at ${zoomed} m`);
  await page.keyboard.down("Shift");
  await page.mouse.move(box.x + box.width * 0.2, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, y, { steps: 4 });
  await page.mouse.up();
  await page.keyboard.up("Shift");
  const panned = await leftEdge();
  assert.ok(panned < zoomed - 100, `panned back: the left edge from ${zoomed} m to ${panned} m`);
  await page.mouse.dblclick(box.x + box.width / 2, y);
  assert.ok(await leftEdge() < 100, "the whole drive again");
  assert.deepEqual(errors, []);
});

test("a frame in the 20th hour of a long drive shows the trace's cab, handles and time", async () => {
  const d = drives.long;
  assert.ok(fs.statSync(d.report).size < 1024 * 1024, "a day's page is as small as an hour's");
  const { page, errors } = await open(d);
  for (const frame of [702000, 702599]) {
    const f = d.kept.get(frame);
    await moveTo(page, "#t=" + seconds(f), frame, d.count);
    await assertCabShows(page, d, frame);
    assert.equal(await page.textContent("#at-time"), `${seconds(f)} s (host clock ${f.time_ms} ms)`);
    assert.match(await page.textContent("#at-commands"), new RegExp(`^brake (B\\d+|EB) \\(${f.brake}\\), power P${f.power},`));
    assertWithin(await page.textContent("#at-location"), f.location_m, "m", bounds.location_m);
  }
  assert.deepEqual(errors, []);
});

test("the chart reaches the red signal the train stood before, and a drive without expectations shows no such section", async () => {
  const d = drives.short_of_red;
  const last = d.frames[d.frames.length - 1];
  assert.ok(last.location_m < 1300 && last.speed_kmh === 0, `the train stands at ${last.location_m} m`);
  const { page, errors } = await open(d);
  const x = await page.evaluate(() => window.korinReport.chart.scales.x);
  assert.ok(x.min <= 0 && x.max >= 1400 && x.max < 3000, `the chart spans ${x.min} to ${x.max} m`);
  assert.equal(await page.isVisible("#expectations-heading"), false);
  assert.deepEqual(errors, []);
});

test("a drive that reverses draws both ways when zoomed, and a beacon not reached is drawn as not passed", async () => {
  const d = drives.reverses;
  const turn = d.frames.findIndex((f) => f.speed_kmh < 0);
  assert.ok(turn > 0 && d.frames[d.frames.length - 1].location_m < 300, "the train goes out and comes back");
  const there = d.frames.find((f) => f.location_m >= 330);
  const back = d.frames.slice(turn).find((f) => f.location_m <= 330);
  const { page, errors } = await open(d);
  const box = await page.locator("#chart .u-over").boundingBox();
  const at = await page.evaluate(() => window.korinReport.chart.valToPos(330, "x"));
  await page.mouse.move(box.x + at, box.y + box.height / 2);
  for (let k = 0; k < 6; k++) await page.mouse.wheel(0, -100);
  // The column of the chart at 330 m: the train's line crosses it going out and coming back.
  const crossings = await page.evaluate(([speeds]) => {
    const chart = window.korinReport.chart;
    const canvas = document.querySelector("#chart canvas");
    const x = Math.round(chart.valToPos(330, "x", true));
    const column = canvas.getContext("2d").getImageData(x - 1, 0, 3, canvas.height).data;
    const blue = (y) => [0, 1, 2].some((dx) => {
      const k = (y * 3 + dx) * 4;
      return Math.abs(column[k] - 31) < 40 && Math.abs(column[k + 1] - 95) < 40 && Math.abs(column[k + 2] - 168) < 40;
    });
    return speeds.map((kmh) => {
      const y = Math.round(chart.valToPos(kmh, "y", true));
      return [-3, -2, -1, 0, 1, 2, 3].some((dy) => blue(y + dy));
    });
  }, [[there.speed_kmh, back.speed_kmh]]);
  assert.deepEqual(crossings, [true, true], `the line at ${there.speed_kmh} and at ${back.speed_kmh} km/h over 330 m`);

  await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
  const text = await page.evaluate(() => {
    const over = document.querySelector("#chart .u-over");
    const r = over.getBoundingClientRect();
    const x = r.left + window.korinReport.chart.valToPos(2000, "x");
    over.dispatchEvent(new MouseEvent("mousemove", { clientX: x, clientY: r.top + 20, bubbles: true }));
    return document.getElementById("tooltip").textContent;
  });
  assert.match(text, /^beacon at 2000\.0 m, not passed: ATS-P signal stop pattern/);
  assert.match(await page.textContent("#legend"), /beacon not passed/);
  assert.deepEqual(errors, []);
});

// The cab's entries as docs/ja/cab.md gives them (generated from the vocabulary and kept
// equal to it by a test): meaning and the device that writes it, by panel and sound index.
function japaneseCab() {
  const cab = { panel: new Map(), sound: new Map() };
  let table = -1;
  for (const line of fs.readFileSync(path.join(repo, "docs", "ja", "cab.md"), "utf8").split("\n")) {
    if (line.startsWith("## ")) table++;
    const row = /^\| (\d+) \| "([^"]+)" \| [^|]* \| ([^|]*) \| [^|]* \| ([^|]*) \|$/.exec(line);
    if (row && table < 2) cab[table === 0 ? "panel" : "sound"].set(Number(row[1]), { meaning: row[3], group: row[4] });
  }
  return cab;
}

const japanese = /[\u3040-\u30ff\u4e00-\u9fff]/;

test("in a Japanese browser the page speaks Japanese: its labels, the cab by its meanings, the timeline", async () => {
  const d = drives.default;
  const { page, errors } = await open(d, "", "ja-JP");
  assert.equal(await page.getAttribute("html", "lang"), "ja");
  assert.equal(await page.inputValue("#language"), "ja");
  assert.deepEqual(await page.$$eval("h2", (hs) => hs.map((h) => h.textContent)), ["カーソル位置", "運転台", "時系列", "期待条件"]);
  assert.equal(await page.textContent("#at-frame"), `1 / ${d.count} フレーム`);
  assert.match(await page.textContent("#at-time"), /^0\.\d{3} s（ホストの時計で \d+ ms）$/);
  assert.match(await page.textContent("#verdict"), /^期待条件 (\d+) 件中 \1 件を満たしました$/);

  // Every entry of the cab by its Japanese meaning, under its device's Japanese name.
  const cab = japaneseCab();
  const shown = await page.$$eval("#cab .entry", (entries) => entries.map((e) => ({
    kind: e.classList.contains("panel") ? "panel" : "sound",
    index: Number(e.dataset.panel ?? e.dataset.sound),
    meaning: e.querySelector(".meaning").textContent,
    group: e.closest(".group").querySelector("h3").textContent,
  })));
  assert.equal(shown.length, cab.panel.size + cab.sound.size, "docs/ja/cab.md lists every entry the page shows");
  for (const e of shown) assert.deepEqual({ meaning: e.meaning, group: e.group }, cab[e.kind].get(e.index), `${e.kind} ${e.index}`);

  // The timeline and the verdicts: every line in Japanese, none left out.
  const timeline = await page.$$eval("#happenings li", (items) => items.map((li) => li.textContent));
  assert.ok(timeline.length > 5, "the default drive has a timeline");
  for (const line of timeline) assert.match(line, japanese, line);
  for (const line of await page.$$eval("#expectations li", (items) => items.map((li) => li.textContent)))
    assert.match(line, /^合格 \d+ 行目: /, line);
  for (const line of await page.$$eval("#legend span", (items) => items.map((s) => s.textContent)))
    assert.match(line, japanese, line);

  // A moment of ATS-P braking: the commands overridden, told in Japanese.
  const frame = d.frames.findIndex((f) => f["panel.5.ats_p_work_brake"] === 1 && f["panel.7.ats_p_failure"] === 0);
  await moveTo(page, "#t=" + seconds(d.frames[frame + 10]), frame + 10, d.frames.length,
    `${frame + 11} / ${d.count} フレーム`);
  assert.match(await page.textContent("#at-commands"), /^ブレーキ (B\d+|EB)（\d+）、力行 P\d+、逆転器 [FNR]（-?\d+） · 保安装置による(常用|非常)ブレーキ$/);

  // No English label of the page is left.
  const text = await page.innerText("body");
  for (const english of ["Timeline", "Expectations", "At the cursor", "whole drive", "train speed", "stored exactly",
    "Made by", "FAILED", "expectations met", "beacon,"])
    assert.ok(!text.includes(english), `"${english}" in the Japanese page`);
  assert.deepEqual(errors, []);
});

test("every bundled drive tells its name, description, driver's notes and expectations in Japanese", async () => {
  const bundled = fs.readdirSync(path.join(repo, "scenarios")).filter((f) => f.endsWith(".toml")).map((f) => f.replace(/[.]toml$/, ""));
  for (const name of bundled) {
    const { page, errors } = await open(drives[name], "", "ja-JP");
    const texts = await page.evaluate(() => [document.getElementById("title"), document.getElementById("description"),
      ...document.querySelectorAll("#happenings li .what, #expectations li .what")].map((e) => e.textContent));
    for (const text of texts) {
      assert.match(text, japanese, `${name}: ${text}`);
      // An author's note in the driver's line: in Japanese too.
      const note = /（([^）]*)）$/.exec(text);
      if (text.startsWith("運転士:") && note) assert.match(note[1], japanese, `${name}: ${text}`);
      // An expectation's label stands before the expectation in brackets.
      const label = /^\d+ 行目: (.*?) \[/.exec(text);
      if (label) assert.match(label[1], japanese, `${name}: ${text}`);
    }
    assert.deepEqual(errors, [], name);
  }
});

test("the switch on the page changes the language at once and keeps the choice for the next page", async () => {
  const d = drives.default;
  const { page, errors } = await open(d, "#t=30.000", "ja-JP");
  const frame = (await page.textContent("#at-frame")).split(" ")[0];
  const beaconText = () => page.evaluate(() => {
    const over = document.querySelector("#chart .u-over");
    const r = over.getBoundingClientRect();
    const x = r.left + window.korinReport.chart.valToPos(1000, "x");
    over.dispatchEvent(new MouseEvent("mousemove", { clientX: x, clientY: r.top + 20, bubbles: true }));
    return document.getElementById("tooltip").textContent;
  });
  await page.mouse.dblclick(0, 0);
  assert.match(await beaconText(), /^1000\.\d m の地上子、[0-9.]+ s に通過: .*（種類 8、/);
  await page.selectOption("#language", "en");
  assert.equal(await page.getAttribute("html", "lang"), "en");
  assert.equal(await page.textContent("#timeline h2"), "Timeline");
  // The same moment, now in English.
  assert.equal(await page.textContent("#at-frame"), `${frame} of ${d.count}`);
  assert.match(await page.textContent("#cab [data-panel='0'] .meaning"), /^ATS-S power lamp$/);
  assert.match(await beaconText(), /^beacon at 1000\.\d m, passed at [0-9.]+ s: ATS-P speed pattern 1: 45 km\/h at 200 m/);
  for (const line of await page.$$eval("#happenings li .what", (items) => items.map((li) => li.textContent)))
    assert.doesNotMatch(line, japanese, line);
  // The reader's choice outlasts the browser's language.
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  assert.equal(await page.textContent("#timeline h2"), "Timeline");
  await page.selectOption("#language", "ja");
  assert.equal(await page.textContent("#timeline h2"), "時系列");
  assert.deepEqual(errors, []);
});
