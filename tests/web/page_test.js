// The page's own behaviour in Debian's headless Chromium, at the sizes of a laptop, a tablet
// and a phone in both orientations (touch emulated where they have touch): the picture's box,
// its sharpness, the on-screen keys, notices over the picture, the loading message, links
// (a new #-part, Back and Forward, "Neu starten", "Link kopieren", a long link, a link over
// 1 MB), the screen reader's view (the accessibility tree) and the language of the page.
// Usage: node page_test.js --page kelvanor.html --headless kelvanor-headless --data DIR
'use strict';

const common = require('./common.js');

const sizes = [
  { name: 'laptop 1366x768', width: 1366, height: 768, touch: false, ratio: 1 },
  { name: 'tablet 1024x768', width: 1024, height: 768, touch: true, ratio: 2 },
  { name: 'tablet 768x1024', width: 768, height: 1024, touch: true, ratio: 2 },
  { name: 'phone 390x844', width: 390, height: 844, touch: true, ratio: 3 },
  { name: 'phone 844x390', width: 844, height: 390, touch: true, ratio: 3 },
];
// The labels the screens write for their keys; the grid shows no other.
const labels = new Set(['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '*', '÷', 'A',
  'B', 'D', 'G', 'I', 'K', 'L', 'M', 'N', 'R', 'S', 'U', 'b', '[SPACE]', '[RETURN]', '[ESC]', '☰', '⋯',
  '▲']);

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

async function expectSame(opts, page, script, label, extra = []) {
  const expected = common.headlessPicture(opts, script, extra);
  const actual = await common.canvasPixels(page);
  const difference = common.comparePictures(expected, actual);
  check(!difference, label + ' ' + JSON.stringify(script) + ': ' + difference);
  return !difference;
}

async function setSize(page, size) {
  await page.setViewport({ width: size.width, height: size.height, isMobile: size.touch,
    hasTouch: size.touch, deviceScaleFactor: size.ratio });
}

// Boxes of the canvas, the panel and every on-screen key, in CSS pixels.
async function boxes(page) {
  return page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    };
    const screen = document.getElementById('screen');
    return {
      canvas: rect(screen),
      device: [screen.width, screen.height],
      panel: rect(document.getElementById('panel')),
      keys: [...document.querySelectorAll('#keys button')].map((b) =>
        Object.assign(rect(b), { label: b.textContent, key: b.getAttribute('data-key') })),
      tools: [...document.querySelectorAll('#toolbar button')].filter((b) =>
        b.getClientRects().length > 0).map((b) => b.textContent),
      values: !document.getElementById('values').hidden,
      side: window.kelvanorPage.layoutInfo.side,
    };
  });
}

// The width in device pixels that each pixel column of the glyphs in a row of the picture
// covers on the shown canvas: for every run of lit pixels of one colour between black ones,
// the lit share of each device pixel summed over the run's span, divided by its length.
async function columnWidths(page, row) {
  const picture = await common.canvasPixels(page);
  const clip = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = common.decodePng(await page.screenshot({ clip, captureBeyondViewport: false }));
  const scaleX = shot.width / picture.width;
  const scaleY = shot.height / picture.height;
  const deviceRow = Math.floor((row + 0.5) * scaleY);
  const lum = (rgba, i) => rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2];
  const widths = [];
  const at = (x) => row * picture.width + x;
  for (let x = 1; x + 1 < picture.width; ++x) {
    const full = lum(picture.rgba, at(x));
    if (full === 0 || lum(picture.rgba, at(x - 1)) !== 0) {
      continue;
    }
    let end = x;
    while (end + 1 < picture.width && lum(picture.rgba, at(end + 1)) === full) {
      ++end;
    }
    if (end + 1 >= picture.width || lum(picture.rgba, at(end + 1)) !== 0) {
      continue;
    }
    // Device pixels whose centres lie on the run or on the nearer half of a black neighbour.
    let covered = 0;
    const from = Math.max(0, Math.ceil((x - 0.5) * scaleX - 0.5));
    const to = Math.min(shot.width - 1, Math.floor((end + 1.5) * scaleX - 0.5));
    for (let d = from; d <= to; ++d) {
      covered += Math.min(1, lum(shot.rgba, deviceRow * shot.width + d) / full);
    }
    widths.push(covered / (end - x + 1));
    x = end;
  }
  return { widths, scale: scaleX };
}

async function checkSizes(opts, page) {
  for (const size of sizes) {
    await setSize(page, size);
    for (const script of ['411', '']) {
      await common.openIdle(page, opts.page, script);
      await pause(100);
      const b = await boxes(page);
      const c = b.canvas;
      const label = size.name + ' ' + JSON.stringify(script);
      // The largest picture: a share of the window's limiting dimension.
      const limitedByHeight = size.width / size.height > 4 / 3;
      const share = limitedByHeight ? c.height / size.height : c.width / size.width;
      if (script === '411') {
        figures.push(size.name + ': canvas ' + c.width.toFixed(1) + ' x ' + c.height.toFixed(1) +
          ' CSS px, ' + (share * 100).toFixed(1) + ' % of the window\'s ' +
          (limitedByHeight ? 'height' : 'width'));
      }
      // A screen with values leaves them their room beside the picture (250 CSS px) where the
      // window is too close to 4:3 for them (tests/web/page_values_test.js checks the panel).
      const valuesBeside = b.values && b.side && Math.abs(b.panel.width - 250) < 0.5 &&
        Math.abs(c.left + c.width + b.panel.width - size.width) < 1;
      check(share >= 0.95 || valuesBeside, label + ': the picture takes ' +
        (share * 100).toFixed(1) + ' %');
      check(Math.abs(c.width * 3 - c.height * 4) <= 4 && c.left >= -0.5 && c.top >= -0.5 &&
        c.left + c.width <= size.width + 0.5 && c.top + c.height <= size.height + 0.5,
      label + ': canvas box ' + JSON.stringify(c));
      check(Math.abs(b.device[0] - c.width * size.ratio) < 1, label + ': canvas of ' + b.device +
        ' device pixels for ' + c.width + ' CSS px');
      // Keys: big enough to touch, inside the window, beside the picture, labelled as the
      // screens write them, the screen's own keys offered.
      const least = size.touch ? 44 : 32;
      for (const key of b.keys) {
        check(key.width >= least - 0.01 && key.height >= least - 0.01, label + ': key ' +
          key.label + ' is ' + key.width + 'x' + key.height);
        check(labels.has(key.label), label + ': key label ' + JSON.stringify(key.label));
        const inside = key.left >= -0.5 && key.top >= -0.5 &&
          key.left + key.width <= size.width + 0.5 && key.top + key.height <= size.height + 0.5;
        const apart = key.left >= c.left + c.width - 0.5 || key.top >= c.top + c.height - 0.5;
        check(inside && apart, label + ': key ' + key.label + ' at ' + JSON.stringify(key));
      }
      const offered = b.keys.map((k) => k.label);
      const wanted = script === '411' ? ['+', '-', 'K', 'L', 'S', '1', '2', '3', '[SPACE]']
        : ['0', '1', '2', '3', '4', '5', '[SPACE]'];
      check(wanted.every((k) => offered.includes(k)) && offered.includes('⋯'),
        label + ': keys offered ' + offered.join(' '));
      // No key stranded alone on a row of a grid of several columns.
      const rows = new Map();
      for (const key of b.keys) {
        const top = Math.round(key.top);
        rows.set(top, (rows.get(top) || 0) + 1);
      }
      const counts = [...rows.values()];
      const columns = Math.max(...counts);
      check(columns === 1 || counts.every((n) => n >= 2), label + ': keys per row ' + counts);
      // A touch on a key types it.
      if (script === '411') {
        const plus = b.keys.find((k) => k.label === '+');
        if (size.touch) {
          await page.touchscreen.tap(plus.left + plus.width / 2, plus.top + plus.height / 2);
        } else {
          await page.mouse.click(plus.left + plus.width / 2, plus.top + plus.height / 2);
        }
        await common.waitIdle(page);
        await expectSame(opts, page, '411+', label + ': a key tapped');
        // "⋯": every key within reach, in the panel or on a sheet over the picture.
        await page.click('#more-keys');
        await pause(100);
        const every = await page.evaluate(() => [...document.querySelectorAll(
          '#keys button[data-key], #sheet-keys button[data-key]')].filter((k) =>
          k.getClientRects().length > 0).map((k) => {
          const r = k.getBoundingClientRect();
          return { label: k.textContent, width: r.width, height: r.height };
        }));
        const all = '0123456789+-*÷ABDGIKLMNRSU'.split('').concat(['[SPACE]', '[RETURN]', '[ESC]']);
        check(all.every((k) => every.some((e) => e.label === k)) && every.every((e) =>
          e.width >= least - 0.01 && e.height >= least - 0.01), label + ': all keys ' +
          JSON.stringify(every.map((e) => e.label + ' ' + e.width + 'x' + e.height)));
        await page.click('#more-keys');
        await pause(100);
      }
    }
    // Sharp: where the picture is enlarged by no whole factor, every lone pixel column of the
    // title's glyphs covers the same width (the console's letters likewise).
    await common.openIdle(page, opts.page, '411');
    const measured = await columnWidths(page, 12);
    if (Math.abs(measured.scale - Math.round(measured.scale)) > 0.01) {
      const spread = Math.max(...measured.widths) - Math.min(...measured.widths);
      figures.push(size.name + ': ' + measured.widths.length + ' glyph strokes at ' +
        measured.scale.toFixed(3) + ' device px each cover ' +
        Math.min(...measured.widths).toFixed(2) + ' to ' + Math.max(...measured.widths).toFixed(2) +
        ' device px per pixel column');
      check(measured.widths.length > 10 && spread < 1, size.name + ': glyph columns cover ' +
        measured.widths.map((w) => w.toFixed(2)).join(' '));
    }
  }
  await page.setViewport({ width: 1000, height: 800 });
}

// Integer scaling ("Ganzzahlig vergrößern"): the largest whole multiple of 640 x 480 device pixels, every pixel
// column exactly that wide; chosen again it gives back the filled box. Remembered.
async function checkWholeFactor(opts, page) {
  await setSize(page, sizes[1]); // 1956 x 1467 device pixels for the picture: factor 3
  // With the values folded away, which take room from the picture in a 4:3 window.
  await common.openIdle(page, opts.page, '');
  await page.evaluate(() => localStorage.setItem('kelvanor-values-folded', '1'));
  await common.openIdle(page, opts.page, '411');
  const filled = await boxes(page);
  await common.clickTool(page, 'whole-factor');
  await pause(200);
  const whole = await boxes(page);
  const measured = await columnWidths(page, 12);
  check(whole.device[0] === 1920 && whole.device[1] === 1440 &&
    measured.widths.every((w) => Math.abs(w - 3) < 0.01), 'integer scaling: ' +
    JSON.stringify(whole.device) + ', columns ' + measured.widths.slice(0, 8));
  await common.openIdle(page, opts.page, '1'); // the console: 1920 x 1200 between black bars
  const kept = await boxes(page);
  check(kept.device[0] === 1920 && kept.device[1] === 1440, 'integer scaling not kept: ' +
    JSON.stringify(kept.device));
  await expectSame(opts, page, '1', 'the console at integer scaling');
  await common.clickTool(page, 'whole-factor');
  await pause(200);
  const back = await boxes(page);
  check(JSON.stringify(back.device) === JSON.stringify(filled.device), 'the filled box again: ' +
    JSON.stringify([filled.device, back.device]));
  await page.evaluate(() => localStorage.removeItem('kelvanor-values-folded'));
  await page.setViewport({ width: 1000, height: 800 });
}

// The folded toolbar's menu (☰) in a phone held sideways, "Link neu abspielen" included (nine
// items, 422 px): each item is in the window or scrolls into it within the menu (the page
// itself does not move), and a tap there works it.
async function checkMenu(opts, page) {
  const size = sizes.find((s) => s.name === 'phone 844x390');
  await setSize(page, size);
  await common.openIdle(page, opts.page, '411');
  await page.tap('#menu-button');
  await page.waitForSelector('#menu:not([hidden])', { timeout: 5000 });
  const items = await page.evaluate(() => {
    const menu = document.getElementById('menu');
    const style = getComputedStyle(menu);
    const scrolls = (style.overflowY === 'auto' || style.overflowY === 'scroll') &&
      menu.scrollHeight > menu.clientHeight;
    return [...menu.children].map((item) => {
      let r = item.getBoundingClientRect();
      const inView = () => r.top >= -0.5 && r.bottom <= innerHeight + 0.5 && r.left >= -0.5 &&
        r.right <= innerWidth + 0.5;
      if (!inView() && scrolls) {
        menu.scrollTop = item.offsetTop + item.offsetHeight - menu.clientHeight;
        r = item.getBoundingClientRect();
      }
      const hit = inView() && item.contains(document.elementFromPoint((r.left + r.right) / 2,
        (r.top + r.bottom) / 2));
      return { text: item.textContent, tool: item.getAttribute('data-tool'), hit,
        x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2, scrolls,
        pageScrolled: scrollX !== 0 || scrollY !== 0 ||
          document.scrollingElement.scrollTop !== 0 };
    });
  });
  const missing = items.filter((item) => !item.hit || item.pageScrolled);
  check(items.length >= 9 && missing.length === 0, 'the menu at 844x390: out of reach ' +
    JSON.stringify(missing) + ' of ' + items.map((item) => item.text).join(', '));
  // The last item, "Link neu abspielen", tapped where it shows.
  const replay = items.find((item) => item.tool === 'replay');
  if (check(!!replay && replay.hit, 'the menu lacks "Link neu abspielen"')) {
    await markWindow(page);
    await page.touchscreen.tap(replay.x, replay.y);
    await waitNewIdle(page);
    await expectSame(opts, page, '411', '"Link neu abspielen" from the menu');
  }
  await page.setViewport({ width: 1000, height: 800 });
}

// A notice lies over the picture: nothing moves.
async function checkNotice(opts, page) {
  await common.openIdle(page, opts.page, '4');
  const before = await boxes(page);
  await common.clickTool(page, 'save-data');
  await common.noticeText(page);
  const after = await boxes(page);
  const notice = await page.evaluate(() => {
    const box = document.getElementById('notice');
    const r = box.getBoundingClientRect();
    return { shown: !box.hidden, text: box.textContent, top: r.top, bottom: r.bottom };
  });
  check(notice.shown && /Keine Daten zum Speichern/.test(notice.text), 'notice ' +
    JSON.stringify(notice));
  check(JSON.stringify(before.canvas) === JSON.stringify(after.canvas) &&
    JSON.stringify(before.panel) === JSON.stringify(after.panel),
  'a notice moves the layout: ' + JSON.stringify([before.canvas, after.canvas]));
  check(notice.top >= after.canvas.top && notice.bottom <= after.canvas.top + after.canvas.height,
    'the notice is not over the picture: ' + JSON.stringify(notice));
}

// Before the program runs: a loading message, the program's tools inactive; then neither.
async function checkLoading(opts, page) {
  await page.goto('about:blank');
  await page.evaluateOnNewDocument(() => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get() { return module; },
      set(value) {
        module = value;
        const loading = document.getElementById('loading');
        window.kelvanorBeforeStart = {
          loading: loading && !loading.hidden ? loading.textContent : '',
          active: [...document.querySelectorAll('#save-picture, #save-data, #copy-link, #keys button[data-key]')]
            .filter((b) => !b.disabled).map((b) => b.id || b.textContent),
        };
      },
    });
  });
  await page.goto(common.pageUrl(opts.page, '4'), { waitUntil: 'load' });
  await common.waitIdle(page);
  const seen = await page.evaluate(() => ({ before: window.kelvanorBeforeStart,
    loadingNow: !document.getElementById('loading').hidden,
    disabledNow: document.getElementById('save-picture').disabled,
    status: document.getElementById('announce').textContent }));
  check(seen.before && /Wird geladen/.test(seen.before.loading) && seen.before.active.length === 0,
    'before the start: ' + JSON.stringify(seen.before));
  // The status region no longer says it is loading.
  check(!seen.loadingNow && !seen.disabledNow && seen.status === '', 'after the start: ' +
    JSON.stringify(seen));
  // A fresh page without the hook.
  const fresh = await page.browser().newPage();
  await page.close();
  return fresh;
}

// Waits until the page has loaded anew (the old window gone) and waits for a key.
async function markWindow(page) {
  await page.evaluate(() => { window.kelvanorOld = true; });
}
async function waitNewIdle(page, timeout = 60000) {
  await page.waitForFunction(() => !window.kelvanorOld &&
    document.querySelector('#screen[data-idle="true"]') !== null, { timeout });
}

async function checkLinks(opts, page) {
  // A new #-part in the same tab starts the program with it; Back and Forward likewise.
  await common.openIdle(page, opts.page, '');
  await markWindow(page);
  await page.evaluate(() => { location.hash = '#keys=411'; });
  await waitNewIdle(page);
  await expectSame(opts, page, '411', 'a new link in the same tab');
  await markWindow(page);
  await page.evaluate(() => { location.hash = '#keys=' + encodeURIComponent('4131+'); });
  await waitNewIdle(page);
  await expectSame(opts, page, '4131+', 'a second new link');
  await markWindow(page);
  await page.goBack();
  await waitNewIdle(page);
  await expectSame(opts, page, '411', 'Back');
  await markWindow(page);
  await page.goForward();
  await waitNewIdle(page);
  await expectSame(opts, page, '4131+', 'Forward');

  // A link that ends the program: afterwards the program's tools are inactive; "Neu starten"
  // starts at the main menu without the link's keys, "Link neu abspielen" with them.
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page, '{space}'), { waitUntil: 'load' });
  await page.waitForSelector('#screen[data-ended="true"]', { timeout: 30000 });
  const ended = await page.evaluate(() => ({
    save: document.getElementById('save-picture').disabled,
    copy: document.getElementById('copy-link').disabled,
    keys: [...document.querySelectorAll('#keys button[data-key]')].every((b) => b.disabled),
  }));
  check(ended.save && ended.copy && ended.keys, 'tools after the end: ' + JSON.stringify(ended));
  await markWindow(page);
  await page.click('#restart');
  await waitNewIdle(page);
  await expectSame(opts, page, '', '"Neu starten" after a link that ends');
  const endedAgain = await page.evaluate(() => document.getElementById('screen')
    .getAttribute('data-ended'));
  check(endedAgain !== 'true', '"Neu starten" replayed the link');
  await markWindow(page);
  await common.clickTool(page, 'replay');
  await page.waitForFunction(() => !window.kelvanorOld &&
    document.querySelector('#screen[data-ended="true"]') !== null, { timeout: 30000 })
    .catch(() => fail('"Link neu abspielen" did not play the link again'));

  // "Link kopieren": a link to the screen as it stands, keys typed included.
  await common.openIdle(page, opts.page, '41');
  await page.keyboard.press('1');
  await common.waitIdle(page);
  await page.keyboard.press('+');
  await common.waitIdle(page);
  const link = await common.copyLink(page);
  check(/#lang=de&keys=411%2B$/.test(link), '"Link kopieren" gave ' + link);
  await page.goto('about:blank');
  await page.goto(link, { waitUntil: 'load' });
  await common.waitIdle(page);
  await expectSame(opts, page, '411+', 'the copied link');
}

// "Link kopieren" on a page opened as a file says that the link works on this computer only;
// served over HTTP the page says nothing of the kind, in either language.
async function checkLinkNote(opts, page) {
  const http = require('http');
  const fs = require('fs');
  const body = fs.readFileSync(opts.page);
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = 'http://127.0.0.1:' + server.address().port + '/kelvanor.html';
  try {
    for (const [language, local] of [['de', /gilt nur auf diesem Rechner/],
      ['en', /works on this computer only/]]) {
      await common.openIdle(page, opts.page, '411', 60000, language);
      await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
      await common.copyLink(page);
      const fromFile = await common.noticeText(page);
      check(local.test(fromFile), language + ': "Link kopieren" from file:// says ' +
        JSON.stringify(fromFile));
      await page.goto('about:blank');
      await page.goto(served + '#lang=' + language + '&keys=411', { waitUntil: 'load' });
      await common.waitIdle(page);
      await page.evaluate(() => { document.getElementById('notice').textContent = ''; });
      const link = await common.copyLink(page);
      const fromServer = await common.noticeText(page);
      check(!local.test(fromServer) && link.indexOf(served + '#lang=' + language) === 0,
        language + ': "Link kopieren" over HTTP gave ' + link + ' and says ' +
        JSON.stringify(fromServer));
    }
  } finally {
    server.close();
  }
}

// A long link plays without tying up the page; one over 1 MB is refused, as text.
async function checkLongLinks(opts, page) {
  const script = '0'.repeat(100000);
  await page.goto('about:blank');
  await page.evaluateOnNewDocument(() => {
    window.kelvanorLateness = [];
    document.addEventListener('pointerdown', (event) => {
      window.kelvanorLateness.push(performance.now() - event.timeStamp);
    }, true);
  });
  const start = Date.now();
  await page.goto(common.pageUrl(opts.page, script), { waitUntil: 'load' });
  await page.waitForFunction(() => window.kelvanorPage && window.kelvanorPage.frames > 0);
  const taps = [];
  for (let i = 0; i < 10; ++i) {
    const sent = Date.now();
    await page.mouse.click(200, 200); // on the picture: no key
    taps.push(Date.now() - sent);
    await pause(150);
  }
  const state = await page.evaluate(() => ({
    lateness: window.kelvanorLateness.slice(),
    idle: document.getElementById('screen').getAttribute('data-idle'),
  }));
  check(state.idle !== 'true', 'the long link was played before the taps were done');
  // A page blocked by the link would take the taps only when the link is done, tens of seconds
  // later; the bound catches that and no more, the lateness itself is a figure.
  check(state.lateness.length === 10 && Math.max(...state.lateness) < 2000,
    'taps during a long link taken after ' + state.lateness.map((l) => l.toFixed(0)) + ' ms');
  for (let waited = 0; ; waited += 60000) { // in steps shorter than a protocol call may take
    try {
      await common.waitIdle(page, 60000);
      break;
    } catch (error) {
      if (waited >= 600000) {
        throw error;
      }
    }
  }
  const seconds = (Date.now() - start) / 1000;
  figures.push('100,000-key link: taps taken after ' +
    Math.max(...state.lateness).toFixed(0) + ' ms at most (round trips ' + Math.max(...taps) +
    ' ms), played in ' + seconds.toFixed(1) + ' s');
  await expectSame(opts, page, script, 'a 100,000-key link');
  const fresh = await page.browser().newPage();
  await page.close();
  page = fresh;

  const huge = '<b id="injected">x</b>' + '0'.repeat(1100000);
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page, huge), { waitUntil: 'load' });
  await common.waitIdle(page, 30000);
  const shown = await page.evaluate(() => ({
    text: document.getElementById('message').textContent,
    hidden: document.getElementById('message').hidden,
    injected: !!document.getElementById('injected'),
  }));
  check(!shown.hidden && /zu lang/.test(shown.text) && !shown.injected,
    'a link over 1 MB: ' + JSON.stringify(shown).slice(0, 300));
  await expectSame(opts, page, '', 'after a link over 1 MB');
  return page;
}

// The accessibility tree: the canvas has a name; the live region holds the menu's text, and
// on a graphics screen its values (name value unit), not the texts drawn on the picture; the
// end of the program is announced.
async function axTexts(page) {
  const session = await page.target().createCDPSession();
  const tree = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  return tree.nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role && n.role.value,
    name: n.name ? String(n.name.value) : '',
    live: (n.properties || []).filter((p) => p.name === 'live').map((p) => p.value.value)[0],
  }));
}
async function checkReader(opts, page) {
  const cases = [
    { script: '', texts: ['[1] Gleichstrommaschine', '[SPACE] ENDE'] },
    { script: '411', texts: ['Fall Leerlauf', 'Us 7112 V', 'Af 639.0 A/cm'],
      drawn: ['Zeigerdiagramm einer Synchronmaschine im Phasenschieberbetrieb', '[SPACE] Ende'] },
    { script: '4131+', texts: ['Läufe 1', 'teta 33.77 °', 'omm 0.9992 1/s'],
      drawn: ['Einschwingverhalten beim Lastsprung', '[SPACE] zurück zum Hauptmenue'] },
  ];
  for (const item of cases) {
    await common.openIdle(page, opts.page, item.script);
    await pause(200);
    const nodes = await axTexts(page);
    const canvas = nodes.find((n) => n.name === 'Bildschirm des Programms');
    check(!!canvas, 'the canvas has no name in the accessibility tree');
    const live = nodes.filter((n) => n.live === 'polite').map((n) => n.name).join('\n');
    const all = nodes.map((n) => n.name).join('\n');
    for (const text of item.texts) {
      check(all.includes(text), JSON.stringify(item.script) + ': the accessibility tree lacks ' +
        JSON.stringify(text));
    }
    const region = await page.evaluate(() => ({
      text: document.getElementById('reader').textContent,
      live: document.getElementById('reader').getAttribute('aria-live'),
    }));
    check(region.live === 'polite' && item.texts.every((text) => region.text.includes(text)) &&
      !(item.drawn || []).some((text) => region.text.includes(text)),
    JSON.stringify(item.script) + ': the live region holds ' + JSON.stringify(region) +
      ' (live nodes ' + JSON.stringify(live.slice(0, 200)) + ')');
  }
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page, '{space}'), { waitUntil: 'load' });
  await page.waitForSelector('#screen[data-ended="true"]', { timeout: 30000 });
  await common.waitFor(page, () =>
    document.getElementById('announce').textContent === 'Programm beendet.');
  const nodes = await axTexts(page);
  check(nodes.some((n) => n.name.includes('Programm beendet.')) && await page.evaluate(() =>
    document.getElementById('announce').textContent === 'Programm beendet.'),
  'the end is not announced');
}

// The language button: switches, is remembered, goes into the address; the English page
// shows the English runner's pixels.
async function checkLanguage(opts, page) {
  await common.openIdle(page, opts.page, '411');
  const german = await page.evaluate(() => ({ lang: document.documentElement.lang,
    button: document.getElementById('language').textContent }));
  check(german.lang === 'de' && german.button === 'English', 'German page: ' +
    JSON.stringify(german));
  await markWindow(page);
  await common.clickTool(page, 'language');
  await waitNewIdle(page);
  const english = await page.evaluate(() => ({ lang: document.documentElement.lang,
    hash: location.hash, button: document.getElementById('language').textContent,
    save: document.getElementById('save-picture').textContent,
    whole: document.getElementById('whole-factor').textContent,
    stored: localStorage.getItem('kelvanor-language') }));
  check(english.lang === 'en' && english.hash === '#lang=en' && english.button === 'Deutsch' &&
    english.save === 'Save picture' && english.whole === 'Integer scaling' &&
    english.stored === 'en', 'after the switch: ' + JSON.stringify(english));
  await expectSame(opts, page, '', 'switched to English', ['--lang', 'en']);
  // Remembered: the plain page opens in English and says so in its address.
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page), { waitUntil: 'load' });
  await common.waitIdle(page);
  const remembered = await page.evaluate(() => ({ lang: document.documentElement.lang,
    hash: location.hash }));
  check(remembered.lang === 'en' && remembered.hash === '#lang=en', 'remembered: ' +
    JSON.stringify(remembered));
  for (const script of ['', '1', '411', '4131+', '51+{enter}']) {
    await common.openIdle(page, opts.page, script, 60000, 'en');
    await expectSame(opts, page, script, '#lang=en', ['--lang', 'en']);
  }
  // English page texts: the end and a notice.
  await common.openIdle(page, opts.page, '4', 60000, 'en');
  await common.clickTool(page, 'save-data');
  const notice = await common.noticeText(page);
  check(notice === 'No data to save', 'English notice ' + JSON.stringify(notice));
  // A malformed link's message in English, the script reader's detail kept.
  await common.openIdle(page, opts.page, '{bogus}', 60000, 'en');
  const message = await page.evaluate(() => document.getElementById('message').textContent);
  check(/^The key script of the address is malformed; the program starts without it: .*bogus/
    .test(message), 'English message ' + JSON.stringify(message));
  // Back to German, remembered too.
  await markWindow(page);
  await common.clickTool(page, 'language');
  await waitNewIdle(page);
  await page.goto('about:blank');
  await page.goto(common.pageUrl(opts.page, '4'), { waitUntil: 'load' });
  await common.waitIdle(page);
  const back = await page.evaluate(() => ({ lang: document.documentElement.lang,
    save: document.getElementById('save-picture').textContent }));
  check(back.lang === 'de' && back.save === 'Bild speichern', 'back to German: ' +
    JSON.stringify(back));
  await expectSame(opts, page, '4', 'German again');
}

async function main() {
  const opts = common.options();
  const browser = await common.launch();
  try {
    let page = await browser.newPage();
    const watch = (p) => p.on('pageerror', (error) => fail('page error: ' + error.message));
    watch(page);
    // KV_PAGE_CHECKS=name,name runs only those checks.
    const only = (process.env.KV_PAGE_CHECKS || '').split(',').filter((n) => n);
    const wanted = (name) => only.length === 0 || only.includes(name);
    for (const [name, run] of [['sizes', checkSizes], ['whole', checkWholeFactor],
      ['menu', checkMenu], ['notice', checkNotice],
      ['links', checkLinks], ['linknote', checkLinkNote], ['reader', checkReader],
      ['language', checkLanguage],
      ['loading', checkLoading], ['long', checkLongLinks]]) {
      if (wanted(name)) {
        console.log('checking ' + name);
        page = (await run(opts, page)) || page;
        watch(page);
      }
    }
  } finally {
    await browser.close();
  }
  for (const figure of figures) {
    console.log(figure);
  }
  console.log(failures.length === 0 ? 'all page checks passed'
    : failures.length + ' page checks failed');
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; }, (error) => {
  console.error(error);
  process.exitCode = 1;
});
