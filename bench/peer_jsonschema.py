#!/usr/bin/env python3
"""The ratio table's Python jsonschema peer: as peer_ajv.js, with Debian's
python3-jsonschema. Prints "VALIDATIONS SECONDS"; exits 1 when the settings
do not validate and 2 on bad use.

    python3 bench/peer_jsonschema.py SCHEMA.json SETTINGS.json SECONDS
"""
import json
import sys
import time

import jsonschema


def main():
    if len(sys.argv) != 4:
        sys.stderr.write("usage: peer_jsonschema.py SCHEMA.json SETTINGS.json SECONDS\n")
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    with open(sys.argv[2], encoding="utf-8") as f:
        settings = json.load(f)
    seconds = float(sys.argv[3])
    validator = jsonschema.validators.validator_for(schema)(schema)
    errors = list(validator.iter_errors(settings))
    if errors:
        sys.stderr.write("%s\n" % errors[0].message)
        return 1
    validations = 0
    start = time.perf_counter()
    now = start
    while now - start < seconds:
        # Every finding, as the component and ajv collect them all.
        for error in validator.iter_errors(settings):
            raise SystemExit("settings stopped validating: %s" % error.message)
        validations += 1
        now = time.perf_counter()
    print("%d %.9f" % (validations, now - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
