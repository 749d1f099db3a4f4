#!/usr/bin/env python3
"""Serves the web page as a static host would, for a phone or a browser on this machine.

serve.py FOLDER [--port N] [--bind ADDRESS]
Every answer says Cache-Control: no-cache with an ETag, so a browser (and the page's service
worker) asks again after a rebuild instead of trusting its HTTP cache; html, js, wasm, json and
the manifest go gzipped to a browser that takes it, as static hosts send them, or as their
brotli copy (NAME.br beside them, written by the build) to a browser that takes brotli. A copy
older than its file is stale and not sent."""
import argparse
import errno
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
    '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
}
COMPRESSED = {'.html', '.js', '.wasm', '.json', '.webmanifest'}


class Files:
    """The folder's files, read (and gzipped) once per version of each."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.cache = {}

    def get(self, url_path):
        rel = urllib.parse.unquote(url_path.split('?', 1)[0]).lstrip('/')
        if rel == '' or rel.endswith('/'):
            rel += 'index.html'
        path = os.path.realpath(os.path.join(self.root, rel))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path):
            return None
        st = os.stat(path)
        ext = os.path.splitext(path)[1]
        br_path = path + '.br'
        br_st = os.stat(br_path) if ext in COMPRESSED and os.path.isfile(br_path) else None
        fresh_br = br_st is not None and br_st.st_mtime_ns >= st.st_mtime_ns
        key = (path, st.st_mtime_ns, st.st_size, br_st and (br_st.st_mtime_ns, br_st.st_size))
        with self.lock:
            hit = self.cache.get(path)
            if hit and hit[0] == key:
                return hit[1]
        with open(path, 'rb') as f:
            body = f.read()
        br = None
        if fresh_br:
            with open(br_path, 'rb') as f:
                br = f.read()
        entry = {
            'type': TYPES.get(ext, 'application/octet-stream'),
            'body': body,
            'gzip': gzip.compress(body, 9, mtime=0) if ext in COMPRESSED else None,
            'br': br,
            'etag': '"%s"' % hashlib.sha256(body).hexdigest()[:20],
        }
        with self.lock:
            self.cache[path] = (key, entry)
        return entry


class Handler(http.server.BaseHTTPRequestHandler):
    files = None
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, with_body):
        entry = self.files.get(self.path)
        if entry is None:
            self.send_response(404)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if self.headers.get('If-None-Match') == entry['etag']:
            self.send_response(304)
            self.send_header('ETag', entry['etag'])
            self.send_header('Cache-Control', 'no-cache')
            self.end_headers()
            return
        body = entry['body']
        accepted = self.headers.get('Accept-Encoding', '')
        br = entry['br'] is not None and 'br' in accepted
        gz = not br and entry['gzip'] is not None and 'gzip' in accepted
        self.send_response(200)
        self.send_header('Content-Type', entry['type'])
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('ETag', entry['etag'])
        if entry['gzip'] is not None:
            self.send_header('Vary', 'Accept-Encoding')
        if br:
            body = entry['br']
            self.send_header('Content-Encoding', 'br')
        elif gz:
            body = entry['gzip']
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, *args):
        pass  # quiet: the page's own console says what matters


def main():
    parser = argparse.ArgumentParser(description='Serves the web page (build-web/page).')
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8080, help='0 takes a free one')
    parser.add_argument('--bind', default='127.0.0.1')
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        print('serve: --port %d is not a port (0 to 65535)' % args.port, file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(args.folder, 'index.html')):
        print('serve: %s holds no page (build it with ./play.sh --web)' % args.folder, file=sys.stderr)
        return 1
    Handler.files = Files(args.folder)
    try:
        server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print('serve: port %d is already taken on %s; choose another with --port N' % (args.port, args.bind),
                  file=sys.stderr)
        else:
            print('serve: cannot listen on %s:%d: %s' % (args.bind, args.port, e.strerror), file=sys.stderr)
        return 1
    server.daemon_threads = True
    print('Serving the game on http://%s:%d/ (Ctrl-C stops)' % (args.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
