// The data tables ({csv:}) of the headless runner compiled to WebAssembly and run by Node.js
// against the native runner's. Both format numbers with the same code, but the page computes
// sin and cos with emscripten's C library and the native runner with glibc's, which differ in
// the last bit of a few per cent of their results. The tables are byte-identical except after
// a load-step run, where the integration carries such bits along: there the files hold the
// same rows and texts, and every number agrees within one unit of its tenth significant digit.
// Usage: node csv_same_as_native.js --wasm kelvanor-headless.js --headless kelvanor-headless
//        --data DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Every screen with tables: byte-identical files.
const identical = ['11', '21', '311', '311++++', '321', '421', '422', '411', '412', '312++b',
  '4131+', '51b', '52b', '53b', '54b', '55b', '56b'];
// One run of the larger load step: the machine slips poles, δ grows to thousands of degrees.
const close = ['4132+'];

function args() {
  const list = process.argv.slice(2);
  const found = {};
  for (let i = 0; i + 1 < list.length; i += 2) {
    found[list[i].replace(/^--/, '')] = path.resolve(list[i + 1]);
  }
  return found;
}

// RFC 4180 rows of a CSV text ('\n' line ends, quoted fields with doubled quotes).
function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (ch === '"') {
        quoted = false;
      } else {
        field += ch;
      }
    } else if (ch === '"') {
      quoted = true;
    } else if (ch === ',') {
      row.push(field);
      field = '';
    } else if (ch === '\n') {
      row.push(field);
      rows.push(row);
      row = [];
      field = '';
    } else {
      field += ch;
    }
  }
  return rows;
}

// The files STEM-TABLE.csv the runner wrote for the script, name to text.
function tables(command, argv, script, data, folder) {
  fs.mkdirSync(folder);
  const result = childProcess.spawnSync(command,
    [...argv, script + '{csv:' + path.join(folder, 'o') + '}'],
    { cwd: data, encoding: 'utf8', timeout: 600000 });
  if (result.status !== 0) {
    throw new Error(script + ': exit code ' + result.status + ' ' + (result.stderr || ''));
  }
  const files = {};
  for (const name of fs.readdirSync(folder).sort()) {
    files[name] = fs.readFileSync(path.join(folder, name), 'utf8');
  }
  return files;
}

// Why two texts of a table are not within one unit of the tenth digit, or ''.
function closeEnough(native, wasm) {
  const a = parseCsv(native);
  const b = parseCsv(wasm);
  if (a.length !== b.length) {
    return 'rows ' + a.length + ' against ' + b.length;
  }
  for (let i = 0; i < a.length; ++i) {
    if (a[i].length !== b[i].length) {
      return 'row ' + i + ': fields ' + a[i].length + ' against ' + b[i].length;
    }
    for (let j = 0; j < a[i].length; ++j) {
      const x = a[i][j];
      const y = b[i][j];
      if (x === y) {
        continue;
      }
      const u = Number(x);
      const v = Number(y);
      const numbers = x !== '' && y !== '' && Number.isFinite(u) && Number.isFinite(v);
      if (!numbers || Math.abs(u - v) > 1e-9 * Math.max(Math.abs(u), Math.abs(v))) {
        return 'row ' + i + ' field ' + j + ': ' + x + ' against ' + y;
      }
    }
  }
  return '';
}

function main() {
  const opts = args();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-csv-'));
  let failed = 0;
  try {
    [...identical, ...close].forEach((script, index) => {
      const native = tables(opts.headless, [], script, opts.data, path.join(root, 'n' + index));
      const wasm = tables(process.execPath, [opts.wasm], script, opts.data,
        path.join(root, 'w' + index));
      const names = Object.keys(native);
      if (names.length === 0 || names.join() !== Object.keys(wasm).join()) {
        console.error(script + ': files ' + names.join() + ' against ' +
          Object.keys(wasm).join());
        ++failed;
        return;
      }
      for (const name of names) {
        const why = identical.includes(script)
          ? (native[name] === wasm[name] ? '' : 'bytes differ')
          : closeEnough(native[name], wasm[name]);
        if (why !== '') {
          console.error(script + ' ' + name + ': ' + why);
          ++failed;
        }
      }
    });
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
  console.log(failed === 0 ? 'all tables as the native runner writes them' : failed + ' failed');
  return failed === 0 ? 0 : 1;
}

process.exitCode = main();
