// A small client of the WebDriver protocol for Debian's chromedriver, with
// Node's own fetch: a session on Debian's chromium, pages, scripts in the
// page, real key and pointer input, the browser's console log.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const Keys = {
  Enter: "\uE007", Tab: "\uE004", Escape: "\uE00C", Backspace: "\uE003", Alt: "\uE00A", Control: "\uE009",
  Shift: "\uE008", PageUp: "\uE00E", PageDown: "\uE00F", Down: "\uE015", Up: "\uE013", F1: "\uE031",
};

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Browser {
  static async start({ chromium, chromedriver, width = 1400, height = 1250 }) {
    const port = await freePort();
    const driver = spawn(chromedriver, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    driver.stderr.on("data", (chunk) => (stderr += chunk));
    const browser = new Browser(driver, `http://127.0.0.1:${port}`);
    for (let i = 0; ; ++i) {
      try {
        const status = await (await fetch(`${browser.base}/status`)).json();
        if (status.value && status.value.ready) break;
      } catch (e) {
        if (i > 100) throw new Error(`chromedriver does not answer: ${stderr}`);
      }
      await sleep(100);
    }
    browser.profile = mkdtempSync(join(tmpdir(), "orbanex-chromium-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", `--user-data-dir=${browser.profile}`,
                  `--window-size=${width},${height}`, "--autoplay-policy=no-user-gesture-required"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const session = await browser.call("POST", "/session", {
      capabilities: { alwaysMatch: { browserName: "chrome", "goog:chromeOptions": { binary: chromium, args },
                                     "goog:loggingPrefs": { browser: "ALL" } } },
    });
    browser.session = session.sessionId;
    return browser;
  }

  constructor(driver, base) {
    this.driver = driver;
    this.base = base;
    this.session = null;
  }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {
      method, headers: { "Content-Type": "application/json" }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error))
      throw new Error(`${method} ${path}: ${answer.value ? answer.value.error + ": " + answer.value.message : response.status}`);
    return answer.value;
  }

  in(path) { return `/session/${this.session}${path}`; }
  open(url) { return this.call("POST", this.in("/url"), { url }); }
  run(script, ...args) { return this.call("POST", this.in("/execute/sync"), { script, args }); }
  screenshot() { return this.call("GET", this.in("/screenshot")); }
  // The browser's console since the last call: [{level, message}].
  log() { return this.call("POST", this.in("/se/log"), { type: "browser" }); }

  // Waits until the page's Expression is true (or gives a value), at most Ms.
  async until(expression, ms, what) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await this.run(`return (${expression});`);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waited ${ms} ms in vain for ${what || expression}`);
      await sleep(50);
    }
  }

  async keys(sequence) {
    const actions = [];
    for (const step of sequence) {
      if (step.down) actions.push({ type: "keyDown", value: step.down });
      else if (step.up) actions.push({ type: "keyUp", value: step.up });
      else actions.push({ type: "keyDown", value: step }, { type: "keyUp", value: step });
    }
    await this.call("POST", this.in("/actions"), { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  // One key, with modifiers held around it: press("d", Keys.Alt).
  press(key, ...modifiers) {
    return this.keys([...modifiers.map((m) => ({ down: m })), key, ...modifiers.reverse().map((m) => ({ up: m }))]);
  }

  async pointer(steps) {
    const actions = steps.map((step) =>
      step.move ? { type: "pointerMove", duration: 0, origin: "viewport", x: step.move[0], y: step.move[1] }
                : { type: step.down !== undefined ? "pointerDown" : "pointerUp", button: step.down ?? step.up });
    await this.call("POST", this.in("/actions"), {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
    });
  }

  async stop() {
    try {
      if (this.session) await this.call("DELETE", this.in(""));
    } catch (e) {
      // the browser is gone already
    }
    this.driver.kill();
    if (this.profile) rmSync(this.profile, { recursive: true, force: true });
  }
}
