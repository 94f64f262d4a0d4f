#!/usr/bin/env python3
# Makes the page kelvanor.html: the template with the program's script and the WebAssembly of
# the program and of the machine data reader put in where the template's marker comments
# stand. The WebAssembly is stored gzip-compressed and base64-encoded in elements that the
# browser keeps as text and does not run (a script element of a type that is no script).
# Usage: web_page.py TEMPLATE PROGRAM.js PROGRAM.wasm READER.wasm OUT.html
import base64
import gzip
import os
import sys


def packed(path):
    with open(path, 'rb') as wasm:
        data = wasm.read()
    # mtime 0: the same build gives the same page.
    return base64.b64encode(gzip.compress(data, compresslevel=9, mtime=0)).decode('ascii')


def stored(element_id, path):
    return ('<script type="application/octet-stream" id="%s">%s</script>'
            % (element_id, packed(path)))


def main():
    template, script_path, program_wasm, reader_wasm, out = sys.argv[1:6]
    with open(template, encoding='utf-8') as f:
        page = f.read()
    with open(script_path, encoding='utf-8') as f:
        script = f.read()
    # A literal "</script" inside the script would end the element early.
    script = script.replace('</script', '<\\/script')
    parts = {
        '<!--KELVANOR-PROGRAM-->': stored('kelvanor-program', program_wasm),
        '<!--KELVANOR-SCRIPT-->': '<script>\n' + script + '\n</script>',
        '<!--KELVANOR-READER-->': stored('kelvanor-reader', reader_wasm),
    }
    for marker, text in parts.items():
        if page.count(marker) != 1:
            sys.exit('%s: the marker %s must stand once' % (template, marker))
        page = page.replace(marker, text)
    with open(out + '.tmp', 'w', encoding='utf-8', newline='\n') as f:
        f.write(page)
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
