// The page around the viewer: starts the program (orbanex.js, built by
// emcc), shows its frames in the canvas, queues keys, pointer and touch for
// the canvas driver, plays its speaker through Web Audio, puts the person's
// DXF files into the drawing folder, and shows the program's last console
// lines with a button that starts it again when it ends.
//
// Query parameters (for tests and measurements):
//   script=URL   the driver's script mode: the input of the script at URL,
//                with the headless driver's virtual clock; its shots are
//                kept in OrbanexPage.shots as PNG data URLs
//   marks=1      shots are only time marks (OrbanexPage.marks)
//   ini=URL      the configuration file at URL in place of the built one
"use strict";

var OrbanexPage = (function () {
  var ScreenWidth = 640, ScreenHeight = 480;
  var ProgramDir = "/web/orbanex/ORBANEX";  // where the build preloads it
  var DrawingDir = ProgramDir + "/DXF";
  var ConsoleLines = 12;
  var ToneHoldSeconds = 0.008;

  var params = new URLSearchParams(window.location.search);
  var canvas, context, endBox, consoleBox;
  var instance = null;       // the running program's module
  var input = [];            // records for the driver's Poll
  var userFiles = [];        // [name, bytes] the person added, kept across restarts
  var lines = [];            // the program's console output
  var audio = null;
  var scriptText = null;
  var iniText = null;

  var page = {
    state: "loading",        // loading, running, ended
    exitStatus: null,
    shots: [],               // [{name, url}] in script mode
    marks: [],               // [{name, time}] with marks=1
    errors: [],              // uncaught errors and aborts
    // Milliseconds since the page's navigation began.
    times: { script: performance.now(), firstFrame: null, menuBar: null, ended: null },
    frames: 0,
    starts: 0,
    sounds: 0,               // the program's Sound and NoSound calls
  };

  // ---- the driver's side ----

  function modifiers(e) {
    var bits = 0;
    if (e.shiftKey) bits |= 1;
    if (e.ctrlKey) bits |= 2;
    if (e.altKey) bits |= 4;
    if (e.getModifierState && e.getModifierState("AltGraph")) bits |= 8;
    return bits;
  }

  var lastModifiers = 0;

  function push(record) {
    if (page.state !== "running") return;
    if (record.mods === undefined) record.mods = lastModifiers;
    else lastModifiers = record.mods;
    input.push(record);
    if (input.length > 4096) input.splice(0, input.length - 4096);
    // The program's idle wait ends: it takes the input at once, after this
    // event's handler.
    if (bridge.wake) {
      var wake = bridge.wake;
      bridge.wake = null;
      setTimeout(wake, 0);
    }
  }

  var bridge = {
    wake: null,              // ends the program's idle wait (set by the driver)
    takeInput: function () { return input.length ? input.shift() : null; },
    present: function (rgba, width, height) {
      var image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      page.frames++;
      var now = performance.now();
      if (page.times.firstFrame === null) page.times.firstFrame = now;
      // The menu bar: its background colour across the top row of the screen.
      if (page.times.menuBar === null) {
        var at = (2 * width + width - 4) * 4;
        if (rgba[at] === 0x55 && rgba[at + 1] === 0xFF && rgba[at + 2] === 0xFF)
          page.times.menuBar = now;
      }
    },
    // A shot of the script mode: the canvas as a PNG, and the swap files
    // that exist at that moment.
    shot: function (name) {
      if (params.get("marks") === "1") {
        page.marks.push({ name: name, time: performance.now() });
        return;
      }
      var swap = instance.FS.readdir(ProgramDir).filter(function (file) { return /\.SWP$/i.test(file); });
      page.shots.push({ name: name, url: canvas.toDataURL("image/png"), swapFiles: swap });
    },
    sound: function (hertz) {
      page.sounds++;
      sound(hertz);
    },
  };

  // ---- speaker ----

  function startAudio() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      var ctx = new Context();
      var oscillator = ctx.createOscillator();
      var gain = ctx.createGain();
      oscillator.type = "square";
      gain.gain.value = 0;
      oscillator.connect(gain);
      gain.connect(ctx.destination);
      oscillator.start();
      audio = { ctx: ctx, oscillator: oscillator, gain: gain, since: 0, suspendTimer: 0 };
      ctx.suspend();
    } catch (e) {
      audio = null;
    }
  }

  // A tone switched off at once (the about box's launch clicks) still sounds
  // for a few milliseconds. A silent speaker suspends the audio context, so
  // that an idle page does no audio work.
  var SilenceBeforeSuspendMs = 2000;

  function sound(hertz) {
    if (!audio) return;
    var now = audio.ctx.currentTime;
    clearTimeout(audio.suspendTimer);
    if (hertz > 0) {
      if (audio.ctx.state === "suspended") audio.ctx.resume();
      audio.oscillator.frequency.setValueAtTime(hertz, now);
      audio.gain.gain.setValueAtTime(0.08, now);
      audio.since = now;
    } else {
      audio.gain.gain.setValueAtTime(0, Math.max(now, audio.since + ToneHoldSeconds));
      audio.suspendTimer = setTimeout(function () {
        if (audio.ctx.state === "running") audio.ctx.suspend();
      }, SilenceBeforeSuspendMs);
    }
  }

  // ---- keys, pointer, touch ----

  function screenPoint(clientX, clientY) {
    var box = canvas.getBoundingClientRect();
    var x = Math.floor((clientX - box.left) * ScreenWidth / box.width);
    var y = Math.floor((clientY - box.top) * ScreenHeight / box.height);
    return { x: Math.max(0, Math.min(ScreenWidth - 1, x)), y: Math.max(0, Math.min(ScreenHeight - 1, y)) };
  }

  var ButtonNames = ["left", "middle", "right"];

  function onKeyDown(e) {
    startAudio();
    if (page.state !== "running" || e.target.tagName === "INPUT" || e.target.tagName === "BUTTON") return;
    // Reload, full screen and the developer tools stay the browser's.
    if (e.key === "F5" || e.key === "F11" || e.key === "F12" || (e.ctrlKey && (e.key === "r" || e.key === "R"))) return;
    e.preventDefault();
    push({ type: 1, code: e.code, key: e.key, mods: modifiers(e) });
  }

  function onKeyUp(e) {
    if (page.state !== "running" || e.target.tagName === "INPUT" || e.target.tagName === "BUTTON") return;
    e.preventDefault();
    push({ type: 5, mods: modifiers(e) });
  }

  function onMouseMove(e) {
    var p = screenPoint(e.clientX, e.clientY);
    push({ type: 2, a: p.x, b: p.y, mods: modifiers(e) });
  }

  function onMouseButton(e) {
    startAudio();
    if (e.button > 2) return;
    if (e.type === "mousedown") {
      e.preventDefault();
      canvas.focus();
    }
    var p = screenPoint(e.clientX, e.clientY);
    push({ type: e.type === "mousedown" ? 3 : 4, a: p.x, b: p.y, key: ButtonNames[e.button], mods: modifiers(e) });
  }

  // Touch is the left button.
  function onTouch(e) {
    startAudio();
    e.preventDefault();
    var touch = e.changedTouches[0];
    if (!touch) return;
    var p = screenPoint(touch.clientX, touch.clientY);
    if (e.type === "touchstart") {
      push({ type: 2, a: p.x, b: p.y });
      push({ type: 3, a: p.x, b: p.y, key: "left" });
    } else if (e.type === "touchmove") {
      push({ type: 2, a: p.x, b: p.y });
    } else {
      push({ type: 4, a: p.x, b: p.y, key: "left" });
    }
  }

  // ---- the person's drawings ----

  function writeDrawing(module, name, bytes) {
    try {
      module.FS.writeFile(DrawingDir + "/" + name, bytes);
    } catch (e) {
      console.warn("ORBANEX: " + name + " cannot be stored: " + e);
    }
  }

  // Files into the drawing folder: the load dialog lists them the next time
  // it reads the folder.
  function addFiles(files) {
    var pending = [];
    Array.prototype.forEach.call(files, function (file) {
      var name = file.name.replace(/[\/\\]/g, "_");
      if (!name || name === "." || name === "..") return;
      pending.push(file.arrayBuffer().then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        userFiles = userFiles.filter(function (entry) { return entry[0] !== name; });
        userFiles.push([name, bytes]);
        if (instance && page.state === "running") writeDrawing(instance, name, bytes);
        return name;
      }));
    });
    return Promise.all(pending).then(function (names) {
      if (names.length) document.getElementById("hint").textContent = "Im Ordner DXF: " + names.join(", ");
      canvas.focus();
      return names;
    });
  }

  // ---- start and end ----

  // Whole multiples of the screen where the page has room, scaled down where
  // it has not; placed on whole pixels of the page.
  function scaleCanvas() {
    var stage = document.getElementById("stage");
    var room = Math.min(stage.clientWidth / ScreenWidth, stage.clientHeight / ScreenHeight);
    var scale = room >= 1 ? Math.floor(room) : room;
    var width = Math.floor(ScreenWidth * scale), height = Math.floor(ScreenHeight * scale);
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    canvas.style.left = Math.max(0, Math.floor((stage.clientWidth - width) / 2)) + "px";
    canvas.style.top = Math.max(0, Math.floor((stage.clientHeight - height) / 2)) + "px";
  }

  function showEnd() {
    consoleBox.textContent = lines.slice(-ConsoleLines).join("\n");
    document.getElementById("status").textContent =
        page.exitStatus >= 0 ? "Exit-Status " + page.exitStatus : "Programm abgebrochen";
    endBox.style.display = "flex";
    document.getElementById("restart").focus();
  }

  function ended(status) {
    if (page.state === "ended") return;
    page.state = "ended";
    page.exitStatus = status;
    page.times.ended = performance.now();
    sound(0);
    input = [];
    showEnd();
  }

  function run() {
    page.state = "loading";
    page.exitStatus = null;
    page.starts++;
    lines = [];
    input = [];
    endBox.style.display = "none";
    var module = {
      canvas: canvas,
      orbanexPage: bridge,
      thisProgram: ProgramDir + "/orbanex",
      print: function (text) {
        lines.push(text);
        console.log(text);
      },
      printErr: function (text) {
        lines.push(text);
        console.warn(text);
      },
      preRun: [function (m) {
        // The program finds its directory from the command line it was
        // started with.
        m.FS.mkdirTree("/proc/self");
        m.FS.writeFile("/proc/self/cmdline", ProgramDir + "/orbanex\0");
        m.FS.chdir(ProgramDir);
        userFiles.forEach(function (entry) { writeDrawing(m, entry[0], entry[1]); });
        if (iniText !== null) m.FS.writeFile(ProgramDir + "/ORBANEX.INI", iniText);
        if (scriptText !== null) {
          m.FS.writeFile("/tmp/session.script", scriptText);
          m.ENV.VDI_SCRIPT = "/tmp/session.script";
        }
      }],
      onRuntimeInitialized: function () { page.state = "running"; },
      onExit: function (status) { ended(status); },
      onAbort: function (what) {
        page.errors.push(String(what));
        ended(-1);
      },
    };
    instance = module;
    OrbanexModule(module);
    canvas.focus();
  }

  page.start = function () {
    canvas = document.getElementById("screen");
    context = canvas.getContext("2d");
    endBox = document.getElementById("end");
    consoleBox = document.getElementById("console");
    scaleCanvas();
    window.addEventListener("resize", scaleCanvas);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("keyup", onKeyUp, true);
    window.addEventListener("mousemove", onMouseMove);
    canvas.addEventListener("mousedown", onMouseButton);
    window.addEventListener("mouseup", onMouseButton);
    canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    ["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (kind) {
      canvas.addEventListener(kind, onTouch, { passive: false });
    });
    var picker = document.getElementById("files");
    // The keys stay the viewer's: the focus goes back to the canvas at once.
    document.getElementById("open").addEventListener("click", function () {
      picker.click();
      canvas.focus();
    });
    picker.addEventListener("change", function () {
      addFiles(picker.files);
      picker.value = "";
    });
    document.addEventListener("dragover", function (e) {
      e.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", function () { document.body.classList.remove("dragging"); });
    document.addEventListener("drop", function (e) {
      e.preventDefault();
      document.body.classList.remove("dragging");
      if (e.dataTransfer && e.dataTransfer.files) addFiles(e.dataTransfer.files);
    });
    document.getElementById("restart").addEventListener("click", run);
    window.addEventListener("error", function (e) { page.errors.push(String(e.message || e)); });
    var fetchText = function (name) {
      var url = params.get(name);
      if (!url) return Promise.resolve(null);
      return fetch(url).then(function (response) {
        if (!response.ok) throw new Error(url + ": " + response.status);
        return response.text();
      });
    };
    Promise.all([fetchText("script"), fetchText("ini")]).then(function (texts) {
      scriptText = texts[0];
      iniText = texts[1];
      run();
    });
  };

  page.addFiles = addFiles;
  page.restart = run;
  // The names in a folder of the running (or ended) program's file system.
  page.bridge = bridge;  // the driver's side, for diagnostics
  page.audioState = function () { return audio ? audio.ctx.state : null; };
  page.list = function (path) { return instance ? instance.FS.readdir(path) : []; };
  return page;
})();
