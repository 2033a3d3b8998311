// The web build in a real browser: Debian's chromium, headless, driven
// through chromedriver, against the site served on localhost.
//
//   node tests/web/browser_test.mjs NATIVE_BUILD WEB_BUILD [--speed]
//
// 1. Script mode: the page plays the demo session's script with the
//    headless driver's virtual clock; every canvas screenshot equals the
//    headless driver's screenshot of the same script, pixel for pixel.
// 2. Real key and pointer input: a DXF file with a long name dropped on the
//    page appears in the load dialog and is drawn; a menu opens, the program
//    quits, the page shows its last console lines and starts it again. Each
//    screen equals the headless driver's screen of the same input.
// 3. The page's console shows no error.
// With --speed it also measures, and prints: page load to the menu bar, the
// redraw of four tiled drawings against the headless driver, and the idle
// page's processor use.
import { spawnSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, linkSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
         symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { basename, dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { comparePictures, decodePng } from "./png.mjs";
import { Browser, Keys } from "./webdriver.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, "../..");
const [nativeBuild, webBuild] = process.argv.slice(2, 4).map((p) => resolve(p));
const speed = process.argv.includes("--speed");
const pictureAt = process.argv.indexOf("--picture");
const pictureFile = pictureAt > 0 ? resolve(process.argv[pictureAt + 1]) : null;
const site = join(webBuild, "site");
const work = mkdtempSync(join(tmpdir(), "orbanex-web-test-"));
const keep = process.env.ORBANEX_SHOTS ? resolve(process.env.ORBANEX_SHOTS) : null;

let passed = 0, failed = 0;
function check(condition, what) {
  if (condition) {
    ++passed;
    console.log(`ok: ${what}`);
  } else {
    ++failed;
    console.log(`FAILED: ${what}`);
  }
  return condition;
}

// ---- the headless driver's side ----

function dosPath(host) { return "C:" + host.replace(/\//g, "\\"); }

// A program directory of its own (like tools/demo.sh's): the build's files,
// the headless driver, the full reading as in the web build's
// configuration, and the extra drawings given. Name is six characters or
// more, so that the load dialog shortens the drawing folder to
// "C:\..\ORBANEX\DXF", as it shortens the page's.
// The program finds its directory through the real path of its executable:
// a hard link (a copy across file systems) makes the folder its own.
function placeExecutable(from, to) {
  try {
    linkSync(from, to);
  } catch {
    copyFileSync(from, to);
    chmodSync(to, 0o755);
  }
}

function nativeProgramDir(name, extra = {}) {
  const dir = join(work, name, "ORBANEX");
  mkdirSync(join(dir, "DXF"), { recursive: true });
  const built = join(nativeBuild, "ORBANEX");
  for (const file of readdirSync(built))
    if (file === "orbanex") placeExecutable(join(built, file), join(dir, file));
    else if (file !== "ORBANEX.INI" && file !== "DXF") symlinkSync(join(built, file), join(dir, file));
  for (const file of readdirSync(join(built, "DXF"))) symlinkSync(join(built, "DXF", file), join(dir, "DXF", file));
  for (const [file, bytes] of Object.entries(extra)) writeFileSync(join(dir, "DXF", file), bytes);
  let ini = readFileSync(join(built, "ORBANEX.INI"), "latin1");
  ini = ini.replace(/^video=[A-Za-z]*/m, "video=MEMORY").replace(/^DXFDir=.*$/m, "DXFDir=" + dosPath(join(dir, "DXF")))
           .replace(/^SwapDir=.*$/m, "SwapDir=" + dosPath(dir));
  if (/^\s*Reading\s*=/m.test(ini)) ini = ini.replace(/^\s*Reading\s*=.*$/m, "Reading=FULL");
  else ini = ini.replace("[AutoCad]\r\n", "[AutoCad]\r\nReading=FULL\r\n");
  writeFileSync(join(dir, "ORBANEX.INI"), ini, "latin1");
  return dir;
}

// Runs Script (with @SHOTS@ for the shot folder) on the headless driver;
// the screenshots by file name, the exit status and the run's time.
function runNative(dir, script) {
  const shots = join(dir, "..", "shots");
  mkdirSync(shots, { recursive: true });
  const scriptFile = join(dir, "..", "session.script");
  writeFileSync(scriptFile, script.replace(/@SHOTS@/g, shots));
  const started = process.hrtime.bigint();
  const run = spawnSync(join(dir, "orbanex"), [], { cwd: dir, env: { ...process.env, VDI_SCRIPT: scriptFile,
                                                    XDG_CONFIG_HOME: join(dir, "..", "no-user-config") },
                                                    encoding: "utf8", timeout: 120000 });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  const pictures = {};
  for (const file of readdirSync(shots)) pictures[file] = decodePng(readFileSync(join(shots, file)));
  return { status: run.status, stdout: run.stdout, pictures, ms };
}

// ---- the site ----

const Types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".script": "text/plain; charset=utf-8" };
const served = {};  // extra files under /test/

function serve() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let body = served[path];
    if (body === undefined) {
      const file = join(site, path === "/" ? "index.html" : path);
      if (!file.startsWith(site) || !existsSync(file)) {
        response.writeHead(404);
        response.end();
        return;
      }
      body = readFileSync(file);
    }
    response.writeHead(200, { "Content-Type": Types[extname(path === "/" ? "index.html" : path)] || "application/octet-stream",
                              "Cache-Control": "no-store" });
    response.end(body);
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

function picture(dataUrl) { return decodePng(Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ""), "base64")); }

function keepPicture(name, dataUrl) {
  if (!keep) return;
  mkdirSync(keep, { recursive: true });
  writeFileSync(join(keep, name), Buffer.from(dataUrl.replace(/^data:image\/png;base64,/, ""), "base64"));
}

function describe(difference) {
  if (difference.count < 0) return difference.reason;
  return difference.count === 0 ? "equal" : `${difference.count} pixels differ in ${difference.box.join(",")}`;
}

const canvasShot = `return document.getElementById("screen").toDataURL("image/png");`;

// Waits until the canvas shows Expected (outside Masks); false after Ms.
async function canvasBecomes(browser, expected, name, masks = [], ms = 20000) {
  const end = Date.now() + ms;
  let difference, url;
  do {
    url = await browser.run(canvasShot);
    difference = comparePictures(picture(url), expected, masks);
    if (difference.count === 0) break;
    await new Promise((done) => setTimeout(done, 100));
  } while (Date.now() < end);
  keepPicture(`live-${name}`, url);
  return check(difference.count === 0, `live screen ${name} equals the headless driver's (${describe(difference)})`);
}

// ---- the tests ----

async function scriptMode(browser, base) {
  const demo = readFileSync(join(source, "resources", "demo.script"), "utf8");
  const native = runNative(nativeProgramDir("demo-session"), demo);
  check(native.status === 0, `the demo session ends normally on the headless driver (status ${native.status})`);
  served["/test/demo.script"] = demo.replace(/@SHOTS@\//g, "");
  await browser.open(`${base}/?script=/test/demo.script`);
  await browser.until(`OrbanexPage.state === "ended"`, 180000, "the end of the demo session in the page");
  const page = await browser.run(`return { status: OrbanexPage.exitStatus, shots: OrbanexPage.shots,
                                           sounds: OrbanexPage.sounds,
                                           end: document.getElementById("console").textContent };`);
  check(page.sounds > 0, `the about box's launches reach the page's speaker (${page.sounds} calls)`);
  check(page.status === 0, `the demo session ends normally in the page (status ${page.status})`);
  check(/Programm beendet\./.test(page.end), `the page shows "Programm beendet." at the end (${JSON.stringify(page.end)})`);
  const names = Object.keys(native.pictures).filter((n) => n !== "last.png").sort();
  check(page.shots.length === names.length,
        `the page took as many screenshots as the headless driver (${page.shots.length} of ${names.length})`);
  for (const shot of page.shots) {
    const name = basename(shot.name);
    keepPicture(`script-${name}`, shot.url);
    const expected = native.pictures[name];
    if (!check(expected !== undefined, `the headless driver has a screenshot ${name}`)) continue;
    check(comparePictures(picture(shot.url), expected).count === 0,
          `canvas screenshot ${name} equals the headless driver's (${describe(comparePictures(picture(shot.url), expected))})`);
  }
}

// A drawing with a long name, dropped on the page.
const DroppedName = "Flansch mit einem langen Namen für den Test.dxf";

// The live session's input on the headless driver; the page gets the same
// input as real browser events.
const LiveScript = `move 600 400
wait 5
shot @SHOTS@/notice.png
key Enter
shot @SHOTS@/start.png
key Alt+D
shot @SHOTS@/datei.png
key L
shot @SHOTS@/dialog.png
click 150 249
click 495 161
move 450 6
shot @SHOTS@/drawn.png
key Alt+D
key B
shot @SHOTS@/question.png
key Tab
key Space
`;

// After the restart: a touch on the start-up notice's logo closes it.
const RestartScript = `move 600 400
wait 5
shot @SHOTS@/notice.png
click 142 245
shot @SHOTS@/touched.png
`;

// The blinking text cursor of the load dialog's file-name line.
const NameLine = [[244, 150, 420, 178]];

async function liveInput(browser, base) {
  const drawing = readFileSync(join(source, "resources", "drawings", "FLANGE.DXF"));
  const native = runNative(nativeProgramDir("live-session", { [DroppedName]: drawing }), LiveScript);
  check(native.status === 0, `the live session ends normally on the headless driver (status ${native.status})`);
  const expected = native.pictures;
  const afterRestart = runNative(nativeProgramDir("restart-session"), RestartScript).pictures;

  await browser.open(`${base}/`);
  await browser.until(`OrbanexPage.state === "running" && OrbanexPage.times.menuBar !== null`, 60000, "the menu bar");
  const box = await browser.run(`var r = document.getElementById("screen").getBoundingClientRect();
                                 return [r.left, r.top, r.width / 640];`);
  const at = (x, y) => [Math.round(box[0] + x * box[2] + Math.floor(box[2] / 2)),
                        Math.round(box[1] + y * box[2] + Math.floor(box[2] / 2))];
  const look = await browser.run(`var c = document.getElementById("screen");
    return { cursor: getComputedStyle(c).cursor, width: c.clientWidth, height: c.clientHeight,
             audio: OrbanexPage.audioState() };`);
  check(look.cursor === "none", `the host's pointer is hidden over the canvas (${look.cursor})`);
  check(look.width === 1280 && look.height === 960, `the screen is shown twice enlarged (${look.width} x ${look.height})`);
  check(look.audio === null, "no audio before the first key or click");
  await browser.pointer([{ move: at(600, 400) }]);
  await canvasBecomes(browser, expected["notice.png"], "notice.png");

  // The drop: the page's drop handler gets the file as a browser drop gives it.
  await browser.run(`var bytes = Uint8Array.from(atob(arguments[1]), function (c) { return c.charCodeAt(0); });
    var transfer = new DataTransfer();
    transfer.items.add(new File([bytes], arguments[0]));
    document.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));`,
    DroppedName, drawing.toString("base64"));
  await browser.until(`document.getElementById("hint").textContent.indexOf(${JSON.stringify(DroppedName)}) >= 0`,
                      10000, "the dropped file in the drawing folder");

  await browser.press(Keys.Enter);
  await canvasBecomes(browser, expected["start.png"], "start.png");
  check(await browser.run(`return OrbanexPage.audioState() !== null;`), "the first key starts the page's audio");
  // Keys the browser would act on are the viewer's: taken from the browser,
  // and (in the main window, which ignores them) changing nothing.
  await browser.run(`window.orbanexPrevented = [];
    window.addEventListener("keydown", function (e) { window.orbanexPrevented.push(e.key + ":" + e.defaultPrevented); });`);
  await browser.press(Keys.PageDown, Keys.Control);
  await browser.press(Keys.PageUp, Keys.Alt);
  await browser.press(Keys.F1, Keys.Shift);
  const prevented = await browser.run(`return window.orbanexPrevented.filter(function (k) {
    return !/^(Control|Alt|Shift):/.test(k); });`);
  check(prevented.length === 3 && prevented.every((k) => k.endsWith(":true")),
        `Ctrl+PgDn, Alt+PgUp and Shift+F1 are taken from the browser (${prevented})`);
  await canvasBecomes(browser, expected["start.png"], "start.png after keys the main window ignores");
  await browser.press("d", Keys.Alt);
  await canvasBecomes(browser, expected["datei.png"], "datei.png");
  await browser.press("l");
  await canvasBecomes(browser, expected["dialog.png"], "dialog.png (the dropped file in the list)", NameLine);
  await browser.pointer([{ move: at(150, 249) }, { down: 0 }, { up: 0 }]);
  await browser.pointer([{ move: at(495, 161) }, { down: 0 }, { up: 0 }]);
  await browser.pointer([{ move: at(450, 6) }]);
  await canvasBecomes(browser, expected["drawn.png"], "drawn.png (the dropped file drawn)");
  await browser.press("d", Keys.Alt);
  await browser.press("b");
  await canvasBecomes(browser, expected["question.png"], "question.png");
  await browser.press(Keys.Tab);
  await browser.press(" ");
  await browser.until(`OrbanexPage.state === "ended"`, 20000, "the end after Beenden");
  const end = await browser.run(`return { status: OrbanexPage.exitStatus, text: document.getElementById("console").textContent,
                                          shown: getComputedStyle(document.getElementById("end")).display };`);
  check(end.status === 0 && end.shown !== "none" && /Programm beendet\./.test(end.text),
        `after Beenden the page shows the last console lines (${JSON.stringify(end)})`);
  const restart = await browser.run(`var r = document.getElementById("restart").getBoundingClientRect();
                                     return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`);
  await browser.pointer([{ move: restart }, { down: 0 }, { up: 0 }]);
  await browser.until(`OrbanexPage.state === "running" && OrbanexPage.starts === 2 &&
                       getComputedStyle(document.getElementById("end")).display === "none"`, 30000, "the restart");
  const kept = await browser.run(`return OrbanexPage.list("/web/orbanex/ORBANEX/DXF");`);
  check(kept.includes(DroppedName), `the restart button starts the program again, the dropped drawing still there (${kept})`);
  await browser.pointer([{ move: at(600, 400) }]);
  await canvasBecomes(browser, afterRestart["notice.png"], "notice.png after the restart");
  // A tap is the left button: on the logo it closes the notice.
  const [tx, ty] = at(142, 245);
  await browser.call("POST", browser.in("/actions"), { actions: [{ type: "pointer", id: "finger",
    parameters: { pointerType: "touch" }, actions: [{ type: "pointerMove", duration: 0, origin: "viewport", x: tx, y: ty },
                                                    { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }] });
  await canvasBecomes(browser, afterRestart["touched.png"], "touched.png (a tap on the logo)");

  // Ctrl+Break (Ctrl+Pause) ends the program at once, with status 255.
  await browser.press("\uE00B", Keys.Control);
  await browser.until(`OrbanexPage.state === "ended"`, 20000, "the end after Ctrl+Break");
  const broken = await browser.run(`return [OrbanexPage.exitStatus, document.getElementById("status").textContent];`);
  check(broken[0] === 255 && broken[1] === "Exit-Status 255", `Ctrl+Break ends the program with status 255 (${broken})`);
  await browser.run(`document.getElementById("restart").click();`);
  await browser.until(`OrbanexPage.state === "running" && OrbanexPage.starts === 3`, 30000, "the second restart");

  // The button beside the canvas: its file chooser puts files into the drawing folder.
  const chosen = join(work, "Zweite Zeichnung äöü.dxf");
  writeFileSync(chosen, readFileSync(join(source, "resources", "drawings", "TEXTE.DXF")));
  const input = await browser.call("POST", browser.in("/element"), { using: "css selector", value: "#files" });
  await browser.call("POST", browser.in(`/element/${Object.values(input)[0]}/value`), { text: chosen });
  await browser.until(`OrbanexPage.list("/web/orbanex/ORBANEX/DXF").indexOf(${JSON.stringify(basename(chosen))}) >= 0`,
                      10000, "the chosen file in the drawing folder");
  check(true, "a file chosen with the button beside the canvas lands in the drawing folder");

  // A page smaller than the screen shows it scaled down, whole.
  await browser.call("POST", browser.in("/window/rect"), { width: 500, height: 560 });
  const small = await browser.until(`(function () { var c = document.getElementById("screen");
    return c.clientWidth < 640 ? [c.clientWidth, c.clientHeight, window.innerWidth, window.innerHeight] : null; })()`,
    10000, "the scaled-down screen");
  check(small[0] <= small[2] && small[1] <= small[3] - 41 && Math.abs(small[0] * 3 - small[1] * 4) <= 4,
        `in a small page the screen is scaled down and fits (${small.join(" ")})`);
}

// A configuration without heap or EMS room for saved screen areas: menus
// keep them in swap files in the in-memory file system.
async function swapFiles(browser, base) {
  const script = `move 600 400
key Enter
key Alt+D
shot @SHOTS@/open.png
key Esc
shot @SHOTS@/closed.png
key Alt+F
shot @SHOTS@/fenster.png
key Esc
shot @SHOTS@/closed-again.png
`;
  const configure = (ini) => ini.replace("[memory]\r\n", "[memory]\r\nHeapMin=2000000\r\nEMSPagesMin=30000\r\n");
  const dir = nativeProgramDir("swap-session");
  writeFileSync(join(dir, "ORBANEX.INI"), configure(readFileSync(join(dir, "ORBANEX.INI"), "latin1")), "latin1");
  const native = runNative(dir, script);
  served["/test/swap.script"] = script.replace(/@SHOTS@\//g, "");
  served["/test/swap.ini"] = configure(readFileSync(join(webBuild, "ORBANEX", "ORBANEX.INI"), "latin1"));
  await browser.open(`${base}/?script=/test/swap.script&ini=/test/swap.ini`);
  await browser.until(`OrbanexPage.state === "ended"`, 60000, "the end of the swap session");
  const page = await browser.run(`return { shots: OrbanexPage.shots,
                                           left: OrbanexPage.list("/web/orbanex/ORBANEX").filter(function (f) {
                                             return /\\.SWP$/i.test(f); }) };`);
  const open = page.shots.find((shot) => shot.name === "open.png");
  check(open && open.swapFiles.length > 0, `an open menu keeps the screen under it in a swap file (${open && open.swapFiles})`);
  for (const shot of page.shots) {
    const difference = comparePictures(picture(shot.url), native.pictures[shot.name]);
    check(difference.count === 0, `swap session screenshot ${shot.name} equals the headless driver's (${describe(difference)})`);
  }
  check(page.left.length === 0, `no swap file is left at the end (${page.left})`);
}

// A start that fails shows the program's two console lines on the page.
async function startFailure(browser, base) {
  served["/test/novideo.ini"] = readFileSync(join(webBuild, "ORBANEX", "ORBANEX.INI"), "latin1")
                                  .replace(/^video=WEB/m, "video=NONE");
  await browser.open(`${base}/?ini=/test/novideo.ini`);
  await browser.until(`OrbanexPage.state === "ended"`, 30000, "the failed start");
  const text = await browser.run(`return document.getElementById("console").textContent;`);
  check(text === "Programm kann nicht gestartet werden. Fehler: 10\nVideotreiber nicht gefunden.",
        `a failed start shows its two lines (${JSON.stringify(text)})`);
}

// ---- speed ----

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Processor time (ms) of a process and all its descendants.
function treeCpuMs(root) {
  const children = {};
  const times = {};
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      (children[fields[1]] = children[fields[1]] || []).push(name);
      times[name] = Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // the process ended meanwhile
    }
  }
  let ticks = 0;
  const walk = (pid) => {
    ticks += times[pid] || 0;
    for (const child of children[pid] || []) walk(child);
  };
  walk(String(root));
  return ticks * 10;  // 100 clock ticks a second
}

const Rounds = 20;

// Four drawings loaded (the demo session's way), then Rounds times the
// current window zoomed and the four tiled again, between two marks.
function redrawScript(rounds) {
  const demo = readFileSync(join(source, "resources", "demo.script"), "utf8").split("\n");
  const upTo = demo.findIndex((line) => line.includes("four-drawings.png"));
  const lines = demo.slice(0, upTo).filter((line) => !/^shot /.test(line));
  lines.push("shot @SHOTS@/before.png");
  for (let i = 0; i < rounds; ++i) lines.push("key Alt+F", "key Z", "key Alt+F", "key A");
  lines.push("shot @SHOTS@/after.png", "key Alt+D", "key B", "key Tab", "key Space");
  return lines.join("\n") + "\n";
}

async function measure(browser, base) {
  // Page load to the menu bar, and the same start on the headless driver
  // (the program's start up to the first poll, then Ctrl+Break).
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    await browser.open(`${base}/`);
    loads.push(await browser.until(`OrbanexPage.times.menuBar`, 60000, "the menu bar"));
  }
  const starts = [];
  const startDir = nativeProgramDir("start-speed");
  for (let i = 0; i < 5; ++i) starts.push(runNative(startDir, "break\n").ms);
  console.log(`page load to the menu bar: ${median(loads).toFixed(0)} ms (median of 5); ` +
              `native start on the headless driver up to its first poll: ${median(starts).toFixed(1)} ms`);

  // The redraw of four tiled drawings (with a zoom between), per round.
  served["/test/redraw.script"] = redrawScript(Rounds).replace(/@SHOTS@\//g, "");
  const browserRounds = [];
  for (let i = 0; i < 3; ++i) {
    await browser.open(`${base}/?script=/test/redraw.script&marks=1`);
    await browser.until(`OrbanexPage.state === "ended"`, 120000, "the end of the redraw session");
    const marks = await browser.run(`return OrbanexPage.marks;`);
    browserRounds.push((marks[1].time - marks[0].time) / Rounds);
  }
  const nativeRounds = [];
  const redrawDir = nativeProgramDir("redraw-speed");
  for (let i = 0; i < 5; ++i) {
    const many = runNative(redrawDir, redrawScript(Rounds)).ms;
    const none = runNative(redrawDir, redrawScript(0)).ms;
    nativeRounds.push((many - none) / Rounds);
  }
  const inBrowser = median(browserRounds), native = median(nativeRounds);
  console.log(`zoom and four tiled drawings redrawn, per round: browser ${inBrowser.toFixed(1)} ms, ` +
              `headless driver ${native.toFixed(1)} ms (${(inBrowser / native).toFixed(2)} times)`);

  // The idle page: the viewer waiting in its main loop.
  await browser.open(`${base}/`);
  await browser.until(`OrbanexPage.times.menuBar`, 60000, "the menu bar");
  await browser.press(Keys.Enter);
  await new Promise((done) => setTimeout(done, 2000));
  const before = treeCpuMs(browser.driver.pid), started = Date.now();
  const waits = await browser.run(`return OrbanexPage.bridge.waits;`);
  await new Promise((done) => setTimeout(done, 10000));
  const used = treeCpuMs(browser.driver.pid) - before, elapsed = Date.now() - started;
  const wakes = ((await browser.run(`return OrbanexPage.bridge.waits;`)) - waits) / (elapsed / 1000);
  console.log(`idle page: ${(100 * used / elapsed).toFixed(1)} % of a core (all of the browser's processes, ` +
              `${(elapsed / 1000).toFixed(0)} s; the program woke ${wakes.toFixed(0)} times a second)`);
}

// The README's picture of the page: the four sample drawings loaded by
// typing their names, as the demo session does, with a drawing dropped.
async function takePicture(browser, base) {
  await browser.open(`${base}/`);
  await browser.until(`OrbanexPage.state === "running" && OrbanexPage.times.menuBar !== null`, 60000, "the menu bar");
  const drawing = readFileSync(join(source, "resources", "drawings", "FLANGE.DXF"));
  await browser.run(`var bytes = Uint8Array.from(atob(arguments[1]), function (c) { return c.charCodeAt(0); });
    var transfer = new DataTransfer();
    transfer.items.add(new File([bytes], arguments[0]));
    document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));`,
    DroppedName, drawing.toString("base64"));
  const box = await browser.run(`var r = document.getElementById("screen").getBoundingClientRect();
                                 return [r.left, r.top, r.width / 640];`);
  const at = (x, y) => [Math.round(box[0] + x * box[2] + 1), Math.round(box[1] + y * box[2] + 1)];
  await browser.press(Keys.Enter);
  const names = ["FLANGE.DXF", "FLOORPLN.DXF", "ALLKINDS.DXF", "TEXTE.DXF"];
  for (let i = 0; i < 4; ++i) {
    await browser.press("f", Keys.Alt);
    await browser.press(String(i + 1));
    await browser.press("d", Keys.Alt);
    await browser.press("l");
    await new Promise((done) => setTimeout(done, 300));
    await browser.pointer([{ move: at(258, 164) }, { down: 0 }, { up: 0 }]);
    await browser.press(Keys.Backspace);
    await browser.keys([...names[i]].map((ch) => ch));
    await browser.press(Keys.Enter);
    await new Promise((done) => setTimeout(done, 500));
  }
  await browser.pointer([{ move: at(450, 6) }]);
  await new Promise((done) => setTimeout(done, 500));
  writeFileSync(pictureFile, Buffer.from(await browser.screenshot(), "base64"));
  console.log(`picture of the page: ${pictureFile}`);
}

async function main() {
  const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
  const chromedriver = process.env.CHROMEDRIVER || "/usr/bin/chromedriver";
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await Browser.start({ chromium, chromedriver });
  try {
    if (speed) {
      await measure(browser, base);
      return;
    }
    if (pictureFile) {
      await takePicture(browser, base);
      return;
    }
    await scriptMode(browser, base);
    await liveInput(browser, base);
    await swapFiles(browser, base);
    await startFailure(browser, base);
    const errors = (await browser.log()).filter((entry) => entry.level === "SEVERE");
    const pageErrors = await browser.run(`return OrbanexPage.errors;`);
    check(errors.length === 0 && pageErrors.length === 0,
          `the page's console shows no error (${JSON.stringify(errors.concat(pageErrors)).slice(0, 600)})`);
  } finally {
    await browser.stop();
    server.close();
    if (!keep) rmSync(work, { recursive: true, force: true });
  }
  if (speed || pictureFile) return;
  console.log(`browser test: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  console.log(`browser test: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
