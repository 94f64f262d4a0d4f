// Shared by the checks of the headless runner compiled to WebAssembly against the native one.
'use strict';

const path = require('path');
const zlib = require('zlib');

// The command line's --name VALUE pairs, each value a path made absolute.
function args() {
  const list = process.argv.slice(2);
  const found = {};
  for (let i = 0; i + 1 < list.length; i += 2) {
    found[list[i].replace(/^--/, '')] = path.resolve(list[i + 1]);
  }
  return found;
}

// The header, the palette and the inflated image data of a PNG file: what a reader sees,
// whatever the compression (the WebAssembly build stores its rows uncompressed).
function pngContent(bytes) {
  const parts = { IHDR: [], PLTE: [], IDAT: [] };
  for (let at = 8; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (parts[type]) {
      parts[type].push(bytes.subarray(at + 8, at + 8 + size));
    }
    at += 12 + size;
  }
  return Buffer.concat([Buffer.concat(parts.IHDR), Buffer.concat(parts.PLTE),
    zlib.inflateSync(Buffer.concat(parts.IDAT))]);
}

// Whether the bytes are a PNG file's.
function isPng(bytes) {
  return bytes.length > 8 && bytes.toString('latin1', 1, 4) === 'PNG';
}

module.exports = { args, pngContent, isPng };
