// Headless Chromium for the page tests and the page benchmark: the browser KORIN_CHROMIUM
// names, else chromium on PATH, started with no network and no profile of the user's.
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

function findChromium() {
  if (process.env.KORIN_CHROMIUM) return process.env.KORIN_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), nor KORIN_CHROMIUM");
}

// Playwright adds --no-sandbox itself and starts with a fresh profile of its own; extra: the
// caller's own switches.
export function launchChromium(extra = []) {
  return chromium.launch({
    executablePath: findChromium(),
    args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", ...extra],
  });
}
