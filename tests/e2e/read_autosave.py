#!/usr/bin/env python3
"""Prints one field of an autosave file (raw DEFLATE of compact JSON), for the
end-to-end tests. Usage: read_autosave.py FILE FIELD"""
import json
import sys
import zlib

with open(sys.argv[1], "rb") as f:
    state = json.loads(zlib.decompress(f.read(), -15))
print(json.dumps(state[sys.argv[2]], separators=(",", ":")))
