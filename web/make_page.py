#!/usr/bin/env python3
"""Writes the web page around the built program and prints its weight.

make_page.py PAGE_SOURCES ICONS OUT [BROTLI]
Copies the page's files and the icons into OUT (which holds duel.js, duel.wasm and the content
packages), writes the service worker with the list of files and a version made from their
contents, and prints what every file weighs on the wire (compressed where a static host compresses
it: html, js, wasm, json, the manifest; as it is otherwise) and the total against the budget.
With the brotli program, each of those files gets a brotli copy beside it (NAME.br), as static
hosts keep them, which the local server sends to a browser that takes brotli: what the wire
carries is then the brotli copy.
budget.txt keeps the whole page gzipped, the total on the wire and what of it the first frame
waits for: the files the page itself loads before it (the late package and the service worker
come after it; the icons and the manifest are the browser's, fetched when it pleases)."""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

BUDGET = 1.5 * 1024 * 1024  # bytes, the whole page gzipped
COMPRESSED = ('.html', '.js', '.wasm', '.json', '.webmanifest')
BEFORE_FIRST_FRAME = ('index.html', 'page.js', 'duel-text.json', 'duel-data.js', 'duel.js', 'duel.wasm', 'duel.data')


def brotli_size(brotli, path):
    """Writes PATH.br (the best brotli compression) and returns its size. Through standard output:
    the program would give its copy the file's own time, which reads as older than the file."""
    with open(path + '.br', 'wb') as out:
        subprocess.run([brotli, '--best', '--stdout', path], stdout=out, check=True)
    return os.path.getsize(path + '.br')


def main():
    sources, icons, out = sys.argv[1:4]
    brotli = sys.argv[4] if len(sys.argv) > 4 else None
    for folder in (sources, icons):
        for name in sorted(os.listdir(folder)):
            if name == 'sw.js':
                continue
            shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))
    files = ['index.html', 'page.js', 'manifest.webmanifest', 'duel-text.json', 'duel-data.js', 'duel.js', 'duel.wasm',
             'duel.data', 'duel-late-data.js', 'duel-late.data']
    files += sorted(n for n in os.listdir(icons) if n.endswith('.png'))
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(out, name), 'rb') as f:
            digest.update(name.encode() + b'\0' + f.read())
    with open(os.path.join(sources, 'sw.js'), encoding='utf-8') as f:
        worker = f.read()
    # The page itself once, as the folder's address (index.html is the same file).
    cached = ['./'] + [f for f in files if f != 'index.html']
    worker = worker.replace('@VERSION@', digest.hexdigest()[:16]).replace('@FILES@', json.dumps(cached))
    with open(os.path.join(out, 'sw.js'), 'w', encoding='utf-8') as f:
        f.write(worker)

    total = wire = first = 0
    lines = []
    for name in files + ['sw.js']:
        with open(os.path.join(out, name), 'rb') as f:
            body = f.read()
        size = len(gzip.compress(body, 9))
        sent = len(body)
        br = ''
        if name.endswith(COMPRESSED):
            sent = size
            if brotli:
                sent = min(sent, brotli_size(brotli, os.path.join(out, name)))
                br = sent
        total += size
        wire += sent
        if name in BEFORE_FIRST_FRAME:
            first += sent
        lines.append('  %-22s %9d %9s %9d' % (name, size, br, sent))
    print('web page, bytes:          gzipped    brotli   on the wire')
    print('\n'.join(lines))
    print('web page total: %d bytes gzipped (%.2f MB of the %.1f MB budget), %d bytes on the wire, '
          '%d before the first frame' % (total, total / 1048576, BUDGET / 1048576, wire, first))
    with open(os.path.join(out, 'budget.txt'), 'w') as f:
        f.write('%d\n%d\n%d\n' % (total, wire, first))
    if total > BUDGET:
        print('web page: over the budget', file=sys.stderr)


if __name__ == '__main__':
    main()
