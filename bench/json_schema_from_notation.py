#!/usr/bin/env python3
"""Writes the standard settings schema as a JSON Schema (draft-07), for the
peers of the ratio table that validate the same settings as JSON.

The settings become JSON as bench/settings_json.h makes them: dictionaries
objects, arrays arrays, numbers numbers, the names true and false booleans,
other names "/Name", binary data "Type:bytes". Every type definition becomes
one entry of "definitions"; the settings type is the root. The component's
two registered checks accept what their types' oneof lists hold, so those
lists stand for them.

    bench/json_schema_from_notation.py src/settings/standard_schema_text.cpp \\
        > bench/settings.schema.json
"""
import json
import re
import sys

ROOT_TYPE = "PDFSettings"


def notation_of(source):
    """The text of the C++ string literals of the schema's definition, joined."""
    body = source[source.index("kStandardSchemaText[] ="):]
    body = body[:body.index(";")]
    return "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', body))


def tokens(text):
    return re.findall(r"[<>\[\]]|\([^)]*\)|[^\s<>\[\]()]+", text)


def parse(items, at=0):
    """The value at items[at] and the index after it."""
    token = items[at]
    if token == "<":
        entries, at = {}, at + 1
        while items[at] != ">":
            key = items[at].strip("()")
            entries[key], at = parse(items, at + 1)
        return entries, at + 1
    if token == "[":
        members, at = [], at + 1
        while items[at] != "]":
            member, at = parse(items, at)
            members.append(member)
        return members, at + 1
    if token.startswith("("):
        return token[1:-1], at + 1
    try:
        return float(token), at + 1
    except ValueError:
        return token, at + 1


def ref(type_name, definitions):
    if type_name in definitions:
        return {"$ref": "#/definitions/" + type_name}
    return {"int": {"type": "integer"}, "real": {"type": "number"},
            "string": {"type": ["string", "boolean"]}, "bindata": {"type": "string"}}[type_name]


def number(value):
    return int(value) if value == int(value) else value


def definition(d, definitions):
    category = d["category"]
    if category in ("int", "real"):
        out = {"type": "integer" if category == "int" else "number"}
        for keyword, json_keyword in (("min", "minimum"), ("max", "maximum"),
                                      ("minexcl", "exclusiveMinimum")):
            if keyword in d:
                out[json_keyword] = number(d[keyword])
        if "oneof" in d:
            out["enum"] = [number(v) for v in d["oneof"]]
        return out
    if category == "string":
        if "oneof" not in d:
            return {"type": ["string", "boolean"]}
        words = d["oneof"]
        if sorted(words) == ["false", "true"]:
            return {"type": "boolean"}
        return {"enum": ["/" + w for w in words]}
    if category == "bindata":
        names = "|".join(re.escape(n) for n in d.get("oneof", [r"[^:]*"]))
        return {"type": "string", "pattern": "^(" + names + "):"}
    if category == "array":
        members = d.get("membertype")
        if isinstance(members, list):
            return {"type": "array", "items": [ref(m, definitions) for m in members],
                    "additionalItems": False, "minItems": len(members)}
        return {"type": "array", "items": ref(members, definitions)} if members else {
            "type": "array"}
    if category == "dict":
        required = d.get("required", {})
        declared = dict(d.get("optional", {}), **required)
        out = {"type": "object",
               "properties": {k: ref(t, definitions) for k, t in declared.items()},
               "additionalProperties": False}
        if required:
            out["required"] = list(required)
        return out
    if category == "union":
        return {"anyOf": [ref(m, definitions) for m in d["set"]]}
    raise ValueError("unknown category " + category)


def main():
    schema, _ = parse(tokens(notation_of(open(sys.argv[1], encoding="utf-8").read())))
    definitions = dict.fromkeys(schema)
    for name, d in schema.items():
        definitions[name] = definition(d, definitions)
    out = {"$schema": "http://json-schema.org/draft-07/schema#",
           "$ref": "#/definitions/" + ROOT_TYPE, "definitions": definitions}
    json.dump(out, sys.stdout, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
