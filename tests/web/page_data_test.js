// The page's machine data in Debian's headless Chromium: a link's #data= part (with lang and
// keys in either order), a file chosen in the file picker and a file dropped on the page must
// show exactly the native runner's pixels and data tables for kelvanor-headless --data FILE
// and the same keys; the data survives "Neu starten" and the language switch (without the
// browser's storage the address carries a file's data); "Link kopieren" carries it; its title
// stands in the toolbar and the page's title. Refused data (by the reader, or by the page: a
// link over 8 KB, a file over 64 KB) leaves the built-in data in force and shows the program's
// own message as text, in the live region too; neither refused data nor data that the program
// broke off on stays for "Neu starten", the language switch or loading again. A copied link
// (#d=, the compact form) cut anywhere in or before its data is refused as a whole; links of
// the older forms (#data=.LENGTH.CRC.TEXT of earlier copies, unchecked #data=TOML) still open.
// Usage: node page_data_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const common = require('./common.js');

const failures = [];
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
const copyLink = common.copyLink;
// A message shows, and the live region of messages has it (a moment later).
const messageShown = () => !document.getElementById('message').hidden &&
  document.getElementById('message-text').textContent !== '' &&
  document.getElementById('alert').textContent !== '';

// A data set that changes values the screens use, with a title; and one the reader refuses
// with markup in its message.
const GOOD = 'title = "Übung 3 <i>"\n[induction_model]\nRr = 2.0\n\n[salient_pole]\nXq = 0.9\n';
const MARKUP = '[induction_model]\nRr = 2.0\n"<b>x</b>" = 1\n';
// The link's data in the page's messages: the name the native runner is given to match.
const LINK_NAME = { de: 'Maschinendaten des Links', en: 'the link\'s machine data' };
// Key scripts on screens that take machine data (their pictures and "werte" tables).
const SCRIPTS = ['412+*a', '421++-5689sgnkb'];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-page-data-'));
function dataFile(name, text) {
  const file = path.join(work, name);
  fs.writeFileSync(file, text);
  return file;
}

// The native runner's data tables after the script: { NAME: CSV text }.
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

// The native runner's message for data it refuses, the file named as the page names it.
function headlessRefusal(opts, name, text, language) {
  const dir = fs.mkdtempSync(path.join(work, 'refused-'));
  fs.writeFileSync(path.join(dir, name), text);
  const run = childProcess.spawnSync(opts.headless, ['--lang', language, '--data', name, 'x'],
    { cwd: dir, encoding: 'utf8', timeout: 60000 });
  check(run.status === 2, 'the native runner took ' + JSON.stringify(text) + ': ' + run.status);
  return run.stderr.replace(/^kelvanor-headless: /, '').replace(/\n$/, '');
}

// A data part in the checked form of earlier copies of "Link kopieren": .LENGTH.CRC.TEXT, the length and CRC-32
// of the text's UTF-8 bytes, the text percent-encoded with ( ) ' ! * ~ too.
function linkEncoded(text) {
  return encodeURIComponent(text).replace(/[()'!*~]/g,
    (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
}
function checkedData(text) {
  const bytes = Buffer.from(text, 'utf8');
  return '.' + bytes.length + '.' + zlib.crc32(bytes).toString(16).padStart(8, '0') + '.' +
    linkEncoded(text);
}
const INCOMPLETE = 'Der Link ist unvollständig; das Programm startet ohne ihn mit den eingebauten Daten.';

// The page's address with its #-part written out.
function address(opts, hash) {
  return 'file://' + opts.page + '#' + hash;
}
async function openIdle(page, url) {
  await page.goto('about:blank');
  await page.goto(url, { waitUntil: 'load' });
  await common.waitIdle(page);
}
async function markWindow(page) {
  await page.evaluate(() => { window.kelvanorOld = true; });
}
async function waitNewIdle(page) {
  await page.waitForFunction(() => !window.kelvanorOld &&
    document.querySelector('#screen[data-idle="true"]') !== null, { timeout: 60000 });
}
async function typeKeys(page, keys) {
  for (const key of keys) {
    await page.evaluate((code) => window.kelvanorPage.keyTyped(code), key.codePointAt(0));
    await common.waitIdle(page);
  }
}

// What the page shows of its data: the toolbar's title, the page's title, the message box
// and the live region of messages.
async function shown(page) {
  return page.evaluate(() => {
    const title = document.getElementById('data-title');
    const message = document.getElementById('message');
    return {
      toolbar: title.hidden ? '' : title.textContent,
      title: document.title,
      accepted: window.kelvanorPage.dataAccepted,
      message: message.hidden ? '' : document.getElementById('message-text').textContent,
      markup: message.querySelectorAll('b, i').length + title.querySelectorAll('b, i').length,
      alert: document.getElementById('alert').textContent,
    };
  });
}

// The page's pictures and tables equal the native runner's with --data FILE for the script;
// data from a link says so in the source column of its table daten, where the runner's says
// the file.
async function expectRunner(opts, page, script, extra, label, fromLink) {
  const difference = common.comparePictures(common.headlessPicture(opts, script, extra),
    await common.canvasPixels(page));
  check(!difference, label + ' ' + JSON.stringify(script) + ': ' + difference);
  const expected = headlessTables(opts, script, extra);
  if (fromLink && expected.daten) {
    expected.daten = expected.daten.replace(/,Datei\n/g, ',Link\n').replace(/,file\n/g, ',link\n');
  }
  const tables = {};
  const given = await page.evaluate(() => window.kelvanorPage.dataTables());
  for (const table of given.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))) {
    tables[table.name] = table.csv;
  }
  check(JSON.stringify(tables) === JSON.stringify(expected), label + ' ' +
    JSON.stringify(script) + ': tables ' + JSON.stringify(tables).slice(0, 300) + ', expected ' +
    JSON.stringify(expected).slice(0, 300));
  return expected;
}

function expectTitled(seen, label, language) {
  const word = language === 'en' ? 'Data: ' : 'Daten: ';
  check(seen.accepted && seen.toolbar === word + 'Übung 3 <i>' &&
    seen.title === 'Kelvanor – Übung 3 <i>' && seen.markup === 0 && seen.message === '',
  label + ': ' + JSON.stringify(seen));
}

async function checkLinks(opts, page) {
  const good = dataFile('good.toml', GOOD);
  const encoded = encodeURIComponent(GOOD);
  for (const script of SCRIPTS) {
    await openIdle(page, address(opts, 'data=' + encoded + '&keys=' + encodeURIComponent(script)));
    const tables = await expectRunner(opts, page, script, ['--data', good], '#data=', true);
    // The title leads the tables of a screen whose table the data names ([salient_pole]).
    const titled = script.startsWith('421');
    check(Object.values(tables).some((csv) => csv.includes('Übung 3 <i>')) === titled,
      'the runner\'s tables and the data title: ' + JSON.stringify(tables).slice(0, 200));
    expectTitled(await shown(page), '#data= ' + script, 'de');
  }
  // Keys first, then the language and the data; and the language, the data, the keys.
  await openIdle(page, address(opts, 'keys=' + encodeURIComponent(SCRIPTS[0]) + '&lang=en&data=' +
    encoded));
  await expectRunner(opts, page, SCRIPTS[0], ['--lang', 'en', '--data', good], '#keys=&lang=&data=',
    true);
  expectTitled(await shown(page), '#keys=&lang=en&data=', 'en');
  await openIdle(page, address(opts, 'lang=en&data=' + encoded + '&keys=' +
    encodeURIComponent(SCRIPTS[1])));
  await expectRunner(opts, page, SCRIPTS[1], ['--lang', 'en', '--data', good], '#lang=&data=&keys=',
    true);

  // "Link kopieren" carries the data in force in the compact form (the two values that differ
  // from the built-in ones and the title, at most 120 characters), and the keys typed; the
  // link shows the same. The links above are of the older form, and so is the checked one of
  // earlier copies: they still open.
  await openIdle(page, address(opts, 'data=' + encoded));
  await typeKeys(page, SCRIPTS[0]);
  const link = await copyLink(page);
  const compact = /#lang=de&d=([A-Za-z0-9._-]+)&keys=(.*)$/.exec(link);
  check(!!compact && compact[1].length <= 120 && compact[2] === linkEncoded(SCRIPTS[0]),
    '"Link kopieren" with data gave ' + link);
  await openIdle(page, link);
  await expectRunner(opts, page, SCRIPTS[0], ['--data', good], 'the copied link', true);
  await openIdle(page, address(opts, 'lang=de&data=' + checkedData(GOOD) + '&keys=' +
    linkEncoded(SCRIPTS[0])));
  await expectRunner(opts, page, SCRIPTS[0], ['--data', good], 'a link of the checked form', true);

  // The built-in data: no title anywhere, a link without data.
  await common.openIdle(page, opts.page, SCRIPTS[0]);
  const plain = await shown(page);
  check(!plain.accepted && plain.toolbar === '' && plain.title === 'Kelvanor',
    'built-in data: ' + JSON.stringify(plain));
  const plainLink = await copyLink(page);
  check(!plainLink.includes('data='), '"Link kopieren" without data gave ' + plainLink);
}

// A file from the picker or dropped on the page: the program starts again at the main menu on
// it; "Neu starten" and the other language keep it; a new link in the tab drops it.
async function checkFiles(opts, page) {
  const good = dataFile('uebung3.toml', GOOD);
  await common.openIdle(page, opts.page, '411');
  await markWindow(page);
  const input = await page.$('#data-file');
  await input.uploadFile(good);
  await waitNewIdle(page);
  const hash = await page.evaluate(() => location.hash);
  check(hash === '#lang=de', 'the address after loading a file: ' + hash);
  await expectRunner(opts, page, '', ['--data', good], 'a chosen file, the main menu');
  expectTitled(await shown(page), 'a chosen file', 'de');
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  check(notice === 'Maschinendaten „Übung 3 <i>“ in Kraft', 'notice ' + JSON.stringify(notice));
  await typeKeys(page, SCRIPTS[1]);
  await expectRunner(opts, page, SCRIPTS[1], ['--data', good], 'a chosen file');

  await markWindow(page);
  await common.clickTool(page, 'restart-tool');
  await waitNewIdle(page);
  await typeKeys(page, SCRIPTS[0]);
  await expectRunner(opts, page, SCRIPTS[0], ['--data', good], 'a chosen file after "Neu starten"');
  await markWindow(page);
  await common.clickTool(page, 'language');
  await waitNewIdle(page);
  expectTitled(await shown(page), 'a chosen file in English', 'en');
  await typeKeys(page, SCRIPTS[0]);
  await expectRunner(opts, page, SCRIPTS[0], ['--lang', 'en', '--data', good],
    'a chosen file in English');
  await markWindow(page);
  await common.clickTool(page, 'language');
  await waitNewIdle(page);

  // A new link in the same tab starts as opening it would: on the built-in data.
  await markWindow(page);
  await page.evaluate((keys) => { location.hash = '#keys=' + keys; }, SCRIPTS[0]);
  await waitNewIdle(page);
  await expectRunner(opts, page, SCRIPTS[0], [], 'a new link after a file');
  check(!(await shown(page)).accepted, 'a new link kept the file');

  // A dropped file, the data without a title: the toolbar names the file.
  const untitled = '[induction_model]\nRr = 2.0\n';
  const plain = dataFile('ohne-titel.toml', untitled);
  await markWindow(page);
  await page.evaluate((text) => {
    const files = new DataTransfer();
    files.items.add(new File([text], 'ohne-titel.toml', { type: 'application/toml' }));
    document.getElementById('screen').dispatchEvent(new DragEvent('drop',
      { dataTransfer: files, bubbles: true, cancelable: true }));
  }, untitled);
  await waitNewIdle(page);
  await typeKeys(page, SCRIPTS[0]);
  await expectRunner(opts, page, SCRIPTS[0], ['--data', plain], 'a dropped file');
  const seen = await shown(page);
  check(seen.accepted && seen.toolbar === 'Daten: ohne-titel.toml' && seen.title === 'Kelvanor',
    'a dropped file without a title: ' + JSON.stringify(seen));
}

// Where the browser keeps no data for the page (sessionStorage refused), a chosen file goes
// into the address as the link's data.
async function checkWithoutStorage(opts, page) {
  const fresh = await page.browser().newPage();
  await fresh.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'sessionStorage', { get() { throw new Error('refused'); } });
  });
  await common.openIdle(fresh, opts.page, '');
  await markWindow(fresh);
  const good = dataFile('ohne-speicher.toml', GOOD);
  await (await fresh.$('#data-file')).uploadFile(good);
  await waitNewIdle(fresh);
  const hash = await fresh.evaluate(() => location.hash);
  check(hash === '#lang=de&data=' + checkedData(GOOD), 'without storage: ' + hash);
  await typeKeys(fresh, SCRIPTS[0]);
  await expectRunner(opts, fresh, SCRIPTS[0], ['--data', good], 'a chosen file without storage');
  await fresh.close();
}

// Refused data: the program's message as text (markup shown as written), in the live region;
// the program runs on the built-in data.
async function checkRefused(opts, page) {
  for (const language of ['de', 'en']) {
    const expected = headlessRefusal(opts, LINK_NAME[language], MARKUP, language);
    check(expected.includes('<b>x</b>'), 'the native message lacks the key: ' + expected);
    await openIdle(page, address(opts, 'lang=' + language + '&data=' +
      encodeURIComponent(MARKUP) + '&keys=' + encodeURIComponent(SCRIPTS[0])));
    await waitFor(page, messageShown);
    const seen = await shown(page);
    const lead = language === 'en'
      ? 'The machine data was refused; the program runs on the built-in data. '
      : 'Die Maschinendaten wurden nicht übernommen; das Programm läuft mit den eingebauten Daten. ';
    check(seen.message === lead + expected && seen.alert === seen.message && seen.markup === 0 &&
      !seen.accepted && seen.toolbar === '' && seen.title === 'Kelvanor',
    'a refused link (' + language + '): ' + JSON.stringify(seen) + ', expected ' +
      JSON.stringify(expected));
    await expectRunner(opts, page, SCRIPTS[0], ['--lang', language], 'a refused link');
  }
  // The refused link's data leaves the address: "Neu starten" and the other language run on
  // the built-in data without refusing it again.
  await openIdle(page, address(opts, 'data=' + encodeURIComponent(MARKUP) + '&keys=' +
    encodeURIComponent(SCRIPTS[0])));
  await waitFor(page, messageShown);
  const left = await page.evaluate(() => location.hash);
  check(left === '#lang=de&keys=' + encodeURIComponent(SCRIPTS[0]),
    'the address after a refused link: ' + left);
  for (const tool of ['restart-tool', 'language', 'language']) { // to English and back
    await markWindow(page);
    await common.clickTool(page, tool);
    await waitNewIdle(page);
    const after = await shown(page);
    const hash = await page.evaluate(() => location.hash);
    check(after.message === '' && !after.accepted && !hash.includes('data='),
      'a refused link after ' + tool + ': ' + JSON.stringify(after) + ' at ' + hash);
  }

  // A refused file: its message, and the next start runs on the built-in data without it.
  const bad = '[induction_model]\nRr = -2.0\n';
  const expected = headlessRefusal(opts, 'falsch.toml', bad, 'de');
  await common.openIdle(page, opts.page, '');
  await markWindow(page);
  await (await page.$('#data-file')).uploadFile(dataFile('falsch.toml', bad));
  await waitNewIdle(page);
  await waitFor(page, messageShown);
  const seen = await shown(page);
  check(seen.message.endsWith(expected) && !seen.accepted, 'a refused file: ' +
    JSON.stringify(seen) + ', expected ' + JSON.stringify(expected));
  await markWindow(page);
  await common.clickTool(page, 'restart-tool');
  await waitNewIdle(page);
  const again = await shown(page);
  check(again.message === '' && !again.accepted, 'a refused file after "Neu starten": ' +
    JSON.stringify(again));

  // Refused by the page: a link's data over 8 KB encoded, a file over 64 KB; a file over 64 KB
  // leaves the data in force and the program as they are.
  const long = 'title = "lang"\n#' + 'x'.repeat(8200) + '\n';
  await openIdle(page, address(opts, 'data=' + encodeURIComponent(long) + '&keys=' +
    encodeURIComponent(SCRIPTS[0])));
  const tooLong = await shown(page);
  check(/^Die Maschinendaten der Adresse sind zu lang \(8\d{3} Zeichen, höchstens 8192\)/
    .test(tooLong.message) && !tooLong.accepted, 'a link over 8 KB: ' + JSON.stringify(tooLong));
  await expectRunner(opts, page, SCRIPTS[0], [], 'after a link over 8 KB');
  await openIdle(page, address(opts, 'data=' + encodeURIComponent(GOOD)));
  const large = dataFile('gross.toml', GOOD + '#' + 'y'.repeat(65536) + '\n');
  await page.evaluate(() => { window.kelvanorOld = true; });
  await (await page.$('#data-file')).uploadFile(large);
  await waitFor(page, messageShown);
  const tooLarge = await page.evaluate(() => ({ old: window.kelvanorOld,
    message: document.getElementById('message-text').textContent,
    accepted: window.kelvanorPage.dataAccepted }));
  check(tooLarge.old && tooLarge.accepted && tooLarge.message ===
    'gross.toml: die Datei ist größer als 65536 Bytes; die Maschinendaten bleiben, wie sie sind.',
  'a file over 64 KB: ' + JSON.stringify(tooLarge));
  // The page names a picked file with its control characters and direction overrides as
  // escapes, as the program does.
  const oddName = dataFile('gross\u001b[2J\u0007\u202e.toml', GOOD + '#' + 'y'.repeat(65536) +
    '\n');
  await (await page.$('#data-file')).uploadFile(oddName);
  const escaped = 'gross\\x1B[2J\\x07\\u202E.toml: die Datei ist größer als 65536 Bytes';
  await waitFor(page, () => document.getElementById('message-text').textContent
    .includes('\\u202E.toml'));
  const odd = await page.evaluate(() => document.getElementById('message-text').textContent);
  check(odd.includes(escaped) && !/[\u0000-\u0009\u000b-\u001f\u202e]/.test(odd),
    'a file over 64 KB with controls in its name: ' + JSON.stringify(odd));
  // A file too long for a link of its text gives a short one: the link carries only the values
  // that differ from the built-in ones and the title, not the file's comments.
  const near = 'title = "lang"\n#' + 'z'.repeat(8150) + '\n[induction_model]\nRr = 2.0\n';
  const near8k = dataFile('fast8k.toml', near);
  await markWindow(page);
  await (await page.$('#data-file')).uploadFile(near8k);
  await waitNewIdle(page);
  const short = await copyLink(page);
  const part = /#lang=de&d=([^&]*)$/.exec(short);
  check(!!part && part[1].length < 40, '"Link kopieren" with a file over 8 KB: ' + short);
  await openIdle(page, short);
  await expectRunner(opts, page, '', ['--data', near8k], 'the short link of a long file', true);
}

// A copied link cut anywhere from its #-part's first character to the end of its data part
// (mail programs and Markdown cut at line ends and at ")") is refused as a whole with a message:
// the program starts at the main menu on the built-in data, the link's keys unplayed, and the
// address keeps nothing of it ("#" and "#lang=de" are whole links of their own). The link
// itself opens, and so does the older form, which leaves ( ) ' ! * ~ unescaped.
const CUTTABLE = 'title = "Übung (3) \'!*~"\n[induction_model]\nRr = 2.0 # (Ω)\n';
async function checkCutLinks(opts, page) {
  const file = dataFile('klammern.toml', CUTTABLE);
  const script = SCRIPTS[0];
  await openIdle(page, address(opts, 'data=' + encodeURIComponent(CUTTABLE) + '&keys=' +
    encodeURIComponent(script)));
  await expectRunner(opts, page, script, ['--data', file], 'a link of the older form', true);
  const link = await copyLink(page);
  const hash = link.substring(link.indexOf('#'));
  check(!/[()'!*~]/.test(hash), 'a copied link with characters that end links: ' + hash);
  await openIdle(page, link);
  await expectRunner(opts, page, script, ['--data', file], 'the copied link', true);
  const dataEnd = hash.indexOf('&keys=');
  const menu = common.headlessPicture(opts, '');
  let cuts = 0;
  let refused = 0;
  for (let end = 2; end < dataEnd; ++end) {
    const cut = hash.substring(0, end);
    if (cut === '#lang=de') {
      continue;
    }
    ++cuts;
    await openIdle(page, address(opts, cut.substring(1)));
    await waitFor(page, messageShown);
    const seen = await shown(page);
    const state = await page.evaluate(() => ({ hash: location.hash,
      given: window.kelvanorPage.givenKeys(), replay: !document.getElementById('replay').hidden }));
    if (check(seen.message === INCOMPLETE && seen.alert === INCOMPLETE && !seen.accepted &&
        seen.toolbar === '' && seen.title === 'Kelvanor' && state.hash === '#lang=de' &&
        state.given === '' && !state.replay,
    'the link cut to ' + JSON.stringify(cut) + ': ' + JSON.stringify([seen, state]))) {
      ++refused;
    }
    if (end === 1 || end === dataEnd - 1 || end % 50 === 0) {
      const difference = common.comparePictures(menu, await common.canvasPixels(page));
      check(!difference, 'the link cut to ' + JSON.stringify(cut) + ': ' + difference);
    }
  }
  console.log(refused + ' of ' + cuts + ' cuts of a copied link refused');
}

// The program breaks off while it takes the data (a module that fails, here by a text that
// throws or hangs when the program reads it; really, data nested too deep for its stack): the
// page says so and offers "Neu starten", and neither that nor loading the page again gives the
// data once more. A tab that crashes in the middle leaves a mark, and its next start drops the
// data with a message.
async function checkBrokeOff(opts, page) {
  const fresh = await page.browser().newPage();
  // What the page said on the way, printed with a failure of these checks.
  const said = [];
  fresh.on('console', (message) => said.push('console: ' + message.text()));
  fresh.on('pageerror', (error) => said.push('page error: ' + error.message));
  const failuresBefore = failures.length;
  // How the next documents of the tab fail on reading the data: 'throw', 'pause' (the test
  // crashes the tab there) or not at all (''). The setting stays in this process and reaches
  // each new document as it starts, so that no write to the tab's storage can be lost on the
  // way when the tab navigates or crashes right after it.
  const failHook = (how) => {
    let kept;
    Object.defineProperty(window, 'kelvanorPage', { configurable: true,
      get() { return kept; },
      set(value) {
        kept = value;
        let data = null;
        Object.defineProperty(kept, 'data', { configurable: true,
          get() { return data; },
          set(given) {
            data = given && Object.defineProperty(Object.assign({}, given), 'text', {
              get() {
                if (how === 'pause') {
                  debugger; // the test crashes the tab here
                }
                throw new Error('the data cannot be read');
              },
            });
          } });
      } });
  };
  let hook = null;
  const failWith = async (how) => {
    if (hook) {
      await fresh.removeScriptToEvaluateOnNewDocument(hook.identifier);
      hook = null;
    }
    if (how) {
      hook = await fresh.evaluateOnNewDocument(failHook, how);
    }
  };
  const brokeOff = (name) => 'Das Programm ist beim Lesen von ' + name + ' abgebrochen; diese ' +
    'Daten werden nicht behalten, „Neu starten“ startet es mit den eingebauten Daten.';
  const good = dataFile('abbruch.toml', GOOD);
  const state = () => fresh.evaluate(() => ({
    message: document.getElementById('message').hidden ? ''
      : document.getElementById('message-text').textContent,
    restart: !document.getElementById('ended').hidden &&
      document.getElementById('restart').getClientRects().length > 0,
    kept: sessionStorage.getItem('kelvanor-data') !== null,
    hash: location.hash, accepted: window.kelvanorPage.dataAccepted }));
  const crashed = (name) => () => document.getElementById('message-text').textContent
    .includes(name + ' abgebrochen');
  // On a loaded machine the new page and its reader may take longer than waitFor's 20 s.
  const waitCrashed = (name) => fresh.waitForFunction(crashed(name),
    { timeout: 60000, polling: 50 }).catch(() => {});

  // A chosen file: the program breaks off on it; "Neu starten" and loading again run on the
  // built-in data.
  await common.openIdle(fresh, opts.page, '');
  await failWith('throw');
  await markWindow(fresh);
  await (await fresh.$('#data-file')).uploadFile(good);
  await fresh.waitForFunction(() => !window.kelvanorOld, { timeout: 60000 });
  await waitCrashed('abbruch.toml');
  const onFile = await state();
  check(onFile.message.endsWith(brokeOff('abbruch.toml')) && onFile.restart && !onFile.kept,
    'broken off on a file: ' + JSON.stringify(onFile));
  await failWith('');
  await markWindow(fresh);
  if (onFile.restart) {
    await fresh.click('#restart');
  } else {
    await fresh.reload();
  }
  await waitNewIdle(fresh);
  const afterFile = await state();
  check(afterFile.message === '' && !afterFile.accepted, 'a start after breaking off on a file: ' +
    JSON.stringify(afterFile));

  // A link: its data leaves the address, so that loading the address again runs on the
  // built-in data.
  await failWith('throw');
  await fresh.goto('about:blank');
  await fresh.goto(address(opts, 'data=' + encodeURIComponent(GOOD) + '&keys=' +
    encodeURIComponent(SCRIPTS[0])), { waitUntil: 'load' });
  await waitCrashed('Maschinendaten des Links');
  const onLink = await state();
  check(onLink.message.endsWith(brokeOff('Maschinendaten des Links')) && onLink.restart &&
    onLink.hash === '#lang=de&keys=' + encodeURIComponent(SCRIPTS[0]),
  'broken off on a link: ' + JSON.stringify(onLink));
  await failWith('');
  await markWindow(fresh);
  await fresh.reload();
  await waitNewIdle(fresh);
  const afterLink = await state();
  check(afterLink.message === '' && !afterLink.accepted, 'loading again after breaking off on ' +
    'a link: ' + JSON.stringify(afterLink));

  // The tab crashes while the program takes a file: the next start drops it and says so.
  await common.openIdle(fresh, opts.page, '');
  const session = await fresh.target().createCDPSession();
  await session.send('Debugger.enable');
  await failWith('pause');
  const paused = new Promise((resolve) => session.once('Debugger.paused', resolve));
  const gone = new Promise((resolve) => fresh.once('error', resolve));
  await (await fresh.$('#data-file')).uploadFile(good);
  await paused;
  // The page's mark that it is taking the file was written to the tab's storage just before;
  // the renderer hands that write to the browser process on its own time, so the crash waits
  // a moment for it to arrive (on a busy machine it may not have yet).
  await new Promise((resolve) => setTimeout(resolve, 1000));
  session.send('Page.crash').catch(() => {}); // answered by the crash itself
  await gone;
  await session.detach().catch(() => {}); // no more pauses
  await fresh.reload({ waitUntil: 'domcontentloaded' });
  await waitFor(fresh, () => window.kelvanorPage && window.kelvanorPage.frames > 0);
  const afterCrash = await state();
  check(afterCrash.message === 'Das Programm ist beim letzten Start beim Lesen von ' +
    'abbruch.toml abgebrochen; es läuft nun mit den eingebauten Daten.' && !afterCrash.kept &&
    !afterCrash.accepted, 'a start after the tab crashed on a file: ' + JSON.stringify(afterCrash));
  await failWith('');
  await fresh.close();
  if (failures.length > failuresBefore) {
    console.error('what the page said:\n  ' + said.join('\n  '));
  }
}

async function main() {
  const opts = common.options();
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail('page error: ' + error.message));
    const only = (process.env.KV_PAGE_CHECKS || '').split(',').filter((n) => n);
    for (const [name, run] of [['links', checkLinks], ['files', checkFiles],
      ['storage', checkWithoutStorage], ['refused', checkRefused], ['cut', checkCutLinks],
      ['brokeoff', checkBrokeOff]]) {
      if (only.length === 0 || only.includes(name)) {
        console.log('checking ' + name);
        await run(opts, page);
      }
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failures.length === 0 ? 'all data checks passed'
    : failures.length + ' data checks failed');
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; }, (error) => {
  console.error(error);
  process.exitCode = 1;
});
