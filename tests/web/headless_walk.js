// The headless runner compiled to WebAssembly and run by Node.js must write the same pictures
// (the same header, palette and image bytes; only the compression differs), with the same
// modes, as the native runner for a long walk through every menu and screen, with a PNG after
// every key (the animations included): the compiled models compute the same numbers.
// Usage: node headless_walk.js --wasm kelvanor-headless.js --headless kelvanor-headless
//        --data DIR --walk kv_walk_keys (the program that prints the walk's key script)
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const common = require('./common.js');
const { args, pngContent } = require('./runner_common.js');

// The walk's items: one key, a {...} item or a [...] burst each.
function items(script) {
  return script.match(/\{[^}]*\}|\[[^\]]*\]|./gsu);
}

function run(command, argv, cwd) {
  const result = childProcess.spawnSync(command, argv,
    { cwd, encoding: 'utf8', timeout: 1800000, maxBuffer: 1 << 24 });
  return { status: result.status, stderr: result.stderr || String(result.error || '') };
}

function main() {
  const opts = args();
  const walk = childProcess.execFileSync(opts.walk, [], { encoding: 'utf8' }).trim();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-walk-'));
  let failed = 0;
  try {
    const dirs = { native: path.join(root, 'native'), wasm: path.join(root, 'wasm') };
    fs.mkdirSync(dirs.native);
    fs.mkdirSync(dirs.wasm);
    const parts = items(walk);
    const script = (dir) => parts.map((item, i) =>
      item + '{png:' + path.join(dir, String(i).padStart(5, '0') + '.png') + '}').join('');
    const native = run(opts.headless, [script(dirs.native)], opts.data);
    const wasm = run(process.execPath, [opts.wasm, script(dirs.wasm)], opts.data);
    if (native.status !== 0 || wasm.status !== native.status) {
      console.error('exit codes: native ' + native.status + ' (' + native.stderr.trim() +
        '), WebAssembly ' + wasm.status + ' (' + wasm.stderr.trim() + ')');
      return 1;
    }
    const names = fs.readdirSync(dirs.native).sort();
    const wasmNames = fs.readdirSync(dirs.wasm).sort();
    // The walk's last key ends the program, before its picture.
    if (names.length !== parts.length - 1 || wasmNames.join() !== names.join()) {
      console.error('pictures written: native ' + names.length + ', WebAssembly ' +
        wasmNames.length + ', expected ' + (parts.length - 1));
      return 1;
    }
    for (const name of names) {
      const nativeBytes = fs.readFileSync(path.join(dirs.native, name));
      const wasmBytes = fs.readFileSync(path.join(dirs.wasm, name));
      let difference = common.comparePictures(common.decodePng(nativeBytes),
        common.decodePng(wasmBytes));
      if (!difference && !pngContent(nativeBytes).equals(pngContent(wasmBytes))) {
        difference = 'same pixels, but header, palette or row filters differ';
      }
      const modes = [dirs.native, dirs.wasm].map((dir) =>
        (fs.statSync(path.join(dir, name)).mode & 0o7777).toString(8));
      if (!difference && modes[0] !== modes[1]) {
        difference = 'mode ' + modes[0] + ' natively, ' + modes[1] + ' in WebAssembly';
      }
      if (difference) {
        const at = Number(name.substring(0, 5));
        console.error('after key ' + at + ' (' + parts[at] + ') of the walk, keys so far: ' +
          parts.slice(0, at + 1).join('') + '\n  ' + difference);
        if (++failed >= 5) {
          break;
        }
      }
    }
    console.log(names.length + ' pictures compared, ' + failed + ' differ');
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
  return failed === 0 ? 0 : 1;
}

process.exitCode = main();
