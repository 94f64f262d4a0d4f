// The data tables ({csv:}) of the headless runner compiled to WebAssembly and run by Node.js
// must be byte for byte the native runner's, and have the same modes: the same code formats the
// numbers, and the load-step model, whose integration would carry a last bit of a C library's
// sin or cos into the digits written, computes them correctly rounded on both sides.
// Usage: node csv_same_as_native.js --wasm kelvanor-headless.js --headless kelvanor-headless
//        --data DIR
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Every screen with tables, and the load step after runs of both variants (the larger one
// slips poles: its angle grows to thousands of degrees).
const scripts = ['11', '21', '311', '311++++', '321', '421', '422', '411', '412', '312++b',
  '4131+', '4131+++', '4132+', '4132+++', '51b', '52b', '53b', '54b', '55b', '56b'];

function args() {
  const list = process.argv.slice(2);
  const found = {};
  for (let i = 0; i + 1 < list.length; i += 2) {
    found[list[i].replace(/^--/, '')] = path.resolve(list[i + 1]);
  }
  return found;
}

// The files STEM-TABLE.csv the runner wrote for the script, name to their mode (octal) and
// text.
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
    const file = path.join(folder, name);
    files[name] = { mode: (fs.statSync(file).mode & 0o7777).toString(8),
      text: fs.readFileSync(file, 'utf8') };
  }
  return files;
}

function main() {
  const opts = args();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-csv-'));
  let failed = 0;
  try {
    scripts.forEach((script, index) => {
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
        if (native[name].text !== wasm[name].text) {
          console.error(script + ' ' + name + ': the bytes differ');
          ++failed;
        }
        if (native[name].mode !== wasm[name].mode) {
          console.error(script + ' ' + name + ': mode ' + native[name].mode + ' natively, ' +
            wasm[name].mode + ' in WebAssembly');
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
