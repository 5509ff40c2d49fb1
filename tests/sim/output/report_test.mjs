// The drive report in a real headless browser: korin-sim writes reports of bundled drives
// with their traces, Chromium opens them from disk, and what the rendered page shows at a
// moment is checked against the trace's frame there.
//
//   node --test tests/report/report_test.mjs   with KORIN_SIM (the korin-sim program), and
//   optionally KORIN_CHROMIUM (the browser; else chromium on PATH), KORIN_REPORT_OUT (a
//   folder for the reports) and KORIN_REPORT_SCREENSHOT (where the README's picture goes).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../..");
const korinSim = process.env.KORIN_SIM;
const out = process.env.KORIN_REPORT_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "korin-report-"));
// korin-sim makes no folder for its outputs.
fs.mkdirSync(out, { recursive: true });

function findChromium() {
  if (process.env.KORIN_CHROMIUM) return process.env.KORIN_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor KORIN_CHROMIUM");
}

// Each drive's report and trace, written once; korin-sim exits 0 when every expectation is met.
function drive(name) {
  const scenario = name === "default" ? [] : [path.join(repo, "scenarios", name + ".toml")];
  const report = path.join(out, name + ".html");
  const trace = path.join(out, name + ".csv");
  execFileSync(korinSim, ["run", ...scenario, "--quiet", "--report", report, "--trace", trace], { stdio: "pipe" });
  const [header, ...lines] = fs.readFileSync(trace, "utf8").trim().split("\n");
  const columns = header.split(",");
  const frames = lines.map((line) => {
    const cells = line.split(",");
    return Object.fromEntries(columns.map((c, k) => [c, Number(cells[k])]));
  });
  return { report, url: pathToFileURL(report).href, columns, frames };
}

let browser;
const drives = {};

before(async () => {
  assert.ok(korinSim, "KORIN_SIM names the korin-sim program");
  for (const name of ["default", "ats_s_confirmed", "eb_alarm"]) drives[name] = drive(name);
  browser = await chromium.launch({
    executablePath: findChromium(),
    // Playwright adds --no-sandbox itself and starts with a fresh profile of its own.
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
});

after(async () => { if (browser) await browser.close(); });

// Opens a report at a fragment and records every request and script error on the way.
async function open(d, fragment = "") {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
  const requests = [];
  const errors = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(d.url + fragment);
  await page.waitForSelector("body[data-ready=true]", { timeout: 10000 });
  return { page, requests, errors };
}

// Moves the cursor through the address, as a link would, and waits for the frame.
async function moveTo(page, fragment, frame, frames) {
  await page.evaluate((f) => { window.location.hash = f; }, fragment);
  await page.waitForFunction(([want]) => document.getElementById("at-frame").textContent === want,
    [`${frame + 1} of ${frames}`], { timeout: 5000 });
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
    const value = d.frames[frame][column];
    const where = `${column} at ${d.frames[frame].time_ms} ms`;
    if (kind === "sound") assert.equal(entry.text, soundText[value], where);
    else if (entry.lamp !== null) assert.equal(entry.lamp, value !== 0, where);
    else assert.equal(entry.text, String(value), where);
  }
}

const seconds = (f) => (f.time_ms / 1000).toFixed(3);

test("every report loads with no script error and no request beyond its own file", async () => {
  for (const [name, d] of Object.entries(drives)) {
    const { page, requests, errors } = await open(d);
    assert.deepEqual(errors, [], `${name}: script errors`);
    assert.deepEqual(requests, [d.url], `${name}: the page asked for more than itself`);
    assert.match(await page.textContent("footer pre"), /^The MIT License[^]*Leon Sorokin/, `${name}: the chart's licence`);
    const size = fs.statSync(d.report).size;
    assert.ok(size < 1024 * 1024, `${name}: ${size} bytes`);
    await page.close();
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
  assert.equal(await page.textContent("#at-location"), f.location_m.toFixed(2) + " m");
  if (process.env.KORIN_REPORT_SCREENSHOT) {
    // The README's picture: the chart, the moment and the cab at this braking.
    await page.setViewportSize({ width: 1100, height: 1040 });
    await page.waitForFunction(() => document.querySelector("#chart canvas").clientWidth < 1100);
    await page.screenshot({ path: process.env.KORIN_REPORT_SCREENSHOT });
  }
  assert.deepEqual(errors, []);
  await page.close();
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
    await page.close();
  }
});

test("#m=, the arrow keys and the timeline move the cursor", async () => {
  const d = drives.ats_s_confirmed;
  const { page, errors } = await open(d, "#m=500");
  const reached = d.frames.findIndex((f) => f.location_m >= 500);
  assert.equal(await page.textContent("#at-frame"), `${reached + 1} of ${d.frames.length}`);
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
  await page.close();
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
  await page.close();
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
  await page.close();
});
