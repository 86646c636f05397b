"""Writes a zip archive whose members try every way out of the folder they
are extracted into, and a few that lie about their bytes:
    python3 hostile_zip.py OUT.zip"""
import struct
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")  # the repeated name is meant


def member(name, data=b"x", mode=None, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, (2024, 1, 1, 0, 0, 0))
    info.compress_type = method
    if mode is not None:
        info.create_system = 3
        info.external_attr = mode << 16
    return info, data


MEMBERS = [
    member("good.txt", b"good bytes\n" * 100),
    member("sub/inner.txt", b"inner\n"),
    member("../escape.txt"),
    member("..@x/escaped.txt"),
    member("/tmp/vorpa-sfx-absolute.txt"),
    member("sub/../../up.txt"),
    member("C:\\windows\\drive.txt"),
    member("linkdir/through-link.txt"),
    member("link", b"/etc/passwd", mode=0o120777),
    member("device", b"", mode=0o020644),
    member("setuid.sh", b"#!/bin/sh\n", mode=0o104755),
    member("bad-crc.txt", b"the stored checksum will not match\n" * 10),
    member("longer.txt", b"more bytes than the directory says\n" * 10),
    member("good.txt", b"a second member of the same name\n"),
]


def patch_central(blob, name, offset, value):
    """Overwrites a 32-bit field of the central header of name."""
    at = blob.rfind(b"PK\x01\x02", 0, blob.rfind(name.encode()) + 1)
    return blob[: at + offset] + struct.pack("<I", value) + blob[at + offset + 4:]


def main(out):
    with zipfile.ZipFile(out, "w") as archive:
        for info, data in MEMBERS:
            archive.writestr(info, data)
    blob = open(out, "rb").read()
    blob = patch_central(blob, "bad-crc.txt", 16, 0x12345678)
    blob = patch_central(blob, "longer.txt", 24, 10)
    # The kernel ends a name at a NUL: "..\0x" would be opened as "..".
    blob = blob.replace(b"..@x/", b"..\0x/")
    open(out, "wb").write(blob)


if __name__ == "__main__":
    main(sys.argv[1])
