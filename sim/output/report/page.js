// The drive report's page: decodes the drive that korin-sim put into the page, draws
// the speed over location with uPlot, and shows the moment at the cursor: the readout,
// the cab and where the timeline stands.
"use strict";
(function () {
  const drive = JSON.parse(document.getElementById("drive-data").textContent);
  const n = drive.frames;

  // ---- the page's language ------------------------------------------------------------
  // Japanese when the browser's language is, English otherwise, until the reader chooses
  // on the page (kept for the next report opened).
  const storedLanguage = (() => { try { return localStorage.getItem("korin-report-language"); } catch (e) { return null; } })();
  let lang = storedLanguage === "en" || storedLanguage === "ja" ? storedLanguage
    : /^ja\b/i.test(navigator.language || "") ? "ja" : "en";
  // A word of the page in its language, its places ({1}, ...) filled from values in order.
  function say(key, ...values) {
    const form = drive.words[key][lang === "ja" ? 1 : 0];
    return form.replace(/\{([1-9])\}/g, (all, k) => (k <= values.length ? String(values[k - 1]) : all));
  }
  // Of a text the drive keeps in both languages, the one in the page's language.
  const pick = (o, key) => (lang === "ja" && o[key + "_ja"] ? o[key + "_ja"] : o[key]);

  // ---- the drive, frame by frame ----------------------------------------------------
  // The frames' changes: [frames since the last change, channel, step from the channel's
  // last value, ...], into each channel's frames and values. Channel 0 is the time step
  // (ms from the frame before; the first frame's: its host clock), 1 and 2 the kept points
  // of location (cm) and speed (hundredths of a km/h), then the handles, panel and sound.
  const channels = [];
  {
    const flat = JSON.parse(document.getElementById("drive-frames").textContent);
    const count = [];
    for (let k = 1; k < flat.length; k += 3) count[flat[k]] = (count[flat[k]] || 0) + 1;
    for (let c = 0; c < count.length; c++)
      channels[c] = { at: new Int32Array(count[c] || 0), value: new Float64Array(count[c] || 0), size: 0 };
    let frame = 0;
    for (let k = 0; k < flat.length; k += 3) {
      frame += flat[k];
      const ch = channels[flat[k + 1]];
      ch.at[ch.size] = frame;
      ch.value[ch.size] = (ch.size ? ch.value[ch.size - 1] : 0) + flat[k + 2];
      ch.size++;
    }
  }
  const empty = { at: new Int32Array(0), value: new Float64Array(0) };
  const channel = (c) => channels[c] || empty;
  // The last change of a channel at or before frame i, -1 before the first.
  function lastChange(ch, i) {
    let lo = 0, hi = ch.at.length - 1;
    if (hi < 0 || ch.at[0] > i) return -1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (ch.at[mid] <= i) lo = mid; else hi = mid - 1;
    }
    return lo;
  }
  // The value a channel has in frame i: that of its last change at or before i.
  function valueAt(ch, i) {
    const k = lastChange(ch, i);
    return k < 0 ? 0 : ch.value[k];
  }
  // A bounded line in frame i: straight between its kept points.
  function lineAt(ch, i) {
    const k = lastChange(ch, i);
    if (k < 0) return ch.value.length ? ch.value[0] : 0;
    if (k + 1 >= ch.at.length || ch.at[k] === i) return ch.value[k];
    return ch.value[k] + (ch.value[k + 1] - ch.value[k]) * (i - ch.at[k]) / (ch.at[k + 1] - ch.at[k]);
  }

  // The host clock: each time step holds from its change on.
  const timeSteps = channel(0);
  const timeBase = new Float64Array(timeSteps.at.length);
  for (let k = 1; k < timeBase.length; k++)
    timeBase[k] = timeBase[k - 1] + timeSteps.value[k - 1] * (timeSteps.at[k] - timeSteps.at[k - 1]);
  function timeAt(i) {
    const k = lastChange(timeSteps, i);
    return k < 0 ? 0 : timeBase[k] + timeSteps.value[k] * (i - timeSteps.at[k] + 1);
  }
  const locations = channel(1), speeds = channel(2);
  const locationAt = (i) => lineAt(locations, i) / 100;
  const speedAt = (i) => lineAt(speeds, i) / 100;
  const handles = {};
  drive.handles.forEach((name, k) => { handles[name] = channel(drive.first_handle_channel + k); });
  for (const row of drive.panel) row.channel = channel(row.channel);
  for (const row of drive.sound) row.channel = channel(row.channel);

  // The points where either line bends, in frame order: between two of them the train's
  // place on the chart runs straight, so they draw the drive exactly as the page knows it.
  const kept = [];
  for (let a = 0, b = 0; a < locations.at.length || b < speeds.at.length;) {
    const fa = a < locations.at.length ? locations.at[a] : Infinity, fb = b < speeds.at.length ? speeds.at[b] : Infinity;
    const f = Math.min(fa, fb);
    kept.push(f);
    if (fa === f) a++;
    if (fb === f) b++;
  }
  const keptFrame = Int32Array.from(kept);
  const keptM = Float64Array.from(keptFrame, locationAt);
  const keptKmh = Float64Array.from(keptFrame, speedAt);

  const seconds = (ms) => (ms - drive.start_ms) / 1000;
  const sText = (ms) => seconds(ms).toFixed(3) + " s";
  const mText = (m) => m.toFixed(1) + " m";

  // The first frame at or after a drive time (s), and the first that reaches a location.
  function frameAtTime(s) {
    const ms = drive.start_ms + s * 1000;
    let lo = 0, hi = n - 1;
    while (lo < hi) {
      const mid = Math.floor((lo + hi) / 2);
      if (timeAt(mid) < ms - 0.5) lo = mid + 1; else hi = mid;
    }
    return lo;
  }
  function frameAtLocation(m) {
    for (let k = 0; k < keptFrame.length; k++) {
      if (keptM[k] >= m) {
        // Somewhere on the straight from the kept point before: the first frame there.
        let lo = k > 0 ? keptFrame[k - 1] : 0, hi = keptFrame[k];
        while (lo < hi) {
          const mid = Math.floor((lo + hi) / 2);
          if (locationAt(mid) >= m) hi = mid; else lo = mid + 1;
        }
        return lo;
      }
    }
    return n - 1;
  }
  // The frame nearest to a location on the chart (the train may stand there a while, or
  // pass it again: the first of those frames).
  function frameNearLocation(m) {
    let best = 0, bestDistance = Infinity;
    const consider = (i) => {
      const d = Math.abs(locationAt(i) - m);
      if (d < bestDistance) { best = i; bestDistance = d; }
    };
    for (let k = 0; k < keptFrame.length; k++) {
      consider(keptFrame[k]);
      if (k + 1 < keptFrame.length) {
        const m0 = keptM[k], m1 = keptM[k + 1];
        if (m0 !== m1 && (m - m0) * (m - m1) < 0) {
          const f = keptFrame[k] + (m - m0) / (m1 - m0) * (keptFrame[k + 1] - keptFrame[k]);
          consider(Math.floor(f));
          consider(Math.ceil(f));
        }
      }
    }
    return best;
  }
  // The lowest and highest location from frame first to frame last.
  function locationSpan(first, last) {
    let lo = Math.min(locationAt(first), locationAt(last)), hi = Math.max(locationAt(first), locationAt(last));
    for (let k = Math.max(0, lastChange({ at: keptFrame }, first)); k < keptFrame.length && keptFrame[k] <= last; k++)
      if (keptFrame[k] >= first) { lo = Math.min(lo, keptM[k]); hi = Math.max(hi, keptM[k]); }
    return [lo, hi];
  }

  // What the page shows at a frame, named as the trace's columns: for tests and scripts.
  function frameAt(i) {
    const row = { time_ms: timeAt(i), location_m: locationAt(i), speed_kmh: speedAt(i) };
    for (const name of ["brake", "power", "reverser", "driver_brake", "driver_power", "driver_reverser"])
      row[name] = valueAt(handles[name], i);
    for (const r of drive.panel) row[`panel.${r.index}.${r.name}`] = valueAt(r.channel, i);
    for (const r of drive.sound) row[`sound.${r.index}.${r.name}`] = valueAt(r.channel, i);
    return row;
  }
  // The readout and the cab show what frameAt tells.
  window.korinReport = { frames: n, keptFrames: () => Array.from(keptFrame), frameAt, bounds: drive.bounds };

  // ---- the chart -----------------------------------------------------------------------
  const colours = {
    speed: "#1f5fa8", "stop pattern": "#8e3fb5", "speed pattern": "#2a9d3a", "speed limit": "#0f9aa8",
    service: "#ff8c1a", emergency: "#e0282e", "power cut": "#c9b800", beacon: "#555555", unpassed: "#a8a8a8",
    stop: "#d62728", proceed: "#2ca02c", cursor: "#111111",
  };
  const interventionNames = [null, "power cut", "service", "emergency"];

  // Stretches where the protection overrode the driver, from frame to frame.
  const stretches = [];
  {
    const ch = handles.intervention;
    for (let k = 0; k < ch.at.length; k++) {
      const kind = interventionNames[ch.value[k]];
      if (!kind) continue;
      const first = ch.at[k];
      const last = Math.min(k + 1 < ch.at.length ? ch.at[k + 1] : n - 1, n - 1);
      const [lo, hi] = locationSpan(first, last);
      stretches.push({ kind, from: lo, to: hi, frame: first });
    }
  }

  let topSpeed = 20, lowSpeed = 0;
  for (let k = 0; k < keptKmh.length; k++) { topSpeed = Math.max(topSpeed, keptKmh[k]); lowSpeed = Math.min(lowSpeed, keptKmh[k]); }
  for (const c of drive.curves) topSpeed = Math.max(topSpeed, c.target_kmh);
  let lo_m = n > 0 ? keptM[0] : 0, hi_m = lo_m;
  for (let k = 0; k < keptM.length; k++) { lo_m = Math.min(lo_m, keptM[k]); hi_m = Math.max(hi_m, keptM[k]); }
  for (const r of drive.restrictions) hi_m = Math.max(hi_m, r.to);
  for (const b of [...drive.beacons, ...drive.unpassed, ...drive.route_signals]) { lo_m = Math.min(lo_m, b.m); hi_m = Math.max(hi_m, b.m); }
  for (const c of drive.curves) hi_m = Math.max(hi_m, c.points[c.points.length - 2]);
  if (hi_m - lo_m < 100) hi_m = lo_m + 100;
  const whole = { min: lo_m - (hi_m - lo_m) * 0.01, max: hi_m + (hi_m - lo_m) * 0.01 };
  // Backwards is below zero (a kept point may lie within the bound below a stand).
  const speedRange = [lowSpeed < -1 ? Math.floor(lowSpeed * 1.1 / 10) * 10 : 0, Math.ceil(topSpeed * 1.1 / 10) * 10];

  let cursorFrame = 0;
  let view = { ...whole };
  const chartBox = document.getElementById("chart");

  function drawMarks(u) {
    const ctx = u.ctx;
    const { left, top, width, height } = u.bbox;
    const px = (m) => u.valToPos(m, "x", true);
    const py = (kmh) => u.valToPos(kmh, "y", true);
    const dpr = devicePixelRatio || 1;
    ctx.save();
    ctx.beginPath();
    ctx.rect(left, top, width, height);
    ctx.clip();
    for (const s of stretches) {
      let x0 = px(s.from), x1 = px(s.to);
      if (x1 - x0 < 2 * dpr) { const mid = (x0 + x1) / 2; x0 = mid - dpr; x1 = mid + dpr; }
      ctx.globalAlpha = s.kind === "power cut" ? 0.22 : 0.28;
      ctx.fillStyle = colours[s.kind];
      ctx.fillRect(x0, top, x1 - x0, height);
    }
    ctx.globalAlpha = 1;
    ctx.lineWidth = 1.6 * dpr;
    for (const c of drive.curves) {
      ctx.strokeStyle = colours[c.kind];
      ctx.setLineDash(c.kind === "speed limit" ? [6 * dpr, 3 * dpr] : []);
      ctx.beginPath();
      for (let k = 0; k < c.points.length; k += 2) {
        const x = px(c.points[k]), y = py(c.points[k + 1]);
        if (k === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
      }
      ctx.stroke();
    }
    // A speed pattern holds its target speed past its target point.
    ctx.strokeStyle = colours["speed pattern"];
    ctx.setLineDash([]);
    for (const r of drive.restrictions) {
      ctx.beginPath(); ctx.moveTo(px(r.from), py(r.kmh)); ctx.lineTo(px(r.to), py(r.kmh)); ctx.stroke();
    }
    ctx.font = 10 * dpr + "px Helvetica, Arial, sans-serif";
    ctx.textAlign = "center";
    for (const b of drive.beacons) {
      const x = px(b.m);
      ctx.strokeStyle = "#9a9a9a";
      ctx.lineWidth = 0.8 * dpr;
      ctx.setLineDash([2 * dpr, 3 * dpr]);
      ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + height); ctx.stroke();
      ctx.setLineDash([]);
      ctx.strokeStyle = colours.beacon;
      ctx.lineWidth = 1.5 * dpr;
      ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + 8 * dpr); ctx.stroke();
      ctx.fillStyle = colours.beacon;
      ctx.fillText(String(b.type), x, top + 18 * dpr);
    }
    // Beacons the train never came to: a hollow mark, no line down.
    for (const b of drive.unpassed) {
      const x = px(b.m);
      ctx.strokeStyle = ctx.fillStyle = colours.unpassed;
      ctx.lineWidth = 1.5 * dpr;
      ctx.strokeRect(x - 3 * dpr, top + 1 * dpr, 6 * dpr, 6 * dpr);
      ctx.fillText(String(b.type), x, top + 18 * dpr);
    }
    for (const s of [...drive.route_signals, ...drive.signals]) {
      const x = px(s.m);
      ctx.strokeStyle = ctx.fillStyle = s.aspect === 0 ? colours.stop : colours.proceed;
      ctx.lineWidth = 2 * dpr;
      ctx.beginPath(); ctx.moveTo(x, top + height); ctx.lineTo(x, top + height - 10 * dpr); ctx.stroke();
      ctx.fillText(String(s.aspect), x, top + height - 13 * dpr);
    }
    // The train's speed, kept point to kept point in drive order, so that a train that
    // reverses draws both ways; a point within half a pixel of the last one drawn is left out.
    ctx.strokeStyle = colours.speed;
    ctx.lineWidth = 2 * dpr;
    ctx.beginPath();
    let lastX = NaN, lastY = NaN;
    for (let k = 0; k < keptM.length; k++) {
      const x = px(keptM[k]), y = py(keptKmh[k]);
      if (k > 0 && k + 1 < keptM.length && Math.abs(x - lastX) < 0.5 && Math.abs(y - lastY) < 0.5) continue;
      if (k === 0) ctx.moveTo(x, y); else ctx.lineTo(x, y);
      lastX = x; lastY = y;
    }
    ctx.stroke();
    if (n > 0) {
      const x = px(locationAt(cursorFrame)), y = py(speedAt(cursorFrame));
      ctx.strokeStyle = colours.cursor;
      ctx.lineWidth = dpr;
      ctx.beginPath(); ctx.moveTo(x, top); ctx.lineTo(x, top + height); ctx.stroke();
      ctx.fillStyle = colours.cursor;
      ctx.beginPath(); ctx.arc(x, y, 4 * dpr, 0, 2 * Math.PI); ctx.fill();
    }
    ctx.restore();
  }

  const chart = window.korinReport.chart = new uPlot({
    width: Math.max(400, chartBox.clientWidth || 1000),
    height: 360,
    scales: { x: { time: false, auto: false, range: (u, min, max) => [min ?? view.min, max ?? view.max] }, y: { range: speedRange } },
    axes: [
      { label: () => say("location_axis"), stroke: "#333", grid: { stroke: "#ececec" } },
      { label: () => say("speed_axis"), stroke: "#333", grid: { stroke: "#ececec" } },
    ],
    // The train's speed is drawn with the marks; the series only carries the scales.
    series: [{ label: "location" }, { label: "train speed", show: false }],
    cursor: { drag: { x: false, y: false }, points: { show: false }, x: false, y: false },
    legend: { show: false },
    hooks: { draw: [drawMarks] },
  }, [[whole.min, whole.max], [null, null]], chartBox);
  chart.setScale("x", view);

  function setView(min, max) {
    const span = Math.max(max - min, 5);
    view = { min, max: min + span };
    chart.setScale("x", view);
  }

  // ---- the legend ------------------------------------------------------------------------
  function writeLegend() {
    const legend = document.getElementById("legend");
    legend.replaceChildren();
    const item = (text, colour, opacity) => {
      const span = document.createElement("span");
      span.textContent = text;
      span.style.setProperty("--swatch", colour);
      if (opacity) span.style.setProperty("--opacity", opacity);
      legend.appendChild(span);
    };
    item(say("train speed"), colours.speed);
    for (const kind of ["stop pattern", "speed pattern", "speed limit"])
      if (drive.curves.some((c) => c.kind === kind)) item(say(kind), colours[kind]);
    for (const kind of ["service", "emergency", "power cut"])
      if (stretches.some((s) => s.kind === kind)) item(say(kind), colours[kind], 0.4);
    if (drive.beacons.length) item(say("beacon_legend"), colours.beacon);
    if (drive.unpassed.length) item(say("unpassed_legend"), colours.unpassed);
    if (drive.signals.length || drive.route_signals.length) item(say("signal_legend"), colours.stop);
  }

  // ---- the readout and the cab ----------------------------------------------------------
  const readout = document.getElementById("readout");
  const fields = {};
  // Speed and location are kept within a bound of every frame: the readout says so.
  const locationBound = ` (± ${drive.bounds.location_m} m)`, speedBound = ` (± ${drive.bounds.speed_kmh} km/h)`;
  for (const key of ["time", "location", "speed", "frame", "driver", "commands"]) {
    const dt = document.createElement("dt");
    dt.dataset.word = key;
    const dd = document.createElement("dd");
    dd.id = "at-" + key;
    readout.append(dt, dd);
    fields[key] = dd;
  }

  const cab = document.getElementById("cab");
  const groups = new Map();
  function groupOf(name) {
    if (!groups.has(name)) {
      const box = document.createElement("div");
      box.className = "group";
      const h = document.createElement("h3");
      box.appendChild(h);
      cab.appendChild(box);
      groups.set(name, { box, h, row: null });
    }
    return groups.get(name);
  }
  const cabEntries = [];
  function addEntry(row, kind) {
    const el = document.createElement("div");
    el.className = "entry " + kind;
    el.dataset[kind] = row.index;
    const index = document.createElement("span");
    index.className = "index";
    index.textContent = (kind === "panel" ? "P" : "S") + row.index;
    const shown = document.createElement("span");
    // What the entry is, in words, and the signal's own name, the same in both languages.
    const meaning = document.createElement("span");
    meaning.className = "meaning";
    const name = document.createElement("span");
    name.className = "name";
    name.textContent = row.name;
    el.append(index, shown);
    let top = 0;
    for (let k = 0; k < row.channel.value.length; k++) top = Math.max(top, row.channel.value[k]);
    let gauge = null;
    if (kind === "panel" && !row.lamp && top > 1) {
      gauge = document.createElement("span");
      gauge.className = "gauge";
      gauge.appendChild(document.createElement("i"));
      el.appendChild(gauge);
    }
    el.append(meaning, name);
    const group = groupOf(row.group);
    group.row ??= row;
    group.box.appendChild(el);
    cabEntries.push({ row, kind, el, shown, meaning, gauge, top, column: `${kind}.${row.index}.${row.name}` });
  }
  for (const row of drive.panel) addEntry(row, "panel");
  for (const row of drive.sound) addEntry(row, "sound");

  const sv = drive.sound_values;
  function soundState(v) {
    if (v === sv.continuous) return ["playing", say("playing")];
    if (v === sv.once) return ["once", say("once")];
    if (v === sv.silent) return ["silent", say("silent")];
    if (v === sv.no_change) return ["no-change", say("no change")];
    return ["other", String(v)];
  }

  function handleText(brake, power, reverser) {
    const b = brake === 0 ? "B0" : brake === drive.brake_notches + 1 ? "EB" : "B" + brake;
    const r = reverser > 0 ? "F" : reverser < 0 ? "R" : "N";
    return say("handles_value", b, brake, "P" + power, r, reverser);
  }

  // ---- the timeline ---------------------------------------------------------------------
  const happenings = [];
  for (const e of drive.events) happenings.push({ t: e.t, m: e.m, item: e });
  for (const note of drive.notes) happenings.push({ t: note.t, m: note.m, item: note });
  happenings.sort((a, b) => a.t - b.t);
  const list = document.getElementById("happenings");
  for (const h of happenings) {
    const li = document.createElement("li");
    li.innerHTML = `<span class="when"></span>${h.item.by ? '<span class="by"></span>' : ""}<span class="what"></span>`;
    li.querySelector(".when").textContent = sText(h.t) + " · " + mText(h.m);
    li.addEventListener("click", () => go(frameAtTime(seconds(h.t))));
    h.li = li;
    list.appendChild(li);
  }
  const expectations = document.getElementById("expectations");
  // A replay, or a drive without expectations, has no such section.
  expectations.hidden = document.getElementById("expectations-heading").hidden = !drive.expectations.length;
  let met = 0;
  const verdicts = [];
  for (const x of drive.expectations) {
    if (x.met) met++;
    const li = document.createElement("li");
    li.innerHTML = '<span class="verdict"></span> <span class="what"></span>: <span class="detail"></span>';
    li.querySelector(".verdict").className = "verdict " + (x.met ? "met" : "failed");
    if (x.moment) li.addEventListener("click", () => openMoment(x.moment)); else li.classList.add("plain");
    expectations.appendChild(li);
    verdicts.push({ x, li });
  }
  const verdict = document.getElementById("verdict");
  if (drive.expectations.length) verdict.className = met === drive.expectations.length ? "met" : "failed";

  // Every word of the page in its language; the cursor's moment is told again by show().
  function writeWords() {
    document.documentElement.lang = lang;
    document.getElementById("language").value = lang;
    for (const el of document.querySelectorAll("[data-word]")) el.textContent = say(el.dataset.word);
    for (const el of document.querySelectorAll("[data-label]")) el.setAttribute("aria-label", say(el.dataset.label));
    for (const el of document.querySelectorAll("[data-title]")) el.title = say(el.dataset.title);
    const hint = document.getElementById("hint");
    hint.replaceChildren();
    // The two address forms stand as code inside the sentence.
    say("hint", "\u0001#t=\u0001", "\u0001#m=\u0001").split("\u0001").forEach((piece, k) => {
      if (k % 2 === 0) { hint.append(piece); return; }
      const code = document.createElement("code");
      code.textContent = piece;
      hint.append(code);
    });
    document.title = pick(drive, "name") + " · " + say("page");
    document.getElementById("title").textContent = pick(drive, "name");
    document.getElementById("description").textContent = pick(drive, "description");
    document.getElementById("bounds").textContent = say("bounds", drive.bounds.speed_kmh, drive.bounds.location_m);
    if (drive.expectations.length) verdict.textContent = say("verdict", met, drive.expectations.length);
    for (const { x, li } of verdicts) {
      li.querySelector(".verdict").textContent = say(x.met ? "met" : "failed");
      li.querySelector(".what").textContent = say("on_line", x.line, pick(x, "what"));
      li.querySelector(".detail").textContent = pick(x, "detail");
    }
    for (const h of happenings) {
      if (h.item.by) h.li.querySelector(".by").textContent = pick(h.item, "by");
      h.li.querySelector(".what").textContent = pick(h.item, "text");
    }
    for (const { h, row } of groups.values()) h.textContent = row.group ? pick(row, "group") : say("other");
    for (const e of cabEntries) {
      e.meaning.textContent = pick(e.row, "meaning");
      const values = pick(e.row, "values");
      e.el.title = pick(e.row, "meaning") + (values ? ": " + values : "");
    }
    writeLegend();
  }

  // ---- the cursor ------------------------------------------------------------------------
  const scrub = document.getElementById("scrub");
  scrub.max = String(Math.max(0, n - 1));
  let lastCurrent = null;

  function show(i) {
    if (n === 0) return;
    cursorFrame = Math.max(0, Math.min(n - 1, i));
    const f = cursorFrame;
    scrub.value = String(f);
    const h = frameAt(f), t = h.time_ms;
    fields.time.textContent = say("time_value", seconds(t).toFixed(3), t);
    fields.location.textContent = h.location_m.toFixed(2) + " m" + locationBound;
    fields.speed.textContent = h.speed_kmh.toFixed(2) + " km/h" + speedBound;
    fields.frame.textContent = say("frame_value", f + 1, n);
    const intervention = valueAt(handles.intervention, f);
    fields.driver.textContent = handleText(h.driver_brake, h.driver_power, h.driver_reverser);
    fields.commands.textContent = handleText(h.brake, h.power, h.reverser);
    const kind = interventionNames[intervention];
    fields.commands.className = kind ? "overridden" : "";
    if (kind) fields.commands.textContent += " · " + say("overridden", say(kind));
    for (const e of cabEntries) {
      const v = h[e.column];
      e.el.dataset.value = v;
      if (e.kind === "panel" && e.row.lamp) {
        e.shown.className = "lamp" + (v !== 0 ? " lit" : "");
        e.shown.textContent = "";
        e.shown.setAttribute("aria-label", say(v !== 0 ? "lit" : "dark"));
      } else if (e.kind === "panel") {
        e.shown.className = "value";
        e.shown.textContent = String(v);
        if (e.gauge) e.gauge.firstChild.style.width = (100 * Math.max(0, v) / e.top).toFixed(1) + "%";
      } else {
        const [cls, text] = soundState(v);
        e.shown.className = "sound-state " + cls;
        e.shown.textContent = text;
      }
    }
    // The last happening at or before the cursor.
    let current = null;
    for (const item of happenings) if (item.t <= t) current = item; else break;
    if (current !== lastCurrent) {
      if (lastCurrent) lastCurrent.li.classList.remove("current");
      if (current) {
        current.li.classList.add("current");
        const box = list.getBoundingClientRect(), row = current.li.getBoundingClientRect();
        if (row.top < box.top || row.bottom > box.bottom) list.scrollTop += row.top - box.top - box.height / 2;
      }
      lastCurrent = current;
    }
    chart.redraw(false, false);
  }

  // Moves the cursor and keeps it in view; the address names the moment.
  function go(i) {
    show(i);
    const m = locationAt(cursorFrame);
    if (m < view.min || m > view.max) {
      const span = view.max - view.min;
      setView(m - span / 2, m + span / 2);
    }
    history.replaceState(null, "", "#t=" + seconds(timeAt(cursorFrame)).toFixed(3));
  }

  // "t=81.952" or "m=1078".
  function openMoment(moment) {
    const match = /^(t|m)=(-?[0-9.]+)$/.exec(moment);
    if (!match || n === 0) return false;
    const v = parseFloat(match[2]);
    const i = match[1] === "t" ? frameAtTime(v) : frameAtLocation(v);
    show(i);
    const m = locationAt(i);
    if (m < view.min || m > view.max) setView(m - (view.max - view.min) / 2, m + (view.max - view.min) / 2);
    history.replaceState(null, "", "#" + moment);
    return true;
  }

  scrub.addEventListener("input", () => go(Number(scrub.value)));
  document.getElementById("zoom-all").addEventListener("click", () => setView(whole.min, whole.max));
  window.addEventListener("hashchange", () => openMoment(window.location.hash.slice(1)));
  document.addEventListener("keydown", (ev) => {
    if (ev.target instanceof HTMLInputElement && ev.target !== scrub) return;
    const oneSecond = Math.max(1, Math.round(1000 / (n > 1 ? (timeAt(n - 1) - timeAt(0)) / (n - 1) : 1000)));
    const step = { ArrowRight: 1, ArrowLeft: -1, PageDown: 10 * oneSecond, PageUp: -10 * oneSecond }[ev.key];
    if (step !== undefined) go(cursorFrame + (ev.shiftKey ? Math.sign(step) * oneSecond : step));
    else if (ev.key === "Home") go(0);
    else if (ev.key === "End") go(n - 1);
    else return;
    ev.preventDefault();
  });

  // On the chart: press or drag to move the cursor, Shift+drag to pan, wheel to zoom.
  const over = chart.over;
  const tooltip = document.getElementById("tooltip");
  let dragging = null;
  const mAt = (ev) => chart.posToVal(ev.clientX - over.getBoundingClientRect().left, "x");
  over.addEventListener("mousedown", (ev) => {
    dragging = { pan: ev.shiftKey, x: ev.clientX, view: { ...view } };
    if (!dragging.pan) go(frameNearLocation(mAt(ev)));
    ev.preventDefault();
  });
  window.addEventListener("mouseup", () => { dragging = null; });
  over.addEventListener("mousemove", (ev) => {
    if (dragging && dragging.pan) {
      const perPixel = (dragging.view.max - dragging.view.min) / over.clientWidth;
      const shift = (dragging.x - ev.clientX) * perPixel;
      setView(dragging.view.min + shift, dragging.view.max + shift);
    } else if (dragging) {
      go(frameNearLocation(mAt(ev)));
    }
    // A beacon within a few pixels tells its fields.
    const x = ev.clientX - over.getBoundingClientRect().left;
    let near = null;
    for (const b of [...drive.beacons, ...drive.unpassed]) {
      const bx = chart.valToPos(b.m, "x");
      if (Math.abs(bx - x) <= 4 && (!near || Math.abs(bx - x) < Math.abs(chart.valToPos(near.m, "x") - x))) near = b;
    }
    if (near) {
      tooltip.hidden = false;
      const passed = near.t === undefined ? say("not_passed") : say("passed_at", sText(near.t));
      tooltip.textContent = say("beacon_tooltip", mText(near.m), passed, pick(near, "text"), near.type, near.signal,
        near.distance, near.optional);
      const box = document.getElementById("route").getBoundingClientRect();
      tooltip.style.left = Math.min(ev.clientX - box.left + 12, box.width - 430) + "px";
      tooltip.style.top = ev.clientY - box.top + 14 + "px";
    } else {
      tooltip.hidden = true;
    }
  });
  over.addEventListener("mouseleave", () => { tooltip.hidden = true; });
  over.addEventListener("dblclick", () => setView(whole.min, whole.max));
  over.addEventListener("wheel", (ev) => {
    ev.preventDefault();
    const m = mAt(ev);
    if (ev.shiftKey || Math.abs(ev.deltaX) > Math.abs(ev.deltaY)) {
      const shift = (view.max - view.min) * 0.1 * Math.sign(ev.deltaX || ev.deltaY);
      setView(view.min + shift, view.max + shift);
      return;
    }
    const factor = ev.deltaY < 0 ? 0.8 : 1.25;
    setView(m - (m - view.min) * factor, m + (view.max - m) * factor);
  }, { passive: false });
  window.addEventListener("resize", () => chart.setSize({ width: Math.max(400, chartBox.clientWidth), height: 360 }));

  const languageSwitch = document.getElementById("language");
  languageSwitch.addEventListener("change", () => {
    lang = languageSwitch.value === "ja" ? "ja" : "en";
    try { localStorage.setItem("korin-report-language", lang); } catch (e) { /* a page without storage */ }
    writeWords();
    show(cursorFrame);
  });
  writeWords();
  if (!openMoment(window.location.hash.slice(1))) show(0);
  document.body.dataset.ready = "true";
})();
