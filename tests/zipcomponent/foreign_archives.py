"""Writes archives in shapes that other zip writers make, each with members of
distinct contents, into a folder:
    python3 foreign_archives.py OUTDIR"""
import io
import os
import struct
import sys
import zlib
import zipfile


class Pipe(io.RawIOBase):
    """An unseekable file: zipfile then writes data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def code_page_names(encoding):
    """Names stored in a code page without the UTF-8 flag, as MS-DOS and
    Windows tools store them."""
    zipfile.ZipInfo._encodeFilenameFlags = lambda self: (
        self.filename.encode(encoding), self.flag_bits)


def dos_member(archive, name, data, extra=b""):
    info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
    info.create_system = 0
    info.extra = extra
    archive.writestr(info, data)


def unicode_path(raw, name):
    field = struct.pack("<BI", 1, zlib.crc32(raw)) + name.encode()
    return struct.pack("<HH", 0x7075, len(field)) + field


def insert_junk(path, junks):
    """Puts junks[i] after member i and moves the offsets that count past it."""
    data = bytearray(open(path, "rb").read())
    end = data.rfind(b"PK\x05\x06")
    count, size, start = struct.unpack("<HII", data[end + 10:end + 20])
    headers, at = [], start
    for _ in range(count):
        name, extra, comment = struct.unpack("<HHH", data[at + 28:at + 34])
        headers.append(bytearray(data[at:at + 46 + name + extra + comment]))
        at += 46 + name + extra + comment
    offsets = [struct.unpack("<I", h[42:46])[0] for h in headers] + [start]
    out = bytearray()
    for i, header in enumerate(headers):
        struct.pack_into("<I", header, 42, len(out))
        out += data[offsets[i]:offsets[i + 1]] + (junks[i] if i < len(junks) else b"")
    tail = bytearray(data[end:])
    struct.pack_into("<I", tail, 16, len(out))
    open(path, "wb").write(out + b"".join(headers) + tail)


def main(out):
    os.chdir(out)
    # Junk between members (zeros, odd sizes, a part of a signature); the
    # directory's offsets are right.
    with zipfile.ZipFile("junk.zip", "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(4):
            z.writestr("junk%d.txt" % i, "member %d\n" % i * 50)
    insert_junk("junk.zip", [b"\x00" * 4, b"abc", b"PK\x03"])
    # A stored empty first member with a data descriptor, then more.
    with open("empty_first.zip", "wb") as f, zipfile.ZipFile(Pipe(f), "w") as z:
        z.writestr(zipfile.ZipInfo("empty.txt"), b"")
        z.writestr("after.txt", b"after the empty one\n" * 30, zipfile.ZIP_DEFLATED)
        z.writestr("last.txt", b"last", zipfile.ZIP_STORED)
    # Unix names keep their backslashes; MS-DOS names are split at them.
    with zipfile.ZipFile("backslash.zip", "w") as z:
        z.writestr("x\\y.txt", b"unix name with a backslash")
        z.writestr("y.txt", b"plain y")
        dos_member(z, "dos\\z.txt", b"dos name in a folder")
    # Three members counted by the end record, the last central header gone.
    with zipfile.ZipFile("short_directory.zip", "w") as z:
        for name in ["a.txt", "b.txt", "c.txt"]:
            z.writestr(name, name * 10)
    data = open("short_directory.zip", "rb").read()
    first, last = data.find(b"PK\x01\x02"), data.rfind(b"PK\x01\x02")
    tail = bytearray(data[data.rfind(b"PK\x05\x06"):])
    struct.pack_into("<I", tail, 12, last - first)
    open("short_directory.zip", "wb").write(data[:last] + tail)
    code_page_names("cp437")
    with zipfile.ZipFile("unicode_path.zip", "w") as z:
        raw = "r\u00e9sum\u00e9.txt".encode("cp437")
        dos_member(z, "r\u00e9sum\u00e9.txt", b"matching field",
                   unicode_path(raw, "r\u00e9sum\u00e9 \u2713.txt"))
        dos_member(z, "plain.txt", b"stale field", unicode_path(b"old.txt", "wrong.txt"))
    code_page_names("cp932")
    with zipfile.ZipFile("shift_jis.zip", "w") as z:
        for name in ["\u8868.txt", "\u30bd.txt", "\u65e5\u672c\\\u5831\u544a.txt"]:
            dos_member(z, name, name.encode("utf-8") * 3)
    code_page_names("gbk")
    with zipfile.ZipFile("gbk.zip", "w") as z:
        for name in ["\u4e2d\u6587.txt", "\u6587\u4ef6.txt"]:
            dos_member(z, name, name.encode("utf-8") * 3)


if __name__ == "__main__":
    main(sys.argv[1])
