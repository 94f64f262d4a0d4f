// How the page draws the program's picture on the shown canvas, in Debian's headless
// Chromium: the first picture at once, not a display frame later; in a moving screen every
// display frame only the rows that changed since the last, in one drawing on the shown canvas,
// and what that leaves there equals the whole picture drawn anew; the program hands over only
// the rows that changed (the DC machine's moving coils are rows 59 to 285). And the machine
// data reader, the second module the page holds, is decoded only when the page is given data.
// Usage: node page_picture_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
'use strict';

const common = require('./common.js');

const failures = [];
function check(ok, what) {
  if (!ok) {
    failures.push(what);
    console.error('FAIL ' + what);
  }
  return ok;
}

const sizes = [
  { name: 'laptop 1366x768', width: 1366, height: 768, ratio: 1 },
  { name: 'phone 390x844', width: 390, height: 844, ratio: 3 },
  { name: 'tablet 1024x768', width: 1024, height: 768, ratio: 2 },
  { name: 'small window 500x400', width: 500, height: 400, ratio: 1 },
];
const moving = ['11', '21L', '51+'];

// Before the page's scripts: counts the drawings on the shown canvas in each display frame and
// notes whether the first one was made in a display frame's callbacks.
function drawingProbe() {
  // Callbacks of one display frame get the same time; drawings outside them count apart.
  const probe = { frame: 'outside', first: null, perFrame: new Map() };
  window.kvDrawings = probe;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    probe.frame = time;
    try {
      callback(time);
    } finally {
      probe.frame = 'outside';
    }
  });
  const original = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function () {
    if (this.canvas.id === 'screen') {
      if (!probe.first) {
        probe.first = { inFrame: probe.frame !== 'outside' };
      }
      probe.perFrame.set(probe.frame, (probe.perFrame.get(probe.frame) || 0) + 1);
    }
    return original.apply(this, arguments);
  };
}

// Over a second of the moving screen: the most drawings on the shown canvas in one display
// frame, and the rows the program handed over.
async function watch(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const shown = window.kelvanorPage;
    const show = shown.show;
    const rows = { top: Infinity, bottom: -Infinity, presents: 0 };
    shown.show = function (image, width, height, top) {
      rows.presents += 1;
      if (image) {
        rows.top = Math.min(rows.top, top);
        rows.bottom = Math.max(rows.bottom, top + image.height);
      }
      return show.apply(this, arguments);
    };
    window.kvDrawings.perFrame.clear();
    setTimeout(() => {
      shown.show = show;
      resolve({ most: Math.max(0, ...window.kvDrawings.perFrame.values()),
        frames: window.kvDrawings.perFrame.size, rows });
    }, 1000);
  }));
}

// The shown canvas as the frames left it, against the whole picture drawn anew: the count of
// differing bytes (the program's presents held back meanwhile).
async function sameAsWholeDrawing(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const shown = window.kelvanorPage;
    const show = shown.show;
    shown.show = function () {};
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const canvas = document.getElementById('screen');
      const context = canvas.getContext('2d');
      const before = context.getImageData(0, 0, canvas.width, canvas.height).data;
      shown.draw();
      const after = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let differ = 0;
      for (let i = 0; i < before.length; ++i) {
        differ += before[i] !== after[i] ? 1 : 0;
      }
      shown.show = show;
      resolve(differ);
    }));
  }));
}

// A mark put on the shown canvas below the picture's row is still there after half a second of
// frames.
async function untouchedBelow(page, row) {
  return page.evaluate((from) => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const y = Math.ceil(from * canvas.height / window.kelvanorPage.picture.height);
    context.fillStyle = '#ff00ff';
    context.fillRect(0, y, canvas.width, canvas.height - y);
    setTimeout(() => {
      const left = context.getImageData(0, y, canvas.width, canvas.height - y).data;
      let kept = true;
      for (let i = 0; i < left.length; i += 4) {
        kept = kept && left[i] === 255 && left[i + 1] === 0 && left[i + 2] === 255;
      }
      window.kelvanorPage.draw(); // the picture again
      resolve(kept);
    }, 500);
  }), row);
}

async function checkMovingScreens(opts, browser) {
  for (const size of sizes) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(drawingProbe);
    await page.setViewport({ width: size.width, height: size.height,
      deviceScaleFactor: size.ratio, isMobile: size.ratio > 1, hasTouch: size.ratio > 1 });
    for (const keys of moving) {
      const label = size.name + ' ' + keys;
      await common.openIdle(page, opts.page, keys);
      const first = await page.evaluate(() => window.kvDrawings.first);
      check(first && !first.inFrame, label + ': the first picture waited for a display frame');
      const seen = await watch(page);
      check(seen.frames >= 2 && seen.most === 1, label + ': ' + seen.most +
        ' drawings on the shown canvas in one display frame (' + seen.frames + ' frames)');
      if (keys === '11') {
        check(seen.rows.presents > 10 && seen.rows.top >= 59 && seen.rows.bottom <= 286,
          label + ': rows ' + seen.rows.top + ' to ' + (seen.rows.bottom - 1) + ' handed over in ' +
          seen.rows.presents + ' presents, where only rows 59 to 285 move');
        check(await untouchedBelow(page, 300), label + ': the frames redrew rows that stand still');
      }
      const differ = await sameAsWholeDrawing(page);
      check(differ === 0, label + ': ' + differ + ' bytes of the shown canvas differ from the ' +
        'whole picture drawn anew');
    }
    await page.close();
  }
}

// The reader's element stays as it is (undecoded) without data; with data it is taken.
async function checkReaderOnlyWithData(opts, browser) {
  const page = await browser.newPage();
  await common.openIdle(page, opts.page, '4');
  check(await page.evaluate(() => document.getElementById('kelvanor-reader') !== null),
    'without machine data the page decoded its data reader');
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page, undefined) + '#data=' +
    encodeURIComponent('title = "Probe"\n[doubly_fed]\nImu = 0.4\n'), { waitUntil: 'load' });
  await common.waitIdle(page);
  const seen = await page.evaluate(() => ({
    reader: document.getElementById('kelvanor-reader') !== null,
    accepted: window.kelvanorPage.dataAccepted,
    title: document.title,
  }));
  check(!seen.reader && seen.accepted && seen.title.includes('Probe'),
    'with machine data: ' + JSON.stringify(seen));
  await page.close();
}

(async () => {
  const opts = common.options();
  const browser = await common.launch();
  try {
    await checkMovingScreens(opts, browser);
    await checkReaderOnlyWithData(opts, browser);
  } finally {
    await browser.close();
  }
  if (failures.length > 0) {
    console.error(failures.length + ' picture checks failed');
    process.exitCode = 1;
  } else {
    console.log('all picture checks passed');
  }
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
