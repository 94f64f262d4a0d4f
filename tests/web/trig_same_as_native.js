// The load step's sine and cosine compiled to WebAssembly and run by Node.js must give the
// native build's bits for every argument: both print a digest of all results over the same
// arguments (tests/draw/trig_digest.cpp), and the lines must be equal.
// Usage: node trig_same_as_native.js --wasm kelvanor-trig-digest.js --native trig_digest
//        [--count N]
'use strict';

const childProcess = require('child_process');

function args() {
  const list = process.argv.slice(2);
  const found = { count: '1000000' };
  for (let i = 0; i + 1 < list.length; i += 2) {
    found[list[i].replace(/^--/, '')] = list[i + 1];
  }
  return found;
}

function main() {
  const opts = args();
  const native = childProcess.execFileSync(opts.native, [opts.count], { encoding: 'utf8' });
  const wasm = childProcess.execFileSync(process.execPath, [opts.wasm, opts.count],
    { encoding: 'utf8' });
  if (native !== wasm || !/^\d+ arguments, digest [0-9a-f]{16}\n$/.test(native)) {
    console.error('native: ' + native.trim() + '\nWebAssembly: ' + wasm.trim());
    return 1;
  }
  console.log('the same bits: ' + native.trim());
  return 0;
}

process.exitCode = main();
