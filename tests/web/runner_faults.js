// The headless runner compiled to WebAssembly and run by Node.js must end every run as the
// native runner does: the same exit code, the same stdout and stderr, and the same files left
// in its folder byte for byte (PNG files by header, palette and image data) and with the same
// modes, for a table of
// output files that cannot be written (a missing folder, a folder, a FIFO nobody reads, an
// over-long name, a full disk, --log-text failures and clashes), numbers at their limits, the
// English texts, the help sheet ({f1}), the help, and machine data files (--data) that are
// taken or refused (by the
// reader: values, syntax, nesting, size, kind of file), and control characters in paths, options
// and the environment, which neither runner writes to stderr as they are. Each case also has
// the exit code both must give.
// Usage: node runner_faults.js --wasm kelvanor-headless.js --headless kelvanor-headless
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { args, pngContent, isPng } = require('./runner_common.js');

const fifo = (dir) => childProcess.execFileSync('mkfifo', [path.join(dir, 'ff')]);
const oldFigure = (dir) => fs.writeFileSync(path.join(dir, 'fig'), 'old figure');
const folder = (dir) => fs.mkdirSync(path.join(dir, 'sub'));
const long = (letter, length) => letter.repeat(length);
// Writes machine data (text or bytes) as m.toml.
const data = (text) => (dir) => fs.writeFileSync(path.join(dir, 'm.toml'), text);
const GOOD_DATA = 'title = "Übung 3"\n[induction_model]\nRr = 2.0\n[salient_pole]\nXq = 0.9\n';
// Data of exactly the reader's limit, 65536 bytes, and one byte more.
const padded = (size) => GOOD_DATA + '#' + 'x'.repeat(size - Buffer.byteLength(GOOD_DATA) - 2) +
  '\n';

// args: the runner's arguments; code: the exit code both give; setup: prepares the folder;
// reader: the test holds the FIFO ff open for reading during the run (what the runner writes,
// less than a pipe holds, is kept as piped.txt); env: variables added to the environment;
// fullDisk: a file-size limit of one block of sh's ulimit, 512 bytes (SIGXFSZ ignored), stands
// for a full disk; sizeLimit: a file-size limit in blocks of sh's ulimit, SIGXFSZ left at its
// default (the runner itself must ignore it); umask: the file-creation mask of the run; modes:
// the permission bits (octal) that files must have natively.
const cases = [
  { name: 'PNG in a missing folder', args: ['11{png:/nonexistent/x.png}'], code: 4 },
  { name: 'text into the current folder', args: ['{text:.}'], code: 4 },
  { name: 'PNG onto a folder', args: ['{png:sub}'], code: 4, setup: folder },
  { name: 'PNG into a FIFO nobody reads', args: ['{png:ff}'], code: 4, setup: fifo },
  { name: 'colours into a FIFO nobody reads', args: ['{colors:ff}'], code: 4, setup: fifo },
  { name: 'a name of 300 bytes', args: ['{png:' + long('a', 300) + '}'], code: 4 },
  { name: 'a name of 250 bytes', args: ['{text:' + long('b', 250) + '}'], code: 0 },
  { name: 'a name of 255 bytes', args: ['{png:' + long('c', 255) + '}'], code: 0 },
  { name: 'a name of 256 bytes', args: ['{png:' + long('c', 256) + '}'], code: 4 },
  { name: 'a path of 5025 bytes', args: ['{png:' + long('d'.repeat(200) + '/', 25) + 'f.png}'],
    code: 4 },
  { name: 'a full device', args: ['{text:/dev/full}'], code: 4 },
  { name: 'tables in a missing folder', args: ['311{csv:/nonexistent/x}'], code: 4 },
  { name: 'the run goes on', args: ['{png:/nonexistent/a.png}0{text:t.txt}'], code: 4 },
  { name: 'the time limit before 4', args: ['--max-seconds', '1',
    '{png:/nonexistent/a.png}{wait:5000}'], code: 3 },
  {
    name: 'a full disk', args: ['{png:fig}{text:after.txt}{colors:fig}'], code: 4,
    setup: oldFigure, fullDisk: true,
  },
  { name: 'log into a FIFO', args: ['--log-text', 'ff', '11'], code: 2, setup: fifo },
  { name: 'log in a missing folder', args: ['--log-text', '/nonexistent/log.txt', 'x'], code: 2 },
  { name: 'log with a name of 300 bytes', args: ['--log-text', long('c', 300), '11'], code: 2 },
  { name: 'log onto a folder', args: ['--log-text', 'sub', '11'], code: 2, setup: folder },
  { name: 'log into a full device', args: ['--log-text', '/dev/full', '11{wait:100}'], code: 4 },
  {
    name: 'log on a full disk', args: ['--log-text', 'log.txt', '11{wait:100}3{wait:100}'],
    code: 4, fullDisk: true,
  },
  { name: 'log and text one file', args: ['--log-text', 'log.txt', '11{text:log.txt}'], code: 2 },
  { name: 'log and PNG one file', args: ['--log-text', './log.txt', '{png:log.txt}'], code: 2 },
  { name: 'log and tables one file', args: ['--log-text', 'a-werte.csv', '311{csv:a}'], code: 2 },
  { name: 'log and text on a device', args: ['--log-text', '/dev/null', '1{text:/dev/null}'],
    code: 0 },
  { name: 'the longest wait', args: ['--max-seconds', '1', '{wait:1000000000000}'], code: 3 },
  { name: 'a wait past the limit', args: ['{wait:1099511627777}'], code: 2 },
  { name: 'leading zeros', args: ['{key:0000000000049}{text:t.txt}{wait:0001}'], code: 0 },
  { name: 'a malformed script', args: ['[ab'], code: 2 },
  { name: 'an unknown language', args: ['--lang', 'fr', 'x'], code: 2 },
  {
    name: 'English screens and files', args: ['--lang', 'en', '--log-text', 'log.txt',
      '311{wait:100}{csv:a}{png:a.png}0{text:t.txt}{colors:c.txt}'], code: 0,
  },
  {
    name: 'English figure for print', args: ['--lang', 'en', '--scale', '2', '--paper',
      '411++{png:shifter.png}'], code: 0,
  },
  { name: 'German tables', args: ['--lang', 'de', '4131+{csv:step}'], code: 0 },
  // The help sheet: shown, saved for print, closed by a key that is not typed, a second page.
  {
    name: 'the help sheet for print', args: ['--paper', '--log-text', 'log.txt',
      '311{f1}{png:sheet.png}{text:sheet.txt}+{png:back.png}{csv:back}{f1}{f1}{png:after.png}'],
    code: 0,
  },
  {
    name: 'the English help sheet on machine data', args: ['--lang', 'en', '--data', 'm.toml',
      '0421{f1}{png:sheet.png}x{png:back.png}{f1}'], code: 0, setup: data(GOOD_DATA),
  },
  // Node.js gives a child's stdout as a socket, which cannot be opened by its name.
  { name: 'text into stdout, a socket', args: ['0{text:/dev/stdout}'], code: 4 },
  { name: 'text into a FIFO being read', args: ['0{text:ff}'], code: 0, setup: fifo, reader: true },
  { name: 'log into a FIFO being read', args: ['--log-text', 'ff', '1'], code: 2, setup: fifo,
    reader: true },
  { name: 'English from the environment', args: ['311{text:t.txt}{csv:a}'], code: 0,
    env: { KELVANOR_LANG: 'en' } },
  { name: 'no language in the environment', args: ['x'], code: 2, env: { KELVANOR_LANG: 'xx' } },
  { name: 'data taken', args: ['--data', 'm.toml', '412+*a{png:a.png}{csv:t}0{text:t.txt}'],
    code: 0, setup: data(GOOD_DATA) },
  { name: 'data taken, English', args: ['--lang', 'en', '--data', 'm.toml', '421++{csv:t}'],
    code: 0, setup: data(GOOD_DATA) },
  { name: 'data of 65536 bytes', args: ['--data', 'm.toml', '412{csv:t}'], code: 0,
    setup: data(padded(65536)) },
  { name: 'data of 65537 bytes', args: ['--data', 'm.toml', '412'], code: 2,
    setup: data(padded(65537)) },
  { name: 'data out of range', args: ['--data', 'm.toml', '412{png:a.png}'], code: 2,
    setup: data('[induction_model]\nRr = -2.0\n') },
  { name: 'data out of range, English', args: ['--lang', 'en', '--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRr = -2.0\n') },
  { name: 'data with markup in a key', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\n"<b>x</b>" = 1\n') },
  { name: 'data not TOML', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model\nRr = = 2\n') },
  { name: 'data beyond a double', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRr = 1e400\n') },
  { name: 'data not a number', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRr = nan\n') },
  { name: 'data of the wrong type', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[salient_pole]\nUp = [0.0, 0.5, "1", 1.5]\n') },
  { name: 'data with a tab in the title', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('title = "a\\tb"\n') },
  { name: 'data not UTF-8', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data(Buffer.from('# \xff\n[induction_model]\nRr = 2.0\n', 'latin1')) },
  { name: 'data empty', args: ['--data', 'm.toml', 'x'], code: 2, setup: data('') },
  { name: 'data missing', args: ['--data', 'none.toml', 'x'], code: 2 },
  { name: 'data a folder', args: ['--data', 'sub', 'x'], code: 2, setup: folder },
  { name: 'data a FIFO', args: ['--data', 'ff', 'x'], code: 2, setup: fifo },
  { name: 'data a broken link', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: (dir) => fs.symlinkSync('gone.toml', path.join(dir, 'm.toml')) },
  { name: 'data twice', args: ['--data', 'm.toml', '--data', 'm.toml', 'x'], code: 2,
    setup: data(GOOD_DATA) },
  { name: 'data without a file', args: ['x', '--data'], code: 2 },
  // Options given twice; the modes of new files (0666 less the umask) and of a replaced file
  // (its own).
  { name: 'a language twice', args: ['--lang', 'en', '--lang', 'de', 'x'], code: 2 },
  { name: 'a text log twice', args: ['--log-text', 'a.txt', '--log-text', 'b.txt', 'x'],
    code: 2 },
  { name: 'a flag twice', args: ['--paper', 'x', '--paper'], code: 2 },
  { name: 'new files under the umask 022', args: ['311{png:a.png}{csv:t}{text:t.txt}'], code: 0,
    umask: '022', modes: { 'a.png': '644', 't-werte.csv': '644', 't.txt': '644' } },
  { name: 'new files under the umask 077', args: ['--log-text', 'log.txt',
    '311{png:a.png}{csv:t}{colors:c.txt}'], code: 0, umask: '077',
    modes: { 'a.png': '600', 't-kurve.csv': '600', 'c.txt': '600', 'log.txt': '600' } },
  { name: 'new files under the umask 002', args: ['{text:t.txt}'], code: 0, umask: '002',
    modes: { 't.txt': '664' } },
  { name: 'a replaced file keeps its mode', args: ['0{text:fig}{png:fig2}'], code: 0,
    umask: '077', setup: (dir) => {
      oldFigure(dir);
      fs.chmodSync(path.join(dir, 'fig'), 0o640);
    }, modes: { fig: '640', fig2: '600' } },
  { name: 'a file-size limit', args: ['--log-text', 'log.txt',
    '311{png:a.png}{png:fig}{text:t.txt}{csv:t}{wait:100}312{wait:100}321{wait:100}'], code: 4,
  setup: oldFigure, sizeLimit: 8 },
  // ---- Machine data nested deeply, whole numbers beyond a double, a lecturer's mistakes,
  // a socket, and control characters in outside text (paths, options, the environment).
  { name: 'data with a key 4000 parts deep', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('a.'.repeat(4000) + 'a = 1\n') },
  { name: 'data with a header 4000 parts deep, English', args: ['--lang', 'en', '--data',
    'm.toml', 'x'], code: 2, setup: data('[induction_model]\nRr = 2\n[' + 'a.'.repeat(4000) +
    'a]\n') },
  { name: 'data with arrays and inline tables 4000 deep', args: ['--data', 'm.toml', 'x'],
    code: 2, setup: data('a = ' + '[{b = '.repeat(2000) + '1' + '}]'.repeat(2000) + '\n') },
  { name: 'data with an integer beyond 2^53', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[load_step]\nM = 10000000000000000\n') },
  { name: 'data with the largest integer', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[phase_shifter]\nXsh = 9223372036854775807\n') },
  { name: 'data with the largest integer in hex', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRs = 0x7FFFFFFFFFFFFFFF\n') },
  { name: 'data with an integer beyond 64 bits', args: ['--lang', 'en', '--data', 'm.toml', 'x'],
    code: 2, setup: data('[induction_model]\nRs = 99999999999999999999\n') },
  { name: 'data with a decimal comma', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRr = 1,5\n') },
  { name: 'data with a unit', args: ['--lang', 'en', '--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\nRr = 1.5 Ohm\n') },
  { name: 'data with an en dash in the title', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('title = "Übung 3 – ASM"\n') },
  { name: 'data in UTF-16', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data(Buffer.from('\ufeff[induction_model]\nRr = 2.0\n', 'utf16le')) },
  { name: 'data a socket', args: ['--data', 'sock', 'x'], code: 2,
    setup: (dir) => childProcess.execFileSync('python3', ['-c',
      'import socket; socket.socket(socket.AF_UNIX).bind("sock")'], { cwd: dir }) },
  { name: 'data path with controls', args: ['--data', 'm\x1b[31m\x07\u202e\u009b.toml', 'x'],
    code: 2 },
  { name: 'data key with controls', args: ['--data', 'm.toml', 'x'], code: 2,
    setup: data('[induction_model]\n"R\\u202Es\\u009B\\u001B[2J\\u0007" = 1\n') },
  { name: 'log path with controls', args: ['--log-text', '/nonexistent/\x1b]0;t\x07.txt', 'x'],
    code: 2 },
  { name: 'PNG path with controls', args: ['{png:/nonexistent/\x1b[2J\u2066.png}'], code: 4 },
  { name: 'an argument with controls', args: ['--x\x1b[2J', 'x'], code: 2 },
  { name: 'a key item with controls', args: ['{\x1b[2J\u202e}'], code: 2 },
  { name: 'a language with controls', args: ['--lang', 'e\x1b[31mn\u009b', 'x'], code: 2 },
  { name: 'a language with controls from the environment', args: ['x'], code: 2,
    env: { KELVANOR_LANG: 'de\x1b]2;x\x07\u202e' } },
  // ---- end of the machine data and control-character rows.
  // The machine data printed as a data file: built in, taken from a file, refused.
  { name: 'the built-in data printed', args: ['--print-data'], code: 0 },
  { name: 'data printed, English', args: ['--lang', 'en', '--data', 'm.toml', '--print-data'],
    code: 0, setup: data(GOOD_DATA) },
  { name: 'data printed with pole pairs', args: ['--print-data', '--data', 'm.toml', 'x'],
    code: 0, setup: data('title = "Übung"\n[induction_real]\npole_pairs = 3\n') },
  { name: 'refused data printed', args: ['--data', 'm.toml', '--print-data'], code: 2,
    setup: data('[induction_model]\npole_pairs = 2.5\n') },
  { name: 'help', args: ['--help'], code: 0 },
  { name: 'version', args: ['--version'], code: 0 },
];

function run(command, argv, cwd, c) {
  const limits = (c.fullDisk ? 'trap "" XFSZ; ulimit -f 1; ' : '') +
    (c.sizeLimit ? 'ulimit -f ' + c.sizeLimit + '; ' : '') +
    (c.umask ? 'umask ' + c.umask + '; ' : '');
  const shell = limits ? ['sh', ['-c', limits + 'exec "$@"', 'run', command, ...argv]]
    : [command, argv];
  const fifoPath = path.join(cwd, 'ff');
  const reader = c.reader ? fs.openSync(fifoPath, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK)
    : -1;
  const result = childProcess.spawnSync(shell[0], shell[1],
    { cwd, env: { ...process.env, ...c.env }, encoding: 'latin1', timeout: 60000,
      maxBuffer: 1 << 24 });
  if (reader >= 0) {
    const buffer = Buffer.alloc(1 << 16);
    let size = 0;
    try {
      size = fs.readSync(reader, buffer);
    } catch (e) {
      if (e.code !== 'EAGAIN') {
        throw e;
      }
    }
    fs.closeSync(reader);
    fs.writeFileSync(path.join(cwd, 'piped.txt'), buffer.subarray(0, size));
  }
  return {
    status: result.error ? String(result.error.code || result.error) : result.status,
    stdout: result.stdout || '',
    stderr: result.stderr || '',
  };
}

// Every entry below dir: its kind, its permission bits (octal) and its content (a PNG file's as
// a reader sees it).
function tree(dir, prefix = '') {
  const found = {};
  for (const name of fs.readdirSync(dir).sort()) {
    const full = path.join(dir, name);
    const info = fs.lstatSync(full);
    const key = prefix + name;
    const mode = (info.mode & 0o7777).toString(8);
    if (info.isDirectory()) {
      found[key] = { kind: 'folder', mode, content: '' };
      Object.assign(found, tree(full, key + '/'));
    } else if (info.isFIFO()) {
      found[key] = { kind: 'FIFO', mode, content: '' };
    } else if (info.isSocket()) {
      found[key] = { kind: 'socket', mode, content: '' };
    } else if (info.isSymbolicLink()) {
      found[key] = { kind: 'link', mode: '', content: fs.readlinkSync(full) };
    } else {
      const bytes = fs.readFileSync(full);
      found[key] = { kind: 'file', mode,
        content: (isPng(bytes) ? pngContent(bytes) : bytes).toString('base64') };
    }
  }
  return found;
}

function differences(native, wasm, nativeDir, wasmDir) {
  const found = [];
  for (const part of ['status', 'stdout', 'stderr']) {
    if (native[part] !== wasm[part]) {
      found.push(part + ': native ' + JSON.stringify(native[part]) + ', WebAssembly ' +
        JSON.stringify(wasm[part]));
    }
  }
  const nativeFiles = tree(nativeDir);
  const wasmFiles = tree(wasmDir);
  for (const name of new Set([...Object.keys(nativeFiles), ...Object.keys(wasmFiles)])) {
    const n = nativeFiles[name];
    const w = wasmFiles[name];
    if (!n || !w) {
      found.push('file ' + name + ': only ' + (n ? 'native' : 'WebAssembly') + ' wrote it');
      continue;
    }
    for (const part of ['kind', 'mode', 'content']) {
      if (n[part] !== w[part]) {
        found.push('file ' + name + ': ' + part + (part === 'content' ? 's differ'
          : ' native ' + n[part] + ', WebAssembly ' + w[part]));
      }
    }
  }
  return found;
}

// The modes the case expects of its files natively (octal text, as tree gives them).
function modeMismatches(c, dir) {
  const files = tree(dir);
  return Object.entries(c.modes || {}).filter(([name, mode]) => !files[name] ||
    files[name].mode !== mode).map(([name, mode]) => 'file ' + name + ': mode ' +
    (files[name] ? files[name].mode : 'missing') + ' natively, expected ' + mode);
}

function main() {
  const opts = args();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvanor-runner-faults-'));
  let failed = 0;
  try {
    cases.forEach((c, index) => {
      const dirs = { native: path.join(root, index + '-native'), wasm: path.join(root,
        index + '-wasm') };
      for (const dir of Object.values(dirs)) {
        fs.mkdirSync(dir);
        if (c.setup) {
          c.setup(dir);
        }
      }
      const native = run(opts.headless, c.args, dirs.native, c);
      const wasm = run(process.execPath, [opts.wasm, ...c.args], dirs.wasm, c);
      const found = differences(native, wasm, dirs.native, dirs.wasm)
        .concat(modeMismatches(c, dirs.native));
      // Outside text stands in a message as text: no control character but the line feed, no
      // C1 control, no direction override or isolate reaches stderr.
      const raw = /[\x00-\x09\x0b-\x1f\x7f\u0080-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069]/u;
      for (const [runner, result] of [['natively', native], ['in WebAssembly', wasm]]) {
        const text = Buffer.from(result.stderr, 'latin1').toString('utf8');
        if (raw.test(text)) {
          found.push('a control character on stderr ' + runner + ': ' + JSON.stringify(text));
        }
      }
      if (native.status !== c.code) {
        found.push('exit code ' + native.status + ' natively, expected ' + c.code + ' (' +
          native.stderr.trim() + ')');
      }
      if (found.length > 0) {
        ++failed;
        console.error(c.name + ' (' + JSON.stringify(c.args.join(' ').substring(0, 100)) +
          '):\n  ' + found.join('\n  '));
      }
    });
    console.log(cases.length + ' runs compared, ' + failed + ' differ');
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
  return failed === 0 ? 0 : 1;
}

process.exitCode = main();
