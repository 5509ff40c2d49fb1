// Opens drive reports in headless Chromium and tells, for each, its size, when the load
// event ended and the JavaScript heap in use once the page is ready. For
// scripts/memory-benchmark; fails (exit 1) when a page shows a script error.
//   node tests/sim/output/open_report.mjs REPORT.html...   (KORIN_CHROMIUM: the browser, else chromium on PATH)
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launchChromium } from "../../support/chromium.mjs";

const browser = await launchChromium();
let failed = false;
for (const file of process.argv.slice(2)) {
  // The best of three, as a busy machine makes single loads slower, never faster.
  let best = null;
  for (let k = 0; k < 3; k++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.goto(pathToFileURL(path.resolve(file)).href, { waitUntil: "load", timeout: 120000 });
    await page.waitForSelector("body[data-ready=true]", { timeout: 120000 });
    const load_s = await page.evaluate(() => performance.getEntriesByType("navigation")[0].loadEventEnd / 1000);
    const cdp = await page.context().newCDPSession(page);
    const { usedSize } = await cdp.send("Runtime.getHeapUsage");
    await page.close();
    if (errors.length) { console.error(`${file}: ${errors.join("; ")}`); failed = true; }
    if (!best || load_s < best.load_s) best = { load_s, heap_mb: usedSize / 1e6 };
  }
  const mb = fs.statSync(file).size / 1e6;
  console.log(`${path.basename(file)}: ${mb.toFixed(2)} MB, load event ${best.load_s.toFixed(2)} s, ` +
    `JS heap ${best.heap_mb.toFixed(1)} MB`);
}
await browser.close();
process.exit(failed ? 1 : 0);
