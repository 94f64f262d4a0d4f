// The page's figures in headless Chromium, for several pages side by side in one run (each
// round measures every page once, in turns, so that the machine's load falls on all alike):
//   first   navigation start to the program's first picture on the shown canvas, from file://
//   net     the same over a 1.6 Mbit/s link (150 ms round trip), the page served gzip -9 from
//           a server on 127.0.0.1
//   cpu     CPU time of all of Chromium's processes over 10 s of the DC machine's animation
//           (keys 11), at a laptop's 1366 x 768 and a phone's 390 x 844 (device scale 3)
// Two pages of its own stand beside them: a trivial canvas page that puts one 640 x 480 picture
// at once (the floor of "first"), and one that only puts 640 x 480 rows every display frame
// (the floor of "cpu").
// Usage: node measure-web-page.js [--rounds N] [--what first,net,cpu] NAME=PAGE.html ...
// (NODE_PATH must find puppeteer-core; KV_COMMON names tests/web/common.js)
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const common = require(process.env.KV_COMMON || path.join(__dirname, '../tests/web/common.js'));

const TICKS_PER_SECOND = 100; // the kernel's clock ticks in /proc/PID/stat (USER_HZ)

function parseArgs() {
  const found = { rounds: 7, what: ['first', 'net', 'cpu'], pages: [] };
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--rounds') {
      found.rounds = Number(args[++i]);
    } else if (args[i] === '--what') {
      found.what = args[++i].split(',');
    } else {
      const at = args[i].indexOf('=');
      found.pages.push({ name: args[i].substring(0, at), file: path.resolve(args[i].substring(at + 1)),
        program: true });
    }
  }
  return found;
}

// The two pages of this script, written into a temporary folder.
function floorPages(dir) {
  const trivial = path.join(dir, 'trivial.html');
  fs.writeFileSync(trivial, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; background: #000; }
canvas { display: block; width: min(100vw, calc(100vh * 4 / 3)); }</style></head>
<body><canvas id="screen" width="640" height="480"></canvas><script>
var image = new ImageData(640, 480);
for (var i = 0; i < image.data.length; i += 4) { image.data[i + 2] = 170; image.data[i + 3] = 255; }
document.getElementById('screen').getContext('2d', { alpha: false }).putImageData(image, 0, 0);
</script></body></html>
`);
  const rows = path.join(dir, 'floor.html');
  fs.writeFileSync(rows, `<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; background: #000; }
canvas { display: block; width: min(100vw, calc(100vh * 4 / 3)); }</style></head>
<body><canvas id="screen" width="640" height="480" data-idle="true"></canvas><script>
var context = document.getElementById('screen').getContext('2d', { alpha: false });
var image = new ImageData(640, 480);
var words = new Uint32Array(image.data.buffer);
var frame = 0;
function put() {
  words.fill(0xff000000);
  words.fill(0xffaa0000, (frame % 480) * 640, (frame % 480 + 1) * 640);
  context.putImageData(image, 0, 0);
  frame += 1;
  requestAnimationFrame(put);
}
requestAnimationFrame(put);
</script></body></html>
`);
  return { trivial, rows };
}

// Before any script of the page: notes when the first picture reaches a canvas in the document
// (putImageData or drawImage on it) and when the frame that paints it is over: a picture drawn
// in a frame's callbacks is painted in that frame, one drawn in a task between frames in the
// next; a message posted from the frame's callbacks arrives once its painting is done.
function firstPictureProbe() {
  let inFrame = false;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = function (callback) {
    return request(function (time) {
      inFrame = true;
      try {
        callback(time);
      } finally {
        inFrame = false;
      }
    });
  };
  window.kvProbe = { drawn: 0, shown: 0 };
  function afterPaint() {
    const channel = new MessageChannel();
    channel.port1.onmessage = function () {
      window.kvProbe.shown = performance.now();
      channel.port1.close();
    };
    channel.port2.postMessage(0);
  }
  function note(context) {
    if (window.kvProbe.drawn || !context.canvas.isConnected) {
      return;
    }
    window.kvProbe.drawn = performance.now();
    if (inFrame) {
      afterPaint();
    } else {
      request(afterPaint);
    }
  }
  for (const name of ['putImageData', 'drawImage']) {
    const original = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function () {
      const result = original.apply(this, arguments);
      note(this);
      return result;
    };
  }
}

async function firstPicture(browser, url, network) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(firstPictureProbe);
    if (network) {
      await page.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8,
        latency: 150 });
    }
    await page.goto(url, { waitUntil: 'load', timeout: 60000 });
    await page.waitForFunction(() => window.kvProbe.shown > 0, { timeout: 60000, polling: 20 });
    const probe = await page.evaluate(() => window.kvProbe);
    await page.close();
    return probe;
  } finally {
    await context.close();
  }
}

// The page as a server would send it compressed.
function startServer(files) {
  const bodies = new Map();
  for (const [name, file] of files) {
    bodies.set('/' + name + '.html', zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  }
  const server = http.createServer((request, response) => {
    const body = bodies.get(request.url.split('#')[0].split('?')[0]);
    if (!body) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8',
      'Content-Encoding': 'gzip', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// Every process of the tree under pid, and the clock ticks each has used (user and system).
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
      const fields = stat.substring(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch (ignored) {
      // the process ended meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === root) {
        return true;
      }
      if (!parents.has(p)) {
        return false;
      }
    }
    return false;
  };
  const result = new Map();
  for (const [pid, used] of ticks) {
    if (inTree(pid)) {
      result.set(pid, used);
    }
  }
  return result;
}

const VIEWS = {
  laptop: { width: 1366, height: 768, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
  phone: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
};

// Per cent of one core that Chromium's processes took together over 10 s of the animation.
async function animationCpu(entry, view) {
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport(VIEWS[view]);
    const url = 'file://' + entry.file + (entry.program ? '#keys=11' : '');
    await page.goto(url, { waitUntil: 'load' });
    await common.waitIdle(page);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const pid = browser.process().pid;
    const frames = () => page.evaluate(() =>
      (window.kelvanorPage ? window.kelvanorPage.frames : 0));
    const framesBefore = await frames();
    const before = treeTicks(pid);
    const start = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, 10000));
    const after = treeTicks(pid);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const presents = (await frames()) - framesBefore;
    let used = 0;
    for (const [p, t] of after) {
      used += t - (before.get(p) || 0);
    }
    return { cpu: used / TICKS_PER_SECOND / seconds * 100, presents: presents / seconds };
  } finally {
    await browser.close();
  }
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function summary(values, digits) {
  const sorted = values.slice().sort((a, b) => a - b);
  return median(values).toFixed(digits) + ' (' + sorted[0].toFixed(digits) + ' to ' +
    sorted[sorted.length - 1].toFixed(digits) + ')';
}

function loadAverage() {
  return os.loadavg().map((v) => v.toFixed(1)).join(' ');
}

// Each round measures every entry once; the order turns from round to round.
async function rounds(count, entries, measure) {
  const results = entries.map(() => []);
  for (let round = 0; round < count; ++round) {
    for (let k = 0; k < entries.length; ++k) {
      const i = (k + round) % entries.length;
      results[i].push(await measure(entries[i]));
    }
  }
  return results;
}

function report(title, entries, results, pick, digits, unit, floorIndex) {
  console.log(title);
  const floor = floorIndex >= 0 ? median(results[floorIndex].map(pick)) : 0;
  entries.forEach((entry, i) => {
    const value = median(results[i].map(pick));
    const ratio = floor > 0 && i !== floorIndex ? '  ' + (value / floor).toFixed(2) + ' x ' +
      entries[floorIndex].name : '';
    console.log('  ' + entry.name.padEnd(10) + summary(results[i].map(pick), digits) + ' ' + unit +
      ratio);
  });
}

(async () => {
  const opts = parseArgs();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-measure-'));
  const own = floorPages(dir);
  try {
    console.log('load average at the start: ' + loadAverage() + ' (' + os.cpus().length +
      ' cores)');
    if (opts.what.includes('first') || opts.what.includes('net')) {
      const entries = [...opts.pages, { name: 'trivial', file: own.trivial }];
      const browser = await common.launch();
      let server = null;
      try {
        if (opts.what.includes('first')) {
          const results = await rounds(opts.rounds, entries, (e) =>
            firstPicture(browser, 'file://' + e.file, false));
          report('first picture on the shown canvas, file://, median of ' + opts.rounds +
            ' (range), painted:', entries, results, (r) => r.shown, 1, 'ms', -1);
          report('  the same, drawn on the canvas (before the frame that paints it):', entries,
            results, (r) => r.drawn, 1, 'ms', -1);
        }
        if (opts.what.includes('net')) {
          server = await startServer(entries.map((e) => [e.name, e.file]));
          const base = 'http://127.0.0.1:' + server.address().port + '/';
          const results = await rounds(Math.max(3, opts.rounds >> 1), entries, (e) =>
            firstPicture(browser, base + e.name + '.html', true));
          report('first picture over 1.6 Mbit/s, 150 ms round trip, served gzip -9, median ' +
            '(range):', entries, results, (r) => r.shown / 1000, 2, 's', -1);
        }
      } finally {
        if (server) {
          server.close();
        }
        await browser.close();
      }
    }
    if (opts.what.includes('cpu')) {
      const entries = [...opts.pages, { name: 'floor', file: own.rows, program: false }];
      for (const view of ['laptop', 'phone']) {
        const results = await rounds(Math.max(3, opts.rounds >> 1), entries, (e) =>
          animationCpu(e, view));
        const v = VIEWS[view];
        report('DC machine animation, CPU of all browser processes over 10 s, ' + v.width +
          ' x ' + v.height + ' at device scale ' + v.deviceScaleFactor + ', % of one core:',
        entries, results, (r) => r.cpu, 1, '%', entries.length - 1);
        report('  presents per second:', entries.slice(0, -1), results, (r) => r.presents, 1, '/s',
          -1);
      }
    }
    console.log('load average at the end: ' + loadAverage());
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
