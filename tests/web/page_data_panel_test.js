// The page's data panel in Debian's headless Chromium: "Maschinendaten bearbeiten" lists the
// machine data of the current screen's tables (in a menu: of every table), one field per value
// with its unit, range and source; "Übernehmen" of edited values starts the program again at
// the same screen on them, with the pictures and tables of kelvanor-headless --data for a file
// of those values and the same keys; a value the data reader refuses shows its message next to
// the field and leaves the picture as it was; one the screens' checks refuse brings back the
// data in force before, with their message in the panel; "Zurücksetzen" gives the built-in
// data; the copied link of an edit ("#d=", compact) shows the same in a fresh browser, and
// every cut of its data part is refused. Keys
// typed into the fields stay out of the program. Figures: the compact link's data part for one,
// two and ten changed values.
// Usage: node page_data_panel_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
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
const waitFor = common.waitFor;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-page-panel-'));
function dataFile(name, text) {
  const file = path.join(work, name);
  fs.writeFileSync(file, text);
  return file;
}
// The name the page's messages give the panel's data, and the runner a file of that name.
const FIELDS_NAME = { de: 'Maschinendaten der Eingabe', en: 'the entered machine data' };
const INCOMPLETE = 'Der Link ist unvollständig; das Programm startet ohne ihn mit den eingebauten Daten.';
// Every table of a data file, in the template's order.
const TABLES = ['phase_shifter', 'induction_model', 'induction_real', 'doubly_fed',
  'salient_pole', 'synchronous_diagram', 'induction_loading', 'load_step'];

function headlessTables(opts, script, extra) {
  const dir = fs.mkdtempSync(path.join(work, 'csv-'));
  const run = childProcess.spawnSync(opts.headless, [...extra, script + '{csv:' +
    path.join(dir, 's') + '}'], { cwd: opts.data, encoding: 'utf8', timeout: 120000 });
  if (run.status !== 0) {
    throw new Error('kelvanor-headless ended with ' + run.status + ': ' + run.stderr);
  }
  const tables = {};
  for (const name of fs.readdirSync(dir).sort()) {
    tables[name.replace(/^s-/, '').replace(/\.csv$/, '')] = fs.readFileSync(path.join(dir, name),
      'utf8');
  }
  return tables;
}

// The runner's message for data it refuses, the file named as the page names the panel's data.
function headlessRefusal(opts, text, language) {
  const dir = fs.mkdtempSync(path.join(work, 'refused-'));
  fs.writeFileSync(path.join(dir, FIELDS_NAME[language]), text);
  const run = childProcess.spawnSync(opts.headless, ['--lang', language, '--data',
    FIELDS_NAME[language], 'x'], { cwd: dir, encoding: 'utf8', timeout: 60000 });
  check(run.status === 2, 'the native runner took ' + JSON.stringify(text) + ': ' + run.status);
  return run.stderr.replace(/^kelvanor-headless: /, '').replace(/\n$/, '');
}

// The page's pictures and tables equal the runner's with extra for the script; the table daten
// names the source the page's data came from where the runner's names the file.
async function expectRunner(opts, page, script, extra, label, source) {
  const difference = common.comparePictures(common.headlessPicture(opts, script, extra),
    await common.canvasPixels(page));
  check(!difference, label + ' ' + JSON.stringify(script) + ': ' + difference);
  const expected = headlessTables(opts, script, extra);
  if (source && expected.daten) {
    expected.daten = expected.daten.replace(/,(Datei|file)\n/g, ',' + source + '\n');
  }
  const given = await page.evaluate(() => window.kelvanorPage.dataTables());
  const tables = {};
  for (const table of given.sort((a, b) => (a.name < b.name ? -1 : 1))) {
    tables[table.name] = table.csv;
  }
  check(JSON.stringify(tables) === JSON.stringify(expected), label + ' ' +
    JSON.stringify(script) + ': tables ' + JSON.stringify(tables).slice(0, 400) + ', expected ' +
    JSON.stringify(expected).slice(0, 400));
}

async function openIdle(page, url) {
  await page.goto('about:blank');
  await page.goto(url, { waitUntil: 'load' });
  await common.waitIdle(page);
}
// The same in a tab that holds no machine data of before.
async function openClean(page, url) {
  await openIdle(page, url);
  if (await page.evaluate(() => sessionStorage.length > 0)) {
    await page.evaluate(() => sessionStorage.clear());
    await openIdle(page, url);
  }
}
function address(opts, hash) {
  return 'file://' + opts.page + '#' + hash;
}
async function markWindow(page) {
  await page.evaluate(() => { window.kelvanorOld = true; });
}
async function waitNewIdle(page) {
  await page.waitForFunction(() => !window.kelvanorOld &&
    document.querySelector('#screen[data-idle="true"]') !== null, { timeout: 60000 });
}

// The panel opened: its fields { key: { value, info } }, tables and title.
async function openPanel(page) {
  await common.clickTool(page, 'edit-data');
  await page.waitForSelector('#machine-data:not([hidden])', { timeout: 5000 });
  return page.evaluate(() => {
    const fields = {};
    for (const input of document.querySelectorAll('#machine-data input[data-key]')) {
      fields[input.getAttribute('data-key')] = { value: input.value,
        info: input.parentNode.querySelector('.info').textContent };
    }
    return { fields, title: document.getElementById('data-title-field').value,
      tables: [...document.querySelectorAll('#machine-data fieldset')].map((f) =>
        f.getAttribute('data-table')) };
  });
}
async function setFields(page, values) {
  await page.evaluate((given) => {
    for (const [key, value] of Object.entries(given)) {
      const input = key === 'title' ? document.getElementById('data-title-field')
        : document.querySelector('#machine-data input[data-key="' + key + '"]');
      input.value = value;
    }
  }, values);
}
// The messages of the panel: { KEY or 'panel': text }.
async function problems(page) {
  return page.evaluate(() => {
    const found = {};
    for (const box of document.querySelectorAll('#machine-data .problem')) {
      if (box.textContent !== '') {
        const input = box.parentNode.querySelector('input');
        found[box.id === 'machine-data-problem' ? 'panel'
          : input.getAttribute('data-key') || 'title'] = box.textContent;
      }
    }
    return found;
  });
}
async function apply(page) {
  await markWindow(page);
  await page.click('#apply-data');
}

// Edited values go in force at the same screen, as --data of a file with them does; the panel
// then names them as entered; Reset gives the built-in data there again; a value out of range
// or no number is refused with the reader's message next to its field, and nothing changes.
async function checkEdit(opts, page) {
  const script = '311+';
  await openClean(page, address(opts, 'keys=' + encodeURIComponent(script)));
  const panel = await openPanel(page);
  check(JSON.stringify(panel.tables) === '["induction_model"]' &&
    panel.fields['induction_model.Rr'] &&
    panel.fields['induction_model.Rr'].value === '1' &&
    panel.fields['induction_model.Rr'].info === 'Ω, 0.001 bis 1000 · eingebaut' &&
    panel.fields['induction_model.pole_pairs'] &&
    panel.fields['induction_model.pole_pairs'].value === '' && panel.title === '',
  'the panel of "311+": ' + JSON.stringify(panel).slice(0, 600));
  // Keys typed into a field are the field's.
  const typedBefore = await page.evaluate(() => window.kelvanorPage.typed.length);
  await page.click('#machine-data input[data-key="induction_model.Xh"]', { clickCount: 3 });
  await page.keyboard.type('12');
  const typed = await page.evaluate(() => ({ keys: window.kelvanorPage.typed.length,
    value: document.querySelector('#machine-data input[data-key="induction_model.Xh"]').value }));
  check(typed.keys === typedBefore && typed.value === '12', 'typing into a field: ' +
    JSON.stringify(typed));

  // Out of range, and no number: the reader's message, next to the field; the same picture.
  for (const [value, toml] of [['-1', '[induction_model]\nRr = -1\nXh = 12\n'],
    ['zwei', '[induction_model]\nRr = "zwei"\nXh = 12\n']]) {
    await setFields(page, { 'induction_model.Rr': value });
    await apply(page);
    const expected = headlessRefusal(opts, toml, 'de');
    await waitFor(page, () => document.querySelector('#machine-data .problem:not(:empty)'));
    const seen = await problems(page);
    const still = await page.evaluate(() => window.kelvanorOld === true &&
      !window.kelvanorPage.dataAccepted);
    check(still && seen['induction_model.Rr'] === expected && Object.keys(seen).length === 1,
      'Rr = ' + value + ': ' + JSON.stringify(seen) + ', the runner: ' + expected);
    await expectRunner(opts, page, script, [], 'refused Rr = ' + value);
  }

  // Rr and Xh: the same screen on them.
  const file = dataFile('rr-xh.toml', '[induction_model]\nRr = 2\nXh = 12\n');
  await setFields(page, { 'induction_model.Rr': '2', 'induction_model.Xh': '12' });
  await apply(page);
  await waitNewIdle(page);
  const state = await page.evaluate(() => ({ hash: location.hash,
    accepted: window.kelvanorPage.dataAccepted, source: window.kelvanorPage.data.source,
    notice: document.getElementById('notice').textContent }));
  check(state.accepted && state.source === 'fields' && state.hash === '#lang=de&keys=311%2B' &&
    state.notice === 'Eingabe übernommen', 'after "Übernehmen": ' + JSON.stringify(state));
  await expectRunner(opts, page, script, ['--data', file], 'Rr and Xh entered', 'Eingabe');
  const again = await openPanel(page);
  check(again.fields['induction_model.Rr'].value === '2' &&
    /· Eingabe$/.test(again.fields['induction_model.Rr'].info) &&
    /· eingebaut$/.test(again.fields['induction_model.Us'].info),
  'the panel after "Übernehmen": ' + JSON.stringify(again.fields).slice(0, 300));

  // "Neu starten" keeps the entries (as it keeps a loaded file); the copied link carries them.
  await page.click('#close-data');
  const link = await common.copyLink(page);
  const part = /#lang=de&d=([A-Za-z0-9._-]+)&keys=311%2B$/.exec(link);
  check(!!part && part[1].length <= 120, 'the copied link of the entries: ' + link);
  // In a fresh browser (no storage of this tab): the same screen on the same data.
  const other = await common.launch();
  try {
    const fresh = await other.newPage();
    fresh.on('pageerror', (error) => fail('page error: ' + error.message));
    await openIdle(fresh, link);
    await expectRunner(opts, fresh, script, ['--data', file], 'the link in a fresh browser', 'Link');
  } finally {
    await other.close();
  }

  // Every cut of the link's data part is refused as a whole: the main menu on the built-in
  // data, the link's keys unplayed.
  const hash = link.substring(link.indexOf('#'));
  const dataStart = hash.indexOf('&d=');
  const dataEnd = hash.indexOf('&keys=');
  const menu = common.headlessPicture(opts, '');
  let refused = 0;
  for (let end = dataStart + 1; end < dataEnd; ++end) {
    const cut = hash.substring(0, end);
    await openIdle(page, link.substring(0, link.indexOf('#')) + cut);
    await waitFor(page, () => !document.getElementById('message').hidden);
    const seen = await page.evaluate(() => ({
      message: document.getElementById('message-text').textContent,
      accepted: window.kelvanorPage.dataAccepted, given: window.kelvanorPage.givenKeys() }));
    const difference = common.comparePictures(menu, await common.canvasPixels(page));
    if (check(seen.message === INCOMPLETE && !seen.accepted && seen.given === '' && !difference,
      'the link cut to ' + JSON.stringify(cut) + ': ' + JSON.stringify(seen) + ' ' + difference)) {
      ++refused;
    }
  }
  figures.push(refused + ' of ' + (dataEnd - dataStart - 1) + ' cuts of the entries\' link ' +
    'refused');

  // "Zurücksetzen" (on the link's data): the built-in data, the same screen.
  await openIdle(page, link);
  await openPanel(page);
  await markWindow(page);
  await page.click('#reset-data');
  await waitNewIdle(page);
  const reset = await page.evaluate(() => ({ accepted: window.kelvanorPage.dataAccepted,
    toolbar: document.getElementById('data-title').hidden, hash: location.hash }));
  check(!reset.accepted && reset.toolbar && reset.hash === '#lang=de&keys=311%2B',
    'after "Zurücksetzen": ' + JSON.stringify(reset));
  await expectRunner(opts, page, script, [], 'after "Zurücksetzen"');
}

// Data the reader takes and the screens' checks refuse (a load step that stays in step): the
// page starts again on the data in force before (here a loaded file's), and the panel shows
// the entries with the checks' message.
async function checkScreensRefuse(opts, page) {
  const script = '4131';
  const before = dataFile('vorher.toml', 'title = "Vorher"\n[load_step]\nuf = 1.1\n');
  await openClean(page, address(opts, 'keys=' + encodeURIComponent(script)));
  await markWindow(page);
  await (await page.$('#data-file')).uploadFile(before);
  await waitNewIdle(page); // the file starts the program at the main menu
  for (const key of script) {
    await page.evaluate((code) => window.kelvanorPage.keyTyped(code), key.codePointAt(0));
    await common.waitIdle(page);
  }
  const panel = await openPanel(page);
  check(JSON.stringify(panel.tables) === '["load_step"]' && panel.title === 'Vorher' &&
    panel.fields['load_step.uf'].value === '1.1', 'the load step\'s panel: ' +
    JSON.stringify(panel).slice(0, 300));
  await setFields(page, { 'load_step.uf': '1.5' });
  await apply(page);
  await waitNewIdle(page); // started on the entries, refused, started again on the file
  await page.waitForSelector('#machine-data:not([hidden])', { timeout: 20000 });
  const refusal = headlessRefusal(opts, 'title = "Vorher"\n[load_step]\nuf = 1.5\n', 'de');
  const seen = await problems(page);
  const state = await page.evaluate(() => ({ accepted: window.kelvanorPage.dataAccepted,
    title: window.kelvanorPage.dataTitle, source: window.kelvanorPage.data.source,
    uf: document.querySelector('#machine-data input[data-key="load_step.uf"]').value }));
  check(seen.panel === 'Die Eingabe wurde nicht übernommen; es gelten die Maschinendaten wie ' +
    'zuvor. ' + refusal && state.accepted && state.title === 'Vorher' && state.source === 'file' &&
    state.uf === '1.5', 'refused by the screens\' checks: ' + JSON.stringify([seen, state]) +
    ', the runner: ' + refusal);
  await page.click('#close-data');
  await expectRunner(opts, page, script, ['--data', before], 'the file again', null);
}

// In a menu every table; the title goes in force as text; English texts.
async function checkMenuTitleEnglish(opts, page) {
  await openClean(page, address(opts, 'lang=en&keys=4'));
  const panel = await openPanel(page);
  check(JSON.stringify(panel.tables) === JSON.stringify(TABLES) &&
    /· built in$/.test(panel.fields['phase_shifter.Xsh'].info) &&
    / to /.test(panel.fields['phase_shifter.Xsh'].info), 'the panel in a menu: ' +
    JSON.stringify(panel).slice(0, 400));
  const texts = await page.evaluate(() => ['apply-data', 'reset-data', 'close-data']
    .map((id) => document.getElementById(id).textContent));
  check(JSON.stringify(texts) === '["Apply","Reset","Close"]', 'English buttons ' + texts);
  // A title too long: the reader's message next to the title field.
  await setFields(page, { title: 'x'.repeat(70) });
  await apply(page);
  await waitFor(page, () => document.querySelector('#machine-data .problem:not(:empty)'));
  const long = await problems(page);
  const expected = headlessRefusal(opts, 'title = "' + 'x'.repeat(70) + '"\n', 'en');
  check(long.title === expected && Object.keys(long).length === 1, 'a long title: ' +
    JSON.stringify(long) + ', the runner: ' + expected);
  await setFields(page, { title: 'Exercise <b>9</b>', 'phase_shifter.Xsh': '5' });
  await apply(page);
  await waitNewIdle(page);
  const seen = await page.evaluate(() => ({ toolbar: document.getElementById('data-title')
    .textContent, markup: document.querySelectorAll('#data-title b').length,
  notice: document.getElementById('notice').textContent }));
  check(seen.toolbar === 'Data: Exercise <b>9</b>' && seen.markup === 0 &&
    seen.notice === 'Entries applied', 'the entered title: ' + JSON.stringify(seen));
  const file = dataFile('xsh.toml', 'title = "Exercise <b>9</b>"\n[phase_shifter]\nXsh = 5\n');
  await page.keyboard.press('1');
  await common.waitIdle(page);
  await page.keyboard.press('1');
  await common.waitIdle(page);
  await expectRunner(opts, page, '411', ['--lang', 'en', '--data', file], 'Xsh entered',
    'entered');
}

// The compact link's data part for one, two and ten changed values, with a short title.
async function checkLinkLengths(opts, page) {
  const sets = [
    { 'induction_model.Rr': '2' },
    { 'induction_model.Rr': '2', 'induction_model.Xh': '12' },
    { 'phase_shifter.Xsh': '5', 'phase_shifter.If0': '2000', 'induction_model.Rr': '2',
      'induction_model.Xh': '12.5', 'induction_real.RFe': '800', 'doubly_fed.Imu': '0.4',
      'salient_pole.Xq': '0.9', 'synchronous_diagram.MiMax': '60',
      'induction_loading.Rr': '3', 'load_step.Mw_small': '-25' },
  ];
  for (const set of sets) {
    for (const title of ['', 'Übung 3']) {
      await openClean(page, address(opts, 'keys=4'));
      await openPanel(page);
      await setFields(page, Object.assign({ title }, set));
      await apply(page);
      await waitNewIdle(page);
      const link = await common.copyLink(page);
      const part = /&d=([^&]*)/.exec(link);
      const count = Object.keys(set).length;
      figures.push('the link\'s data part for ' + count + ' changed value' +
        (count > 1 ? 's' : '') + (title ? ' and the title "' + title + '"' : '') + ': ' +
        (part ? part[1].length + ' characters (' + part[1] + ')' : 'none'));
      check(!!part && /^[A-Za-z0-9._-]+$/.test(part[1]) && (count > 2 || part[1].length <= 120),
        'the link of ' + JSON.stringify(set) + ': ' + link);
    }
  }
}

async function main() {
  const opts = common.options();
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail('page error: ' + error.message));
    const only = (process.env.KV_PAGE_CHECKS || '').split(',').filter((n) => n);
    for (const [name, run] of [['edit', checkEdit], ['screens', checkScreensRefuse],
      ['menu', checkMenuTitleEnglish], ['lengths', checkLinkLengths]]) {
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
  console.log(failures.length === 0 ? 'all data panel checks passed'
    : failures.length + ' data panel checks failed');
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; }, (error) => {
  console.error(error);
  process.exitCode = 1;
});
