// The page in Debian's headless Chromium, from file://: every menu in both colour modes and
// every demonstration in a standing state must show exactly the native runner's pixels for the
// same key script; moving screens must present no faster than the display refreshes and leave
// to the exact menu; keys as a German keyboard sends them, on-screen keys, the soft keyboard's
// input, "Bild speichern", "Daten speichern (CSV)", the end of the program, a malformed link script and resizing.
// Usage: node browser_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const childProcess = require('child_process');
const common = require('./common.js');

const menus = ['', '1', '2', '3', '31', '32', '4', '41', '413', '42', '5'];
// Standing states of the twelve demonstrations, after a few of their keys.
const standing = [
  '21+', '21++-', // the rotating field stepping
  '311+++-gn1rm23iku', '311+++k', '311++k+g', // a workbench screen with crosses
  '312+++--bB+',
  '321++--5689sgn1kb', '321+k++',
  '411', '411+', '411++', '411+++', '411+--kLs123', // the phase shifter's cases
  '412++*/aAdDsS-', '412+*a', // both 2.0 models after key changes
  '4131+', '4132+', // the load step after one run
  '421++-5689sgnkb', '422++-5689sgnkb', '421+k+',
  '51', '51+{enter}', '52+{enter}-{enter}', '53+{enter}', '53b', '56b', // winding halted, table
];
// Moving screens: the keys that start them, and the key that leaves.
const moving = [
  { keys: '11', leave: ' ', script: '{space}' },
  { keys: '21L', leave: ' ', script: '{space}' },
  { keys: '51+', leave: ' ', script: '{space}' },
];

const failures = [];
function fail(what) {
  failures.push(what);
  console.error('FAIL ' + what);
}

async function expectSame(opts, page, script, label) {
  const expected = common.headlessPicture(opts, script);
  const actual = await common.canvasPixels(page);
  const difference = common.comparePictures(expected, actual);
  if (difference) {
    fail((label || 'script') + ' ' + JSON.stringify(script) + ': ' + difference);
  }
  return !difference;
}

async function checkScripts(opts, page) {
  const scripts = [];
  for (const prefix of ['', '0']) {
    for (const keys of menus) {
      scripts.push(prefix + keys);
    }
  }
  scripts.push(...standing, ...standing.map((keys) => '0' + keys));
  let same = 0;
  for (const script of scripts) {
    await common.openIdle(page, opts.page, script);
    if (await expectSame(opts, page, script)) {
      ++same;
    }
  }
  console.log(same + ' of ' + scripts.length + ' key scripts show the runner\'s pixels');
}

// Presents and display frames over a stretch of time, counted in the page.
async function framesOver(page, ms) {
  return page.evaluate((duration) => new Promise((resolve) => {
    const start = window.kelvanorPage.frames;
    let refreshes = 0;
    const begin = performance.now();
    function tick() {
      ++refreshes;
      if (performance.now() - begin < duration) {
        requestAnimationFrame(tick);
      } else {
        resolve({ presents: window.kelvanorPage.frames - start, refreshes });
      }
    }
    requestAnimationFrame(tick);
  }), ms);
}

async function typeKey(page, key, code) {
  const session = await page.target().createCDPSession();
  const text = key.length === 1 ? key : key === 'Enter' ? '\r' : '';
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, text,
    unmodifiedText: text });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code });
  await session.detach();
}

async function checkMoving(opts, page) {
  for (const screen of moving) {
    await common.openIdle(page, opts.page, screen.keys);
    const counted = await framesOver(page, 2000);
    // A screen that moves presents often, never more often than the display refreshes.
    if (counted.presents < 2 || counted.presents > counted.refreshes + 1) {
      fail(screen.keys + ': ' + counted.presents + ' presents in ' + counted.refreshes +
        ' display refreshes');
    }
    await typeKey(page, screen.leave, 'Space');
    await common.waitIdle(page);
    await expectSame(opts, page, screen.keys + screen.script, 'leaving');
  }
}

async function checkKeyboard(opts, page) {
  // A German keyboard: "+" on its own key and on the keypad, "z" where US keyboards have "y".
  await common.openIdle(page, opts.page, '411');
  await typeKey(page, '+', 'BracketRight');
  await common.waitIdle(page);
  await typeKey(page, '+', 'NumpadAdd');
  await common.waitIdle(page);
  await expectSame(opts, page, '411++', 'German keyboard "+"');
  await common.openIdle(page, opts.page, '');
  await typeKey(page, 'z', 'KeyY');
  await typeKey(page, '1', 'Digit1');
  await common.waitIdle(page);
  const typed = await page.evaluate(() => window.kelvanorPage.typed.slice(-2));
  if (typed.join() !== '122,49') {
    fail('German keyboard: key "z" on KeyY arrived as ' + JSON.stringify(typed));
  }
  await expectSame(opts, page, 'z1', 'German keyboard "z"');
  // A character outside code page 437 is no key: the program goes on waiting, idle again.
  await common.openIdle(page, opts.page, '4');
  await typeKey(page, '€', 'KeyE');
  await common.waitIdle(page, 10000);
  await typeKey(page, '1', 'Digit1');
  await common.waitIdle(page);
  await expectSame(opts, page, '41', 'a key outside code page 437');

  // The page's own uses of keys are kept from it; shortcuts with Ctrl stay the browser's.
  const prevented = await page.evaluate(() => {
    function send(init) {
      const event = new KeyboardEvent('keydown', Object.assign({ cancelable: true,
        bubbles: true }, init));
      return !document.body.dispatchEvent(event);
    }
    return { space: send({ key: ' ' }), slash: send({ key: '/' }),
      ctrl: send({ key: 'f', ctrlKey: true }), alt: send({ key: 'd', altKey: true }),
      f12: send({ key: 'F12' }) };
  });
  if (!prevented.space || !prevented.slash || prevented.ctrl || prevented.alt || prevented.f12) {
    fail('default actions prevented: ' + JSON.stringify(prevented));
  }

  // On-screen keys.
  await common.openIdle(page, opts.page, '');
  for (const code of [52, 49, 49, 43]) { // 4 1 1 +
    await page.click('#keys button[data-key="' + code + '"]');
    await common.waitIdle(page);
  }
  await expectSame(opts, page, '411+', 'on-screen keys');

  // A soft keyboard: key "Unidentified", the character in the hidden field's input.
  await common.openIdle(page, opts.page, '41');
  await page.focus('#softkeys');
  await page.evaluate(() => {
    const field = document.getElementById('softkeys');
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', bubbles: true,
      cancelable: true }));
    field.value = '1+';
    field.dispatchEvent(new InputEvent('input', { data: '1+', bubbles: true }));
  });
  await common.waitIdle(page);
  await expectSame(opts, page, '411+', 'soft keyboard');
}

// The notice of a save and its announcement, once both are there.
async function savedNotice(page) {
  await common.waitFor(page, () => !document.getElementById('notice').hidden &&
    document.getElementById('announce').textContent === document.getElementById('notice').textContent);
  return page.evaluate(() => document.getElementById('notice').textContent);
}

// "Bild speichern": the file is the canvas's picture, and the page says which file it saved
// (in the status region too), in either language.
async function checkSavePicture(opts, page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-downloads-'));
  try {
    const session = await page.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    for (const [script, name, language, notice] of [
      ['412+', 'kelvanor-0001.png', 'de', 'kelvanor-0001.png gespeichert'],
      ['5', 'kelvanor-0002.png', 'de', 'kelvanor-0002.png gespeichert'],
      ['1', 'kelvanor-0003.png', 'en', 'kelvanor-0003.png saved']]) {
      await common.openIdle(page, opts.page, script, 60000, language);
      await page.evaluate(() => { document.getElementById('notice').hidden = true; });
      await common.clickTool(page, 'save-picture');
      const said = await savedNotice(page);
      if (said !== notice) {
        fail('"Bild speichern" ' + name + ': notice ' + JSON.stringify(said));
      }
      const file = path.join(folder, name);
      const until = Date.now() + 20000;
      while (!fs.existsSync(file) && Date.now() < until) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      if (!fs.existsSync(file)) {
        fail('"Bild speichern": no ' + name + ' (found ' + fs.readdirSync(folder) + ')');
        continue;
      }
      await new Promise((resolve) => setTimeout(resolve, 200));
      const saved = common.decodePng(fs.readFileSync(file));
      const difference = common.comparePictures(await common.canvasPixels(page), saved);
      if (difference) {
        fail('"Bild speichern" ' + name + ' differs from the canvas: ' + difference);
      }
    }
    await session.detach();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// The runner's data tables of a script: { NAME: CSV text } from {csv:STEM}.
function headlessTables(opts, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-web-csv-'));
  try {
    const stem = path.join(dir, 's').replace(/\{/g, '{lc}').replace(/\}/g, '{rc}');
    const run = childProcess.spawnSync(opts.headless, [script + '{csv:' + stem + '}'],
      { cwd: opts.data, encoding: 'utf8', timeout: 120000 });
    if (run.status !== 0) {
      throw new Error('kelvanor-headless ended with ' + run.status + ': ' + run.stderr);
    }
    const tables = {};
    for (const name of fs.readdirSync(dir)) {
      tables[name.replace(/^s-/, '').replace(/\.csv$/, '')] =
        fs.readFileSync(path.join(dir, name), 'utf8');
    }
    return tables;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// "Daten speichern (CSV)": the downloads are the runner's tables for the same keys, named
// kelvanor-NNNN-NAME.csv; in a menu nothing is saved and the page says so.
async function checkSaveData(opts, page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-downloads-'));
  try {
    const session = await page.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    for (const script of ['311+++k', '4131+', '51+{enter}']) {
      for (const name of fs.readdirSync(folder)) {
        fs.rmSync(path.join(folder, name));
      }
      const expected = headlessTables(opts, script);
      const names = Object.keys(expected).sort();
      await common.openIdle(page, opts.page, script);
      await common.clickTool(page, 'save-data');
      const until = Date.now() + 20000;
      const done = () => fs.readdirSync(folder).filter((n) => n.endsWith('.csv')).length;
      while (done() < names.length && Date.now() < until) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      await new Promise((resolve) => setTimeout(resolve, 300));
      const saved = {};
      for (const file of fs.readdirSync(folder)) {
        const match = file.match(/^kelvanor-\d{4}-(.+)\.csv$/);
        if (match) {
          saved[match[1]] = fs.readFileSync(path.join(folder, file), 'utf8');
        } else {
          fail('"Daten speichern" ' + JSON.stringify(script) + ': unexpected file ' + file);
        }
      }
      if (names.length === 0 || JSON.stringify(Object.keys(saved).sort()) !==
          JSON.stringify(names)) {
        fail('"Daten speichern" ' + JSON.stringify(script) + ': tables ' +
          JSON.stringify(Object.keys(saved).sort()) + ', runner ' + JSON.stringify(names));
        continue;
      }
      for (const name of names) {
        if (saved[name] !== expected[name]) {
          fail('"Daten speichern" ' + JSON.stringify(script) + ': table ' + name +
            ' differs from the runner\'s');
        }
      }
    }
    for (const name of fs.readdirSync(folder)) {
      fs.rmSync(path.join(folder, name));
    }
    await common.openIdle(page, opts.page, '4');
    await common.clickTool(page, 'save-data');
    await new Promise((resolve) => setTimeout(resolve, 500));
    const notice = await page.evaluate(() => {
      const box = document.getElementById('notice');
      return box.hidden ? '' : box.textContent;
    });
    const files = fs.readdirSync(folder);
    if (!/Keine Daten/.test(notice) || files.length !== 0) {
      fail('"Daten speichern" in a menu: notice ' + JSON.stringify(notice) + ', files ' + files);
    }
    await session.detach();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A stored counter that is no whole number counts as 0: the next picture is kelvanor-0001.png
// and the next table set kelvanor-0002-*.csv, never kelvanor-0NaN.png or one number twice.
async function checkPictureCounter(opts, page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-downloads-'));
  try {
    const session = await page.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder,
      eventsEnabled: true });
    let names = [];
    let done = 0;
    session.on('Browser.downloadWillBegin', (event) => names.push(event.suggestedFilename));
    session.on('Browser.downloadProgress', (event) => {
      if (event.state !== 'inProgress') {
        ++done;
      }
    });
    const tables = Object.keys(headlessTables(opts, '311+++k')).sort().map((name) =>
      'kelvanor-0002-' + name + '.csv');
    const expected = ['kelvanor-0001.png', ...tables];
    for (const stored of ['abc', '-5', '2.5', '1e21', '', '1'.repeat(16)]) {
      // Loaded anew each time: the browser holds back a page's downloads after a few.
      await common.openIdle(page, opts.page, '311+++k');
      names = [];
      done = 0;
      await page.evaluate((value) => localStorage.setItem('kelvanor-picture', value), stored);
      await common.clickTool(page, 'save-picture');
      const notice = await savedNotice(page);
      await page.evaluate(() => { document.getElementById('notice').hidden = true; });
      await common.clickTool(page, 'save-data');
      await savedNotice(page);
      const until = Date.now() + 20000;
      while (done < expected.length && Date.now() < until) {
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      const saved = [names[0], ...names.slice(1).sort()];
      if (notice !== 'kelvanor-0001.png gespeichert' || tables.length === 0 ||
          JSON.stringify(saved) !== JSON.stringify(expected)) {
        fail('stored counter ' + JSON.stringify(stored) + ': notice ' + JSON.stringify(notice) +
          ', files ' + saved.join(' '));
      }
    }
    await session.detach();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function checkEndAndMessages(opts, page) {
  await common.openIdle(page, opts.page, '{space}').catch(() => {});
  await page.waitForSelector('#screen[data-ended="true"]', { timeout: 30000 });
  const ended = await page.evaluate(() => {
    const box = document.getElementById('ended');
    return { shown: !box.hidden, text: box.textContent,
      restart: !!box.querySelector('button') };
  });
  if (!ended.shown || !/Programm beendet/.test(ended.text) || !ended.restart) {
    fail('program end: ' + JSON.stringify(ended));
  }

  // A malformed script: the runner's message, as text, and the program starts without it.
  const bad = '<b id="injected">x</b>{bogus}';
  const run = childProcess.spawnSync(opts.headless, [bad], { encoding: 'utf8' });
  const runnerMessage = (run.stderr.match(/malformed KEYS: (.*)/) || [])[1];
  await common.openIdle(page, opts.page, bad);
  const shown = await page.evaluate(() => ({
    text: document.getElementById('message').textContent,
    hidden: document.getElementById('message').hidden,
    injected: !!document.getElementById('injected'),
  }));
  if (!runnerMessage || shown.hidden || !shown.text.includes(runnerMessage) || shown.injected) {
    fail('malformed script: page shows ' + JSON.stringify(shown) + ', runner says ' +
      JSON.stringify(runnerMessage));
  }
  await expectSame(opts, page, '', 'after a malformed script');
}

async function checkResize(opts, page) {
  for (const script of ['', '1']) { // the graphics screen and the console
    await common.openIdle(page, opts.page, script);
    for (const [width, height] of [[1000, 800], [1600, 700], [500, 900], [801, 603]]) {
      await page.setViewport({ width, height });
      await new Promise((resolve) => setTimeout(resolve, 150));
      // The picture's area is the window less the panel of toolbar and keys (at the side or at
      // the bottom); the canvas is drawn at the device's resolution.
      const box = await page.evaluate(() => {
        const screen = document.getElementById('screen');
        const c = screen.getBoundingClientRect();
        const p = document.getElementById('panel').getBoundingClientRect();
        const side = p.top < 1;
        const s = side ? [0, 0, p.left, innerHeight] : [0, 0, innerWidth, p.top];
        return { c: [c.left, c.top, c.width, c.height], s, panel: [p.left, p.top, p.width, p.height],
          device: [screen.width, screen.height], ratio: devicePixelRatio };
      });
      const [cl, ct, cw, ch] = box.c;
      const [sl, st, sw, sh] = box.s;
      const fourThree = Math.abs(cw * 3 - ch * 4) <= 4;
      const fits = cw <= sw + 0.5 && ch <= sh + 0.5;
      const largest = sw - cw < 1.5 || sh - ch < 1.5;
      const centred = Math.abs((cl - sl) - (sl + sw - cl - cw)) <= 1.5 &&
        Math.abs((ct - st) - (st + sh - ct - ch)) <= 1.5;
      const sharp = Math.abs(box.device[0] - cw * box.ratio) < 1 &&
        Math.abs(box.device[1] - ch * box.ratio) < 1;
      if (!fourThree || !fits || !largest || !centred || !sharp) {
        fail('resize to ' + width + 'x' + height + ' (' + JSON.stringify(script) + '): ' +
          JSON.stringify(box));
      }
    }
    await page.setViewport({ width: 1000, height: 800 });
  }
  // "Vollbild" switches the page to full screen and back.
  await common.clickTool(page, 'fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 })
    .catch(() => fail('"Vollbild" did not switch to full screen'));
  await common.clickTool(page, 'fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 })
    .catch(() => fail('"Vollbild" did not leave full screen'));
}

async function main() {
  const opts = common.options();
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail('page error: ' + error.message));
    // KV_PAGE_CHECKS=name,name runs only those checks.
    const only = (process.env.KV_PAGE_CHECKS || '').split(',').filter((n) => n);
    for (const [name, run] of [['scripts', checkScripts], ['moving', checkMoving],
      ['keyboard', checkKeyboard], ['picture', checkSavePicture], ['data', checkSaveData],
      ['counter', checkPictureCounter], ['end', checkEndAndMessages], ['resize', checkResize]]) {
      if (only.length === 0 || only.includes(name)) {
        await run(opts, page);
      }
    }
  } finally {
    await browser.close();
  }
  console.log(failures.length === 0 ? 'all browser checks passed'
    : failures.length + ' browser checks failed');
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; }, (error) => {
  console.error(error);
  process.exitCode = 1;
});
