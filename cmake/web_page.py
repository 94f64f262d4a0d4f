#!/usr/bin/env python3
# Makes the page kelvanor.html: the template with the program's script and the WebAssembly of
# the program and of the machine data reader put in where the template's marker comments
# stand. The WebAssembly is stored gzip-compressed and base64-encoded in elements that the
# browser keeps as text and does not run (a script element of a type that is no script). The
# template's own scripts and style go in without their comments and indentation, which only
# its readers need.
# Usage: web_page.py TEMPLATE PROGRAM.js PROGRAM.wasm READER.wasm OUT.html
import base64
import gzip
import os
import re
import sys


def packed(path):
    with open(path, 'rb') as wasm:
        data = wasm.read()
    # mtime 0: the same build gives the same page.
    return base64.b64encode(gzip.compress(data, compresslevel=9, mtime=0)).decode('ascii')


def bare_script(match):
    # Lines that are blank or a // comment alone go, the others lose their indentation: the
    # line ends stay, so that the script means the same (the template's scripts have no
    # template literals and no line continued inside a string).
    lines = [line.strip() for line in match.group(2).split('\n')]
    kept = [line for line in lines if line and not line.startswith('//')]
    return match.group(1) + '\n'.join(kept) + '\n' + match.group(3)


def bare_style(match):
    body = re.sub(r'/\*.*?\*/', '', match.group(2), flags=re.S)
    kept = [line.strip() for line in body.split('\n') if line.strip()]
    return match.group(1) + '\n'.join(kept) + '\n' + match.group(3)


def stored(element_id, path):
    return ('<script type="application/octet-stream" id="%s">%s</script>'
            % (element_id, packed(path)))


def main():
    template, script_path, program_wasm, reader_wasm, out = sys.argv[1:6]
    with open(template, encoding='utf-8') as f:
        page = f.read()
    if '`' in page:
        sys.exit('%s: a template literal would not survive the page\'s stripping' % template)
    page = re.sub(r'(<script>)(.*?)(</script>)', bare_script, page, flags=re.S)
    page = re.sub(r'(<style>)(.*?)(</style>)', bare_style, page, flags=re.S)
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
