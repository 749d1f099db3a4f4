#!/usr/bin/env python3
"""Writes the web page around the built program and prints its weight.

make_page.py PAGE_SOURCES ICONS OUT
Copies the page's files and the icons into OUT (which holds duel.js, duel.wasm, duel.data and
duel-data.js), writes the service worker with the list of files and a version made from their
contents, and prints what every file weighs on the wire (gzipped where a static host compresses
it: html, js, wasm, json, the manifest; as it is otherwise) and the total against the budget.
budget.txt keeps the total on the wire and the whole page gzipped."""
import gzip
import hashlib
import json
import os
import shutil
import sys

BUDGET = 1.5 * 1024 * 1024  # bytes, the whole page gzipped
COMPRESSED = ('.html', '.js', '.wasm', '.json', '.webmanifest')


def main():
    sources, icons, out = sys.argv[1:4]
    for folder in (sources, icons):
        for name in sorted(os.listdir(folder)):
            if name == 'sw.js':
                continue
            shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))
    files = ['index.html', 'page.js', 'manifest.webmanifest', 'duel-data.js', 'duel.js', 'duel.wasm', 'duel.data']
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

    total = wire = 0
    lines = []
    for name in files + ['sw.js']:
        with open(os.path.join(out, name), 'rb') as f:
            body = f.read()
        size = len(gzip.compress(body, 9))
        sent = size if name.endswith(COMPRESSED) else len(body)
        total += size
        wire += sent
        lines.append('  %-22s %9d %9d' % (name, size, sent))
    print('web page, bytes:          gzipped   on the wire')
    print('\n'.join(lines))
    print('web page total: %d bytes gzipped (%.2f MB of the %.1f MB budget), %d bytes on the wire'
          % (total, total / 1048576, BUDGET / 1048576, wire))
    with open(os.path.join(out, 'budget.txt'), 'w') as f:
        f.write('%d\n%d\n' % (total, wire))
    if total > BUDGET:
        print('web page: over the budget', file=sys.stderr)


if __name__ == '__main__':
    main()
