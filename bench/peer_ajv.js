// The ratio table's ajv peer: compiles the JSON Schema once, then validates
// the settings JSON over and over for about the seconds given, timing only
// the validations. Prints "VALIDATIONS SECONDS"; exits 1 when the settings
// do not validate (a peer that fails early would look fast) and 2 on bad use.
//
//   node bench/peer_ajv.js SCHEMA.json SETTINGS.json SECONDS
"use strict";
const fs = require("fs");
const path = require("path");

if (process.argv.length !== 5) {
  console.error("usage: node peer_ajv.js SCHEMA.json SETTINGS.json SECONDS");
  process.exit(2);
}
const Ajv = require(path.join(__dirname, "node_modules", "ajv"));
const schema = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const settings = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
const seconds = Number(process.argv[4]);

const validate = new Ajv({ allErrors: true, strict: false }).compile(schema);
if (!validate(settings)) {
  console.error(JSON.stringify(validate.errors.slice(0, 3)));
  process.exit(1);
}
// Warmed up first, so that the figure is the compiled code's, as the
// component's is after its first validation.
for (let i = 0; i < 1000; ++i) validate(settings);
let validations = 0;
const start = process.hrtime.bigint();
const until = start + BigInt(Math.round(seconds * 1e9));
let now = start;
while (now < until) {
  for (let i = 0; i < 100; ++i) validate(settings);
  validations += 100;
  now = process.hrtime.bigint();
}
console.log(validations + " " + Number(now - start) / 1e9);
