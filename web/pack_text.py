#!/usr/bin/env python3
"""Packs the content's text files into one JSON file for the page.

pack_text.py OUT.json FOLDER MOUNT PATTERN...
Every file under FOLDER whose path (relative to FOLDER) matches a PATTERN (fnmatch, as the
toolkit's file packager takes them) goes into OUT.json as {"MOUNT/relative/path": "its text"}.
A static host compresses a .json file on the wire (scenes and tables shrink tenfold) but sends
a .data package as it is; the page writes these files into the program's file system before
the game starts. Every file must be UTF-8 text."""
import fnmatch
import json
import os
import sys


def main():
    if len(sys.argv) < 5:
        print('usage: pack_text.py OUT.json FOLDER MOUNT PATTERN...', file=sys.stderr)
        return 2
    out, folder, mount, patterns = sys.argv[1], sys.argv[2], sys.argv[3].rstrip('/'), sys.argv[4:]
    if not os.path.isdir(folder):
        print('pack_text: %s is not a folder' % folder, file=sys.stderr)
        return 1
    files = {}
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder).replace(os.sep, '/')
            if not any(fnmatch.fnmatch(rel, p) for p in patterns):
                continue
            with open(path, 'rb') as f:
                body = f.read()
            try:
                files[mount + '/' + rel] = body.decode('utf-8')
            except UnicodeDecodeError as e:
                print('pack_text: %s is not UTF-8 text (byte %d)' % (path, e.start), file=sys.stderr)
                return 1
    if not files:
        print('pack_text: no file under %s matches %s' % (folder, ' '.join(patterns)), file=sys.stderr)
        return 1
    with open(out, 'w', encoding='utf-8') as f:
        json.dump(files, f, ensure_ascii=False, separators=(',', ':'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
