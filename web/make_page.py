#!/usr/bin/env python3
"""Writes the web page around the built program and prints its weight.

make_page.py PAGE_SOURCES ICONS OUT
Copies the page's files and the icons into OUT (which holds duel.js, duel.wasm and the content
packages), writes the service worker with the list of files and a version made from their
contents, and prints what every file weighs on the wire (gzipped where a static host compresses
it: html, js, wasm, json, the manifest; as it is otherwise) and the total against the budget.
budget.txt keeps the whole page gzipped, the total on the wire and what of it the first frame
waits for: the files the page itself loads before it (the late package and the service worker
come after it; the icons and the manifest are the browser's, fetched when it pleases)."""
import gzip
import hashlib
import json
import os
import shutil
import sys

BUDGET = 1.5 * 1024 * 1024  # bytes, the whole page gzipped
COMPRESSED = ('.html', '.js', '.wasm', '.json', '.webmanifest')
BEFORE_FIRST_FRAME = ('index.html', 'page.js', 'duel-text.json', 'duel-data.js', 'duel.js', 'duel.wasm', 'duel.data')


def main():
    sources, icons, out = sys.argv[1:4]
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
        sent = size if name.endswith(COMPRESSED) else len(body)
        total += size
        wire += sent
        if name in BEFORE_FIRST_FRAME:
            first += sent
        lines.append('  %-22s %9d %9d' % (name, size, sent))
    print('web page, bytes:          gzipped   on the wire')
    print('\n'.join(lines))
    print('web page total: %d bytes gzipped (%.2f MB of the %.1f MB budget), %d bytes on the wire, '
          '%d before the first frame' % (total, total / 1048576, BUDGET / 1048576, wire, first))
    with open(os.path.join(out, 'budget.txt'), 'w') as f:
        f.write('%d\n%d\n%d\n' % (total, wire, first))
    if total > BUDGET:
        print('web page: over the budget', file=sys.stderr)


if __name__ == '__main__':
    main()
