// Shared by the browser tests: starting Debian's Chromium, opening the page with a key script,
// reading the canvas, decoding PNG files and running the native headless runner.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

// Paths from the command line: --page FILE --headless FILE --data DIR.
function options() {
  const args = process.argv.slice(2);
  const found = {};
  for (let i = 0; i + 1 < args.length; i += 2) {
    found[args[i].replace(/^--/, '')] = path.resolve(args[i + 1]);
  }
  for (const name of ['page', 'headless', 'data']) {
    if (!found[name]) {
      throw new Error('missing --' + name);
    }
  }
  return found;
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (ignored) {
      // not in this folder
    }
  }
  return '/usr/bin/chromium';
}

// Headless Chromium with a profile of its own that is removed afterwards.
async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-chromium-'));
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile,
    ...extraArgs];
  // Chromium refuses its sandbox to root; KV_CHROMIUM_NO_SANDBOX=1 also drops it where the
  // machine (a container without user namespaces) has none to give.
  if ((process.getuid && process.getuid() === 0) || process.env.KV_CHROMIUM_NO_SANDBOX === '1') {
    args.push('--no-sandbox');
  }
  const puppeteer = require('puppeteer-core'); // only the browser tests need it
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    defaultViewport: { width: 1000, height: 800 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page's address with the key script (percent-encoded) and, where given, the language.
function pageUrl(pagePath, script, language) {
  const url = 'file://' + pagePath;
  const lang = language ? 'lang=' + language : '';
  if (script === undefined) {
    return lang ? url + '#' + lang : url;
  }
  return url + '#' + (lang ? lang + '&' : '') + 'keys=' + encodeURIComponent(script);
}

// Opens the page with the script and waits until the canvas carries data-idle="true".
async function openIdle(page, pagePath, script, timeoutMs = 60000, language = undefined) {
  await page.goto('about:blank'); // starts from a page of its own, whatever the address before
  await page.goto(pageUrl(pagePath, script, language), { waitUntil: 'load' });
  await waitIdle(page, timeoutMs);
}

async function waitIdle(page, timeoutMs = 60000) {
  await page.waitForSelector('#screen[data-idle="true"]', { timeout: timeoutMs });
}

// The program's picture as the page holds it (the canvas on the page shows it enlarged):
// { width, height, rgba (Buffer) }.
async function canvasPixels(page) {
  const shot = await page.evaluate(() => {
    const canvas = window.kelvanorPage.picture;
    const data = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width: shot.width, height: shot.height, rgba: Buffer.from(shot.base64, 'base64') };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Decodes a non-interlaced 8-bit PNG (paletted, RGB or RGBA) to { width, height, rgba }.
function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) {
    throw new Error('not a PNG file');
  }
  let at = 8;
  let width = 0;
  let height = 0;
  let colorType = 0;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const size = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + size);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      colorType = body[9];
      if (body[8] !== 8 || body[12] !== 0) {
        throw new Error('only 8-bit non-interlaced PNG files are read here');
      }
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + size;
  }
  const channels = { 3: 1, 2: 3, 6: 4 }[colorType];
  if (!channels) {
    throw new Error('PNG colour type ' + colorType + ' is not read here');
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const v = line[x];
      const out = filter === 0 ? v : filter === 1 ? v + a : filter === 2 ? v + b
        : filter === 3 ? v + ((a + b) >> 1) : v + paeth(a, b, c);
      pixels[y * stride + x] = out & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    if (channels === 1) {
      const index = pixels[i];
      rgba[i * 4] = palette[index * 3];
      rgba[i * 4 + 1] = palette[index * 3 + 1];
      rgba[i * 4 + 2] = palette[index * 3 + 2];
      rgba[i * 4 + 3] = 255;
    } else {
      rgba[i * 4] = pixels[i * channels];
      rgba[i * 4 + 1] = pixels[i * channels + 1];
      rgba[i * 4 + 2] = pixels[i * channels + 2];
      rgba[i * 4 + 3] = channels === 4 ? pixels[i * channels + 3] : 255;
    }
  }
  return { width, height, rgba };
}

// The native runner's picture after the script (extra: more options, e.g. --lang en):
// { width, height, rgba }.
function headlessPicture(opts, script, extra = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-web-test-'));
  try {
    const file = path.join(dir, 'shot.png');
    const braced = file.replace(/\{/g, '{lc}').replace(/\}/g, '{rc}');
    const run = childProcess.spawnSync(opts.headless, [...extra, script + '{png:' + braced + '}'],
      { cwd: opts.data, encoding: 'utf8', timeout: 120000 });
    if (run.status !== 0) {
      throw new Error('kelvanor-headless ended with ' + run.status + ': ' + run.stderr);
    }
    return decodePng(fs.readFileSync(file));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// '' when equal, else where they differ first and how many pixels differ.
function comparePictures(expected, actual) {
  if (expected.width !== actual.width || expected.height !== actual.height) {
    return 'size ' + actual.width + 'x' + actual.height + ', expected ' + expected.width + 'x' +
      expected.height;
  }
  let first = -1;
  let count = 0;
  for (let i = 0; i < expected.width * expected.height; ++i) {
    const o = i * 4;
    if (expected.rgba[o] !== actual.rgba[o] || expected.rgba[o + 1] !== actual.rgba[o + 1] ||
        expected.rgba[o + 2] !== actual.rgba[o + 2] || expected.rgba[o + 3] !== actual.rgba[o + 3]) {
      if (first < 0) {
        first = i;
      }
      ++count;
    }
  }
  if (first < 0) {
    return '';
  }
  const x = first % expected.width;
  const y = Math.floor(first / expected.width);
  const o = first * 4;
  return count + ' pixels differ, the first at (' + x + ', ' + y + '): rgb(' +
    [...actual.rgba.subarray(o, o + 3)].join(',') + '), expected rgb(' +
    [...expected.rgba.subarray(o, o + 3)].join(',') + ')';
}

// Clicks a tool of the toolbar (by id): on the toolbar where it shows, else through the menu
// button that the folded toolbar becomes.
async function clickTool(page, id) {
  const visible = await page.evaluate((name) => {
    const tool = document.getElementById(name);
    return !!tool && tool.getClientRects().length > 0;
  }, id);
  if (visible) {
    await page.click('#' + id);
    return;
  }
  await page.click('#menu-button');
  await page.waitForSelector('#menu:not([hidden])', { timeout: 5000 });
  await page.click('#menu [data-tool="' + id + '"]');
}

// Waits until the page's state answers fn (for at most 20 s: only a page that never gets there
// fails, and the check that follows says how).
async function waitFor(page, fn) {
  try {
    await page.waitForFunction(fn, { timeout: 20000, polling: 50 });
  } catch (error) {
    if (!(error && error.name === 'TimeoutError')) {
      throw error;
    }
  }
}

// "Link kopieren", and the link it made.
async function copyLink(page) {
  await page.evaluate(() => { window.kelvanorPage.lastLink = ''; });
  await clickTool(page, 'copy-link');
  await waitFor(page, () => window.kelvanorPage.lastLink !== '');
  return page.evaluate(() => window.kelvanorPage.lastLink);
}

// The notice the page shows now, once there is one.
async function noticeText(page) {
  await waitFor(page, () => document.getElementById('notice').textContent !== '');
  return page.evaluate(() => document.getElementById('notice').textContent);
}

module.exports = {
  options, launch, pageUrl, openIdle, waitIdle, canvasPixels, decodePng, headlessPicture,
  comparePictures, clickTool, waitFor, copyLink, noticeText,
};
