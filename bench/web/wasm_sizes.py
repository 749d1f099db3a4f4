#!/usr/bin/env python3
"""What takes the bytes of the browser's program: its sections, then its code by library.

wasm_sizes.py FILE.wasm [--top N]
FILE.wasm must carry its function names: link it once more with --profiling-funcs added to the
link (the build's own program has none). Each group's bytes are given raw and gzipped on their
own; gzipped alone, the groups add up to more than the whole, which shares its repetitions."""
import argparse
import collections
import gzip
import re
import subprocess
import sys

SECTION_NAMES = {1: 'types', 2: 'imports', 3: 'functions', 4: 'table', 5: 'memory', 6: 'globals', 7: 'exports',
                 8: 'start', 9: 'elements', 10: 'code', 11: 'data', 12: 'data count', 13: 'tags'}

# The first pattern a demangled name matches names its group; the order matters (a vector of
# JSON values is JSON's).
GROUPS = [
    ('C++ streams and locales', r'std::__2::(basic_(i|o)?stream|basic_ios|ios_base|locale|ctype|num_(put|get)|codecvt|'
                                r'money|time_(get|put)|numpunct|collate|messages|basic_(string|file|stream)buf|'
                                r'__num_(put|get)|__stdoutbuf|__stdinbuf|basic_(o|i)?stringstream|use_facet)'),
    ('JSON (nlohmann)', r'nlohmann'),
    ('demangler', r'itanium_demangle|__cxa_demangle'),
    ('exception runtime', r'__cxa|__cxxabiv1|_Unwind|__gxx_personality|std::terminate|type_info'),
    ('Vorbis and PNG (stb)', r'^stb|stbi__|vorbis|^codebook|^imdct|^draw_line|^predict_point|^get_bits|'
                             r'^start_page|^init_blocksize|^float32_unpack|^ilog|^iter_54|^get_seek_page'),
    ('malloc', r'^(emmalloc|dlmalloc|dlfree|malloc|free|realloc|calloc|sbrk|memalign|posix_memalign|aligned_alloc)'),
    ('C library', r'^(__)?(v?s?n?printf|printf_core|fmt_|pop_arg|vsscanf|sscanf|__floatscan|__intscan|strto|'
                  r'mem(cpy|set|move|cmp|chr)|str[a-z]*|__stdio|__towrite|__toread|fwrite|fputs|fflush|fopen|fread|'
                  r'fclose|__fdopen|fseek|ftell|qsort|mbs|mbr|wcs|wcr|__shgetc|__shlim|frexp|__lock|__unlock|'
                  r'__errno|__syscall)'),
    ('maths', r'^(__)?(sin|cos|tan|pow|exp|log|sqrt|atan|acos|asin|fmod|floor|ceil|round|rem_pio2|scalbn|'
              r'ldexp|hypot|cbrt|modf|trunc)'),
    ('compiler runtime', r'^__(add|sub|mul|div|extend|trunc|fix|float|lt|le|gt|ge|eq|ne|unord)[a-z]*[tds]f'),
    ('the engine (eng::)', r'^(\S+ )?eng::'),
    ('std:: instantiated for ours', r'std::__2::.*\b(eng::|[A-Z][a-z]+[A-Z][A-Za-z]*\b)'),
    ('std:: other', r'std::'),
]
COMPILED = [(name, re.compile(pattern)) for name, pattern in GROUPS]


def leb(b, i):
    value = shift = 0
    while True:
        byte = b[i]
        i += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def sections(b):
    if b[:4] != b'\0asm':
        sys.exit('wasm_sizes: not a WebAssembly file')
    i = 8
    while i < len(b):
        sid = b[i]
        size, i = leb(b, i + 1)
        yield sid, b[i:i + size]
        i += size


def function_names(body):
    """The name section's function names, by function index."""
    names = {}
    n, k = leb(body, 0)
    k += n  # the section's own name, "name"
    while k < len(body):
        sub = body[k]
        size, k = leb(body, k + 1)
        end = k + size
        if sub == 1:
            count, k = leb(body, k)
            for _ in range(count):
                index, k = leb(body, k)
                length, k = leb(body, k)
                names[index] = body[k:k + length].decode(errors='replace')
                k += length
        k = end
    return names


def imported_functions(body):
    count, k = leb(body, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            length, k = leb(body, k)
            k += length
        kind = body[k]
        k += 1
        if kind == 0:  # a function: its type
            _, k = leb(body, k)
            functions += 1
        elif kind == 1:  # a table: element type, limits
            flags, k = leb(body, k + 1)
            _, k = leb(body, k)
            if flags & 1:
                _, k = leb(body, k)
        elif kind == 2:  # a memory: limits
            flags, k = leb(body, k)
            _, k = leb(body, k)
            if flags & 1:
                _, k = leb(body, k)
        elif kind == 3:  # a global: type, mutability
            k += 2
        elif kind == 4:  # a tag: attribute, type
            _, k = leb(body, k + 1)
    return functions


def group_of(name):
    for group, pattern in COMPILED:
        if pattern.search(name):
            return group
    return 'the game and the app'


def main():
    parser = argparse.ArgumentParser(description='What takes the bytes of a WebAssembly program.')
    parser.add_argument('wasm')
    parser.add_argument('--top', type=int, default=30, help='the largest functions to list')
    args = parser.parse_args()
    with open(args.wasm, 'rb') as f:
        b = f.read()
    names, bodies, imports = {}, [], 0
    print('%-22s %10s %10s' % ('section', 'bytes', 'gzipped'))
    for sid, body in sections(b):
        label = SECTION_NAMES.get(sid, str(sid))
        if sid == 0:
            n, k = leb(body, 0)
            label = 'custom "%s"' % body[k:k + n].decode(errors='replace')
            if body[k:k + n] == b'name':
                names = function_names(body)
        elif sid == 2:
            imports = imported_functions(body)
        elif sid == 10:
            count, k = leb(body, 0)
            for _ in range(count):
                size, k = leb(body, k)
                bodies.append(body[k:k + size])
                k += size
        print('%-22s %10d %10d' % (label, len(body), len(gzip.compress(body, 9))))
    if not names:
        sys.exit('wasm_sizes: the file has no function names (link it with --profiling-funcs)')

    mangled = [names.get(imports + i, 'function %d' % (imports + i)) for i in range(len(bodies))]
    readable = subprocess.run(['c++filt'], input='\n'.join(mangled), capture_output=True, text=True,
                              check=True).stdout.split('\n')
    sizes, code = collections.Counter(), collections.defaultdict(bytearray)
    for body, name in zip(bodies, readable):
        group = group_of(name)
        sizes[group] += len(body)
        code[group] += body
    total = sum(len(body) for body in bodies)
    print('\ncode: %d functions, %d bytes' % (len(bodies), total))
    print('%-30s %9s %6s %9s' % ('group', 'bytes', 'share', 'gzipped'))
    for group, size in sizes.most_common():
        print('%-30s %9d %5.1f%% %9d' % (group, size, 100.0 * size / total, len(gzip.compress(bytes(code[group]), 9))))
    print('\nthe largest functions:')
    for size, name in sorted(((len(body), name) for body, name in zip(bodies, readable)), reverse=True)[:args.top]:
        print('%8d  %s' % (size, name[:140]))


if __name__ == '__main__':
    main()
