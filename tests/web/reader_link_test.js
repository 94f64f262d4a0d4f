// The page's machine data reader (kelvanor-reader.wasm) reads a compact link part as the
// machine data reader reads a file: the values and the title come over in the row of numbers,
// with the keys the link set, and every cut of the part is refused with the link's message in
// the language asked.
// Usage: node reader_link_test.js --reader kelvanor-reader.wasm
'use strict';

const fs = require('fs');

function args() {
  const list = process.argv.slice(2);
  const found = {};
  for (let i = 0; i + 1 < list.length; i += 2) {
    found[list[i].replace(/^--/, '')] = list[i + 1];
  }
  return found;
}

// [induction_model] Rr = 2, Xh = 12.5 and the title "Übung", as the form writes them: table B
// key D, table B key F, the title's UTF-8 in base64url, the CRC-32 of what stands before it.
const PART = '1.BD2BF12p5.w5xidW5n.';
// The row's layout (session/machine_data_numbers.h): 60 values, 8 table flags, 57 key flags.
const VALUES = 60;
const TABLES = 8;
const KEYS = 57;
const RR = 7; // induction_model.Rr: the 8th value and the 8th key
const XH = 9;

async function reader(bytes) {
  let exports = null;
  const imports = {
    env: { emscripten_notify_memory_growth() {}, setTempRet0() {} },
    wasi_snapshot_preview1: {
      proc_exit(code) { throw new Error('the reader ended with ' + code); },
      environ_sizes_get(count, size) {
        const memory = new DataView(exports.memory.buffer);
        memory.setUint32(count, 0, true);
        memory.setUint32(size, 0, true);
        return 0;
      },
      environ_get() { return 0; },
    },
  };
  const { instance } = await WebAssembly.instantiate(bytes, imports);
  exports = instance.exports;
  exports._initialize();
  const decoder = new TextDecoder();
  const at = (pointer, size) => new Uint8Array(exports.memory.buffer, pointer, size);
  return function readLink(part, name, language) {
    const encoder = new TextEncoder();
    const text = encoder.encode(part);
    const label = encoder.encode(name);
    const input = exports.kv_reader_input(text.length + label.length);
    at(input, text.length).set(text);
    at(input + text.length, label.length).set(label);
    if (!exports.kv_reader_read_link(text.length, label.length, language === 'en' ? 1 : 0)) {
      return { message: decoder.decode(at(exports.kv_reader_message(),
        exports.kv_reader_message_size())) };
    }
    const count = exports.kv_reader_number_count();
    return {
      title: decoder.decode(at(exports.kv_reader_title(), exports.kv_reader_title_size())),
      numbers: Array.from(new Float64Array(exports.memory.buffer.slice(exports.kv_reader_numbers(),
        exports.kv_reader_numbers() + count * 8))),
    };
  };
}

async function main() {
  const opts = args();
  const readLink = await reader(fs.readFileSync(opts.reader));
  const failures = [];
  const check = (ok, what) => { if (!ok) failures.push(what); };

  // The part is the data's, once its check is known: the reader names the right one.
  const crcOf = (text) => {
    let crc = 0xFFFFFFFF;
    for (const byte of new TextEncoder().encode(text)) {
      crc ^= byte;
      for (let bit = 0; bit < 8; ++bit) {
        crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
      }
    }
    crc = (crc ^ 0xFFFFFFFF) >>> 0;
    const digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
    let out = '';
    for (let shift = 30; shift >= 0; shift -= 6) {
      out += digits[Math.floor(crc / 2 ** shift) % 64];
    }
    return out;
  };
  const part = PART + crcOf(PART.slice(0, -1));
  const read = readLink(part, 'Link', 'de');
  check(read.numbers && read.numbers.length === VALUES + TABLES + KEYS,
    'the row of a link: ' + JSON.stringify(read).slice(0, 200));
  if (read.numbers) {
    check(read.title === 'Übung', 'the title: ' + read.title);
    check(read.numbers[4 + 3] === 2 && read.numbers[4 + 5] === 12.5, 'Rr and Xh: ' +
      read.numbers.slice(4, 13));
    check(read.numbers[4] === 1000, 'a value the link leaves: ' + read.numbers[4]);
    // The table flags: induction_model alone; the key flags: Rr and Xh alone.
    const tables = read.numbers.slice(VALUES, VALUES + TABLES);
    check(tables.join() === '0,1,0,0,0,0,0,0', 'the tables set: ' + tables);
    const keys = read.numbers.slice(VALUES + TABLES);
    check(keys.filter((flag) => flag !== 0).length === 2 && keys[RR] === 1 && keys[XH] === 1,
      'the keys set: ' + keys);
  }
  for (const [language, message] of [['de', 'Der Link ist unvollständig'],
    ['en', 'The link is incomplete']]) {
    let refused = 0;
    for (let length = 0; length < part.length; ++length) {
      const cut = readLink(part.slice(0, length), 'Link', language);
      if (cut.message === message) {
        ++refused;
      } else {
        failures.push('the cut ' + JSON.stringify(part.slice(0, length)) + ': ' +
          JSON.stringify(cut).slice(0, 120));
      }
    }
    console.log(refused + ' of ' + part.length + ' cuts refused (' + language + ')');
  }
  // A part whose check holds but whose value is out of range: the reader's own message.
  const wrong = '1.BF0..';
  const outOfRange = readLink(wrong + crcOf(wrong.slice(0, -1)), 'Link', 'en');
  check(outOfRange.message === 'Link, line 2: [induction_model] Xh = 0 is outside the allowed ' +
    'range 0.01 to 100000 Ω', 'a value out of range: ' + JSON.stringify(outOfRange));
  for (const failure of failures) {
    console.error('FAIL ' + failure);
  }
  return failures.length === 0 ? 0 : 1;
}

main().then((code) => { process.exitCode = code; },
  (failure) => { console.error(failure); process.exitCode = 1; });
