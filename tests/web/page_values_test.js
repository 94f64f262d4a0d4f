// The page's values panel in Debian's headless Chromium: on every screen, in both languages,
// with and without machine data, the panel (id="values", one row per value: a row header with
// the name, the value, the unit) holds the native runner's "werte" table to the digits shown
// (4 significant ones); a screen reader hears those rows (Chromium's accessibility tree), the
// ones that changed after a key, and no texts drawn on the picture; menus have no panel and
// keep their console lines. The panel stands beside the picture in wide windows and below it in
// tall ones, inside the window and clear of the picture and the keys, its text at least 14 CSS
// px; folded away it gives its room back to the picture, and stays folded. During the DC
// machine's animation, whose values stand still, the panel does no work (a figure).
// Usage: node page_values_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const common = require('./common.js');

const failures = [];
const figures = [];
function fail(what) {
  failures.push(what);
  console.error('FAIL ' + what);
}
function check(ok, what) {
  if (!ok) {
    fail(what);
  }
  return ok;
}
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Machine data for every machine screen, with a title that holds markup (shown as text).
const DATA = 'title = "Übung <b>7</b>"\n[phase_shifter]\nXsh = 5\n[induction_model]\nRr = 2\n' +
  'Xh = 12\n[induction_real]\nRFe = 800\n[doubly_fed]\nImu = 0.4\n[salient_pole]\nXq = 0.9\n' +
  '[synchronous_diagram]\nMiMax = 60\n[induction_loading]\nRr = 3\n[load_step]\nMw_small = -25\n';
// States of every screen: German and English, with and without the data.
const STATES = [
  { script: '11' }, { script: '21++-' }, { script: '311' }, { script: '311+++-k' },
  { script: '312+++--b' }, { script: '321++--5' }, { script: '411' }, { script: '411++' },
  { script: '412+*a' }, { script: '4131+' }, { script: '4132+' }, { script: '421++-5689' },
  { script: '422+' }, { script: '51' }, { script: '53+{enter}' },
  { script: '311+', lang: 'en' }, { script: '411+', lang: 'en' }, { script: '412+', lang: 'en' },
  { script: '4131+', lang: 'en' }, { script: '421+', lang: 'en' }, { script: '52b', lang: 'en' },
  { script: '21', lang: 'en' },
  { script: '311++', data: true }, { script: '312+', data: true }, { script: '321+', data: true },
  { script: '411+', data: true }, { script: '412+', data: true }, { script: '4131+', data: true },
  { script: '421++', data: true }, { script: '411', lang: 'en', data: true },
  { script: '311', lang: 'en', data: true }, { script: '4131+', lang: 'en', data: true },
];
const SIZES = [
  { name: 'laptop 1366x768', width: 1366, height: 768, touch: false, ratio: 1 },
  { name: 'tablet 1024x768', width: 1024, height: 768, touch: true, ratio: 2 },
  { name: 'tablet 768x1024', width: 768, height: 1024, touch: true, ratio: 2 },
  { name: 'phone 390x844', width: 390, height: 844, touch: true, ratio: 3 },
  { name: 'phone 844x390', width: 844, height: 390, touch: true, ratio: 3 },
];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-page-values-'));
const dataPath = path.join(work, 'daten.toml');
fs.writeFileSync(dataPath, DATA);

// RFC 4180 CSV as the runner writes it: rows of fields.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      row.push(field);
      field = '';
    } else if (c === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else {
      field += c;
    }
  }
  return rows;
}

// The native runner's "werte" rows after the script (header left out).
function nativeValues(opts, state) {
  const dir = fs.mkdtempSync(path.join(work, 'csv-'));
  const extra = [...(state.lang ? ['--lang', state.lang] : []),
    ...(state.data ? ['--data', dataPath] : [])];
  const run = childProcess.spawnSync(opts.headless, [...extra, state.script + '{csv:' +
    path.join(dir, 's') + '}'], { cwd: opts.data, encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) {
    throw new Error('kelvanor-headless ended with ' + run.status + ': ' + run.stderr);
  }
  const file = path.join(dir, 's-werte.csv');
  const rows = fs.existsSync(file) ? parseCsv(fs.readFileSync(file, 'utf8')).slice(1) : [];
  // A text cell that a spreadsheet would take for a formula carries a leading quote.
  return rows.map((row) => row.map((field) => field.replace(/^'(?=[=+\-@])/, '')));
}

function stateUrl(opts, state) {
  const parts = ['lang=' + (state.lang || 'de')];
  if (state.data) {
    parts.push('data=' + encodeURIComponent(DATA));
  }
  parts.push('keys=' + encodeURIComponent(state.script));
  return 'file://' + opts.page + '#' + parts.join('&');
}

async function openState(opts, page, state) {
  await page.goto('about:blank');
  await page.goto(stateUrl(opts, state), { waitUntil: 'load' });
  await common.waitIdle(page, 120000);
}

// The panel's rows: the cells' texts, and whether each row is a row header and two cells.
async function panelRows(page) {
  return page.evaluate(() => {
    const box = document.getElementById('values');
    return {
      hidden: box.hidden || box.getClientRects().length === 0,
      rows: [...box.querySelectorAll('tr')].map((tr) => ({
        cells: [...tr.cells].map((cell) => cell.textContent),
        shape: [...tr.cells].map((cell) => cell.tagName + (cell.scope ? ':' + cell.scope : ''))
          .join(),
      })),
      markup: box.querySelector('b, i, script') !== null,
    };
  });
}

// Whether shown is the number text read to the digits shown: 4 significant digits (a whole
// number from 10000 on, an exponent below 0.0001), within half a unit of its last digit.
function shownAsRead(shown, text) {
  const value = Number(text);
  if (value === 0) {
    return shown === '0';
  }
  const match = /^-?([0-9]+)(?:\.([0-9]+))?(?:e([-+][0-9]+))?$/.exec(shown);
  if (!match) {
    return false;
  }
  const digits = (match[1] + (match[2] || '')).replace(/^0+/, '');
  const magnitude = Math.abs(value);
  if (magnitude >= 1e4 ? match[2] !== undefined || match[3] !== undefined
    : digits.length !== 4 || (magnitude < 1e-4) !== (match[3] !== undefined)) {
    return false;
  }
  const unit = Math.pow(10, Number(match[3] || 0) - (match[2] || '').length);
  return Math.abs(Number(shown) - value) <= 0.5 * unit * (1 + 1e-9) + 1e-9 * magnitude;
}

// The texts a screen reader finds in the live region #reader (Chromium's accessibility tree).
async function readerLines(page) {
  const session = await page.target().createCDPSession();
  try {
    const { root } = await session.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId,
      selector: '#reader' });
    const { node } = await session.send('DOM.describeNode', { nodeId });
    const tree = await session.send('Accessibility.getFullAXTree');
    const byId = new Map(tree.nodes.map((n) => [n.nodeId, n]));
    const region = tree.nodes.find((n) => n.backendDOMNodeId === node.backendNodeId);
    if (!region) {
      return null;
    }
    const live = (region.properties || []).find((p) => p.name === 'live');
    const texts = [];
    const walk = (n) => {
      if (!n) {
        return;
      }
      if (!n.ignored && n.role && n.role.value === 'StaticText' && n.name) {
        texts.push(String(n.name.value));
      }
      (n.childIds || []).forEach((id) => walk(byId.get(id)));
    };
    walk(region);
    return { live: live ? live.value.value : '', lines: texts.join('\n').split('\n')
      .filter((line) => line !== '') };
  } finally {
    await session.detach();
  }
}

const rowText = (cells) => cells.filter((cell) => cell !== '').join(' ');

async function checkStates(opts, page) {
  let same = 0;
  for (const state of STATES) {
    const label = JSON.stringify(state.script) + ' ' + (state.lang || 'de') +
      (state.data ? ' with data' : '');
    const expected = nativeValues(opts, state);
    await openState(opts, page, state);
    const panel = await panelRows(page);
    let ok = check(!panel.hidden && panel.rows.length === expected.length && !panel.markup,
      label + ': the panel has ' + panel.rows.length + ' rows (hidden ' + panel.hidden +
      '), the runner ' + expected.length);
    panel.rows.forEach((row, i) => {
      const want = expected[i] || [];
      const value = want[1] || '';
      const number = /^-?[0-9]/.test(value) && !Number.isNaN(Number(value));
      const good = row.shape === 'TH:row,TD,TD' && row.cells[0] === want[0] &&
        row.cells[2] === want[2] && (number ? shownAsRead(row.cells[1], value)
        : row.cells[1] === value);
      ok = check(good, label + ': row ' + JSON.stringify(row) + ', the runner ' +
        JSON.stringify(want)) && ok;
    });
    // On a graphics screen a screen reader hears the rows, none of the texts drawn on the
    // picture; on the console (the winding's Fourier table) its lines.
    const heard = await readerLines(page);
    const shown = await page.evaluate(() => ({ graphics: window.kelvanorPage.graphics,
      text: window.kelvanorPage.text }));
    const texts = new Set(panel.rows.map((row) => rowText(row.cells)));
    const drawn = shown.text.split('\n').filter((line) => line !== '' && !texts.has(line));
    ok = check(!!heard && heard.live === 'polite' && heard.lines.length > 0 && (shown.graphics
      ? heard.lines.every((line) => texts.has(line)) &&
        !heard.lines.some((line) => drawn.includes(line))
      : heard.lines.join('\n') === shown.text.replace(/\n$/, '')), label +
      ': the reader hears ' + JSON.stringify(heard).slice(0, 400)) && ok;
    if (ok) {
      ++same;
    }
  }
  figures.push(same + ' of ' + STATES.length + ' states: the panel holds the runner\'s werte ' +
    'to the digits shown, and the reader its rows');
}

// The reader hears all rows of a screen just opened, then only those a key changed; a menu's
// console lines; the fold changes nothing of what it hears.
async function checkReader(opts, page) {
  await openState(opts, page, { script: '411' });
  const before = await panelRows(page);
  const all = before.rows.map((row) => rowText(row.cells));
  let heard = await readerLines(page);
  check(heard && JSON.stringify(heard.lines) === JSON.stringify(all),
    '"411": the reader hears ' + JSON.stringify(heard) + ', the rows are ' + JSON.stringify(all));
  await page.keyboard.press('+');
  await common.waitIdle(page);
  const after = await panelRows(page);
  const changed = after.rows.map((row) => rowText(row.cells)).filter((text) => !all.includes(text));
  heard = await readerLines(page);
  check(changed.length > 0 && heard && JSON.stringify(heard.lines) === JSON.stringify(changed),
    '"411" and "+": the reader hears ' + JSON.stringify(heard) + ', the rows changed are ' +
    JSON.stringify(changed));
  // A key that changes no value leaves what the reader heard.
  await page.keyboard.press('S');
  await common.waitIdle(page);
  const same = await readerLines(page);
  check(same && JSON.stringify(same.lines) === JSON.stringify(heard.lines),
    '"S" changed what the reader hears: ' + JSON.stringify(same));
  // Back in the menu: its console lines, and no panel.
  await page.keyboard.press(' ');
  await common.waitIdle(page);
  heard = await readerLines(page);
  const menu = await panelRows(page);
  check(heard && heard.lines.includes('[1] Gleichstrommaschine') && menu.hidden,
    'the menu after "411 ": the reader hears ' + JSON.stringify(heard) + ', panel hidden ' +
    menu.hidden);
}

// Menus show no panel and no fold tool.
async function checkMenus(opts, page) {
  for (const script of ['', '4', '413']) {
    await openState(opts, page, { script });
    const state = await page.evaluate(() => ({
      values: document.getElementById('values').hidden,
      tool: document.getElementById('fold-values').hidden,
      rows: document.querySelectorAll('#values tr').length,
    }));
    check(state.values && state.tool && state.rows === 0, JSON.stringify(script) +
      ': a menu shows ' + JSON.stringify(state));
  }
}

async function setSize(page, size) {
  await page.setViewport({ width: size.width, height: size.height, isMobile: size.touch,
    hasTouch: size.touch, deviceScaleFactor: size.ratio });
}

async function boxes(page) {
  return page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
        height: r.height };
    };
    const values = document.getElementById('values');
    const cells = [...values.querySelectorAll('th, td, caption')];
    return {
      canvas: rect(document.getElementById('screen')),
      values: rect(values),
      shown: !values.hidden && values.getClientRects().length > 0,
      side: window.kelvanorPage.layoutInfo.side,
      fonts: cells.map((cell) => parseFloat(getComputedStyle(cell).fontSize)),
      overflow: values.scrollWidth - values.clientWidth,
      rowHeight: cells.length > 1 ? cells[1].getBoundingClientRect().height : 0,
      keys: [...document.querySelectorAll('#keys button')].map(rect),
    };
  });
}
const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
  a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

async function checkLayout(opts, page) {
  for (const size of SIZES) {
    await setSize(page, size);
    for (const script of ['411', '4131+']) {
      await openState(opts, page, { script });
      await pause(100);
      const b = await boxes(page);
      const label = size.name + ' ' + JSON.stringify(script);
      const v = b.values;
      check(b.shown && v.left >= -0.5 && v.top >= -0.5 && v.right <= size.width + 0.5 &&
        v.bottom <= size.height + 0.5, label + ': the panel at ' + JSON.stringify(v));
      check(!overlap(v, b.canvas) && !b.keys.some((key) => overlap(v, key)), label +
        ': the panel covers the picture or a key: ' + JSON.stringify([v, b.canvas]));
      // Beside the picture in a wide window, below it in a tall one.
      const wide = size.width > size.height;
      check(wide ? b.side && v.left >= b.canvas.right - 0.5 : !b.side &&
        v.top >= b.canvas.bottom - 0.5, label + ': the panel is not ' +
        (wide ? 'beside' : 'below') + ' the picture');
      check(b.fonts.length > 0 && Math.min(...b.fonts) >= 14 && b.overflow <= 0, label +
        ': text ' + Math.min(...b.fonts) + ' px, ' + b.overflow + ' px wider than the panel');
      // Room for some rows at least; the rest scroll.
      check(v.height >= 5 * b.rowHeight, label + ': the panel is ' + v.height + ' px high for rows of ' +
        b.rowHeight + ' px');
      if (script === '411') {
        const limitedByHeight = size.width / size.height > 4 / 3;
        const share = limitedByHeight ? b.canvas.height / size.height : b.canvas.width / size.width;
        figures.push(size.name + ': the panel ' + v.width.toFixed(0) + ' x ' + v.height.toFixed(0) +
          ' CSS px ' + (b.side ? 'beside' : 'below') + ' the picture, text ' +
          Math.min(...b.fonts) + ' px, the picture ' + (share * 100).toFixed(1) + ' % of the window\'s ' +
          (limitedByHeight ? 'height' : 'width'));
      }
    }
  }
  await page.setViewport({ width: 1000, height: 800 });
}

// Folded away, the panel gives its room back to the picture (a tablet's 4:3 window, where the
// values take room from it); the fold is remembered; unfolded the values are back.
async function checkFold(opts, page) {
  await setSize(page, SIZES[1]);
  await openState(opts, page, { script: '411' });
  const open = await boxes(page);
  await common.clickTool(page, 'fold-values');
  await pause(200);
  const folded = await boxes(page);
  check(!folded.shown && folded.canvas.width >= 0.95 * SIZES[1].width &&
    folded.canvas.width > open.canvas.width, 'folded: ' + JSON.stringify([open.canvas,
    folded.canvas, folded.shown]));
  await openState(opts, page, { script: '412' });
  const kept = await page.evaluate(() => ({ hidden: document.getElementById('values').hidden,
    pressed: document.getElementById('fold-values').getAttribute('aria-pressed'),
    stored: localStorage.getItem('kelvanor-values-folded') }));
  check(kept.hidden && kept.pressed === 'false' && kept.stored === '1', 'the fold is not kept: ' +
    JSON.stringify(kept));
  await common.clickTool(page, 'fold-values');
  await pause(200);
  const back = await boxes(page);
  const rows = await panelRows(page);
  check(back.shown && rows.rows.length > 0 && Math.abs(back.canvas.width - open.canvas.width) < 1,
    'unfolded: ' + JSON.stringify([back.canvas, back.shown, rows.rows.length]));
  await page.setViewport({ width: 1000, height: 800 });
}

// The panel's work while a screen moves: the DC machine's values (position, delay) stand
// still while its dashes run, so the panel looks at the program's count of changes ten times a
// second and does nothing else; the rotating field, running, changes its values every step.
async function checkCost(opts, page) {
  for (const [script, still] of [['11', true], ['21L', false]]) {
    await openState(opts, page, { script });
    const measured = await page.evaluate(() => new Promise((resolve) => {
      const p = window.kelvanorPage;
      const start = Object.assign({}, p.valueStats);
      const frames = p.frames;
      const begin = performance.now();
      setTimeout(() => {
        resolve({ seconds: (performance.now() - begin) / 1000, presents: p.frames - frames,
          polls: p.valueStats.polls - start.polls, updates: p.valueStats.updates - start.updates,
          ms: p.valueStats.ms - start.ms });
      }, 3000);
    }));
    const figure = JSON.stringify(script) + ' moving for ' + measured.seconds.toFixed(1) + ' s: ' +
      measured.presents + ' presents, ' + measured.polls + ' looks at the count, ' +
      measured.updates + ' panel updates, ' + measured.ms.toFixed(2) + ' ms in the panel\'s code';
    figures.push(figure);
    check(measured.presents > (still ? 30 : 2) &&
      (still ? measured.updates === 0 : measured.updates > 0) &&
      measured.polls <= measured.seconds * 10 + 2, figure);
  }
}

async function main() {
  const opts = common.options();
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail('page error: ' + error.message));
    // KV_PAGE_CHECKS=name,name runs only those checks.
    const only = (process.env.KV_PAGE_CHECKS || '').split(',').filter((n) => n);
    for (const [name, run] of [['states', checkStates], ['reader', checkReader],
      ['menus', checkMenus], ['layout', checkLayout], ['fold', checkFold], ['cost', checkCost]]) {
      if (only.length === 0 || only.includes(name)) {
        console.log('checking ' + name);
        await run(opts, page);
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  for (const figure of figures) {
    console.log(figure);
  }
  console.log(failures.length === 0 ? 'all values checks passed'
    : failures.length + ' values checks failed');
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; }, (error) => {
  console.error(error);
  process.exitCode = 1;
});
