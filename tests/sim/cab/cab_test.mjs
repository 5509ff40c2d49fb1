// The cab page in a real headless browser, driven from the keyboard on the built-in route as
// a newcomer would: the ATS-S warning confirmed with its key, the ATS-P brakes released, the
// lamps and sounds read from the page at each step; the drive saved as a recording that
// korin-sim replays identically through korin.so; a unit specification refused with its
// cause, in English and in Japanese; what a frame costs the page.
//
//   node --test tests/sim/cab/cab_test.mjs   with KORIN_CAB_PAGE (build/wasm/cab.html),
//   KORIN_SIM (the Linux korin-sim), optionally KORIN_CHROMIUM and KORIN_CAB_OUT (where the
//   saved recording is kept as cab-drive.krec, for the Windows builds to replay).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchChromium } from "../../support/chromium.mjs";

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../..");
const pageFile = process.env.KORIN_CAB_PAGE;
const korinSim = process.env.KORIN_SIM;
const out = process.env.KORIN_CAB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "korin-cab-"));
fs.mkdirSync(out, { recursive: true });

let browser;
before(async () => {
  assert.ok(pageFile && fs.existsSync(pageFile), "KORIN_CAB_PAGE names the built cab.html");
  assert.ok(korinSim, "KORIN_SIM names the korin-sim program");
  browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
});
after(async () => { if (browser) await browser.close(); });

async function open({ locale = "en-US" } = {}) {
  const context = await browser.newContext({ locale, acceptDownloads: true, viewport: { width: 1400, height: 1000 } });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(pathToFileURL(pageFile).href);
  await page.waitForSelector("body[data-ready=true]", { timeout: 15000 });
  return { page, context, requests, errors };
}

// Frames one by one, the page's clock held, until the drive's state meets the condition.
async function until(page, what, value, most = 20000) {
  return page.evaluate(([what, value, most]) => {
    const p = window.korinCabPage;
    for (let i = 0; i < most; ++i) {
      const s = p.state();
      const met = what === "time_ms" ? s.time_ms >= value
        : what === "speed_at_least" ? s.speed_kmh >= value
        : what === "speed_at_most" ? s.speed_kmh <= value
        : what === "location_m" ? s.location_m >= value
        : p.panel(value) !== 0;  // "lit": the panel entry of that index
      if (met) return s;
      p.frames(1);
    }
    throw new Error(`${what} ${value} not reached in ${most} frames`);
  }, [what, value, most]);
}
const frames = (page, n) => page.evaluate((n) => window.korinCabPage.frames(n), n);
const state = (page) => page.evaluate(() => window.korinCabPage.state());

// A key pressed from the keyboard and held for held_frames frames (0.2 s).
async function press(page, key, held = 13) {
  await page.keyboard.down(key);
  await frames(page, held);
  await page.keyboard.up(key);
}
async function tap(page, key, times = 1) {
  for (let i = 0; i < times; ++i) await page.keyboard.press(key);
}

// The cab as the page shows it: every panel lamp by name (lit or not) and every sound's state.
async function cab(page) {
  return page.evaluate(() => ({
    lamps: Object.fromEntries([...document.querySelectorAll(".entry.panel")].map(
      (e) => [e.dataset.name, e.querySelector(".lamp").classList.contains("lit")])),
    sounds: window.korinCabPage.sounds(),
    timeline: [...document.querySelectorAll("#timeline li.event")].map((li) => li.dataset.kind),
  }));
}

test("the page opens offline from its one file, under 1 MB, with no script error", async () => {
  const { page, context, requests, errors } = await open();
  await page.waitForTimeout(500);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, [pathToFileURL(pageFile).href], "the page asked for more than itself");
  const size = fs.statSync(pageFile).size;
  assert.ok(size <= 1024 * 1024, `${size} bytes`);
  const s = await state(page);
  assert.ok(s.time_ms > 0, "the drive runs at once");
  await context.close();
});

test("the built-in route from the keyboard: ATS-S confirmed, ATS-P brakes released, the recording replays identically", async () => {
  const { page, context, errors } = await open();
  await page.evaluate(() => { window.korinCabPage.pause(true); });
  await page.click("#start");
  // The chime of the power-up check, stopped with A1.
  await until(page, "time_ms", 500);
  let c = await cab(page);
  assert.equal(c.lamps.ats_s_power, true, "ATS-S power lamp");
  assert.equal(c.lamps.ats_p_power, true, "ATS-P power lamp");
  assert.equal(c.sounds.ats_s_chime.loop, true, "the chime of the power-up check");
  await press(page, "1");
  c = await cab(page);
  assert.equal(c.sounds.ats_s_chime.loop, false, "A1 stops it");
  await until(page, "time_ms", 6000);
  await tap(page, "ArrowUp");
  await tap(page, "z", 4);
  let s = await state(page);
  assert.deepEqual([s.driver_reverser, s.driver_power], [1, 4], "reverser forward, power 4 from the keys");
  // The reverser's changeover hold first, then the notches.
  s = await until(page, "speed_at_least", 0.01, 200);
  assert.ok(s.power > 0 && s.reverser === 1, "the train pulls away");

  await until(page, "speed_at_least", 60);
  await tap(page, "a", 4);
  // The ATS-S stop-signal beacon at 400 m: bell and lamp.
  await until(page, "location_m", 401);
  await frames(page, 2);
  c = await cab(page);
  assert.equal(c.lamps.ats_s_work, true, "ATS-S warning lamp lit at the beacon");
  assert.equal(c.sounds.ats_s_bell.loop, true, "the ATS-S bell rings");
  // Brake to the ATS notch, then S held: confirmed, the bell stops, the chime sounds.
  await tap(page, ".", 3);
  await frames(page, 31);
  await press(page, " ");
  await frames(page, 2);
  c = await cab(page);
  assert.ok(c.timeline.includes("confirmation"), `the timeline tells the confirmation: ${c.timeline}`);
  assert.equal(c.sounds.ats_s_bell.loop, false, "the bell stopped on S");
  assert.equal(c.sounds.ats_s_chime.loop, true, "the chime sounds until A1");
  s = await state(page);
  assert.equal(s.brake, 3, "no ATS-S brake after the confirmation");
  await frames(page, 125);
  await press(page, "1");
  await frames(page, 2);
  c = await cab(page);
  assert.equal(c.sounds.ats_s_chime.loop, false, "A1 stops the chime");
  assert.equal(c.lamps.ats_s_work, false, "the warning lamp is out");

  // Away again into the speed restriction of 45 km/h at 1000 m: ATS-P brakes, then lets go.
  await frames(page, 31);
  await tap(page, ",", 3);
  await tap(page, "z", 4);
  await until(page, "speed_at_least", 65);
  await tap(page, "a", 4);
  await until(page, "location_m", 1001);
  s = await state(page);
  assert.equal(s.pattern, true, "the page shows the ATS-P pattern");
  assert.ok(s.to_target_m > 0 && s.to_target_m <= 200, `distance to the target ${s.to_target_m} m`);
  assert.equal(s.target_kmh, 45);
  const patternText = await page.textContent("#pattern");
  assert.match(patternText, /45 km\/h/);
  const braking = await until(page, "lit", 5, 2000);  // ATS-P braking lamp
  assert.ok(braking.brake > 0, "ATS-P brakes the train");
  c = await cab(page);
  for (const kind of ["pattern_approach", "service_brake"])
    assert.ok(c.timeline.includes(kind), `the timeline tells ${kind}: ${c.timeline}`);
  assert.equal(c.lamps.ats_p_work_brake, true, "the ATS-P braking lamp");

  // On to the red signal: ATS-P stops the train short of it; with the brake in the
  // emergency notch, B1 releases the ATS-P brake.
  await until(page, "location_m", 1600);
  await tap(page, "z", 4);
  await until(page, "speed_at_least", 70);
  await tap(page, "a", 4);
  await until(page, "location_m", 2300);
  await until(page, "speed_at_most", 0, 12000);
  s = await state(page);
  assert.ok(s.location_m < 2800, `stopped at ${s.location_m} m, short of the red signal`);
  c = await cab(page);
  assert.equal(c.lamps.ats_p_work_brake, true, "the ATS-P braking lamp holds at the stop");
  assert.ok(s.brake > 0, "ATS-P holds the brake");
  await tap(page, ".", 8);
  await frames(page, 62);
  await press(page, "3");
  await frames(page, 10);
  c = await cab(page);
  s = await state(page);
  assert.equal(c.lamps.ats_p_work_brake, false, "B1 released the ATS-P brake");
  assert.equal(s.brake, s.driver_brake, "the driver's brake is the command again");
  assert.deepEqual(errors, []);

  // Saved as the plug-in recorded it, and replayed through korin.so.
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
  const krec = path.join(out, "cab-drive.krec");
  await download.saveAs(krec);
  assert.match(download.suggestedFilename(), /^\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.krec$/);
  const replay = execFileSync(korinSim, ["replay", krec, "--quiet"], { encoding: "utf8" });
  assert.match(replay, /^identical over \d+ frames/m);
  await context.close();
});

test("a refused unit specification is shown with its cause, in the user's language, and the train keeps its own", async () => {
  const refused = fs.readFileSync(path.join(repo, "tests", "sim", "data", "key_on_last_line.cfg"));
  for (const [locale, heading, cause] of [
    ["en-US", /the plug-in would end the host process/, /line 16: key "#EB" has no value line/],
    ["ja-JP", /プラグインが "occured general error\.\." を出してホストを終了させます/, /16 行目: キー "#EB" の値の行がありません/],
  ]) {
    const { page, context, errors } = await open({ locale });
    await page.evaluate(() => { window.korinCabPage.pause(true); });
    await frames(page, 10);
    const before = await state(page);
    const transfer = await page.evaluateHandle((bytes) => {
      const t = new DataTransfer();
      t.items.add(new File([new Uint8Array(bytes)], "unit_specification.cfg"));
      return t;
    }, [...refused]);
    await page.dispatchEvent("body", "drop", { dataTransfer: transfer });
    await page.waitForSelector("#unit-result .refused", { timeout: 5000 });
    const shown = await page.textContent("#unit-result");
    assert.match(shown, heading, locale);
    assert.match(shown, cause, locale);
    const after = await state(page);
    assert.ok(after.time_ms >= before.time_ms, `${locale}: the drive goes on with the scenario's unit specification`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test("the page keeps 60 frames a second with at most 2 ms of script a frame", async () => {
  const { page, context } = await open();
  await page.waitForTimeout(500);
  const before = await page.evaluate(() => ({ ...window.korinCabPage.frameCost, at: performance.now() }));
  await page.waitForTimeout(3000);
  const after = await page.evaluate(() => ({ ...window.korinCabPage.frameCost, at: performance.now() }));
  const painted = after.frames - before.frames;
  const fps = painted / ((after.at - before.at) / 1000);
  const perFrame = (after.scriptMs - before.scriptMs) / painted;
  console.log(`cab page: ${fps.toFixed(1)} frames a second, ${perFrame.toFixed(3)} ms of script a frame`);
  assert.ok(fps >= 55, `${fps} frames a second`);
  assert.ok(perFrame <= 2, `${perFrame} ms of script a frame`);
  await context.close();
});

test("a unit specification with mistakes: check's notes and warnings in Japanese, and the train takes it", async () => {
  const mistakes = fs.readFileSync(path.join(repo, "docs", "examples", "mistakes.cfg"));
  const { page, context, errors } = await open({ locale: "ja-JP" });
  await page.evaluate(() => { window.korinCabPage.pause(true); });
  await frames(page, 100);
  const transfer = await page.evaluateHandle((bytes) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(bytes)], "unit_specification.cfg"));
    return t;
  }, [...mistakes]);
  await page.dispatchEvent("body", "drop", { dataTransfer: transfer });
  await page.waitForSelector("#unit-result .warning", { timeout: 5000 });
  const shown = await page.textContent("#unit-result");
  assert.match(shown, /プラグインはこのファイルを受け付け/);
  assert.match(shown, /注意: 4 行目: "95 km\/h" は数値として読めません/);
  assert.match(shown, /警告: 4 行目: 最高速度 0 km\/h/);
  // The drive starts again on the dropped file: a maximum speed of 0 km/h, so ATS-P
  // brakes the train that tries to move.
  const s = await state(page);
  assert.ok(s.time_ms < 1600, `the drive started again (${s.time_ms} ms)`);
  await until(page, "time_ms", 6000);
  await tap(page, "1");
  await tap(page, "ArrowUp");
  await tap(page, "z", 4);
  await frames(page, 200);
  const braking = await until(page, "lit", 5, 1000);
  assert.ok(braking.brake > 0 && braking.speed_kmh < 1, `ATS-P holds the train: ${JSON.stringify(braking)}`);
  assert.deepEqual(errors, []);
  await context.close();
});
