// Runs the statement `lintavo sql --dialect duckdb` printed, reads every row of its view and
// compares them, name for name and field for field, with the JSON Lines `lintavo export` wrote.
// Usage: node compare.mjs NODE_MODULES_FOLDER STATEMENT.sql VIEW EXPECTED.jsonl
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [modules, statementFile, view, expectedFile] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { DuckDBInstance } = require('@duckdb/node-api');

const expected = readFileSync(expectedFile, 'utf8').split('\n').filter((line) => line !== '')
    .map((line) => JSON.parse(line));
const instance = await DuckDBInstance.create(':memory:');
const connection = await instance.connect();
await connection.run(readFileSync(statementFile, 'utf8'));
const reader = await connection.runAndReadAll(`SELECT * FROM "${view.replaceAll('"', '""')}"`);
const names = reader.columnNames();
const rows = reader.getRowsJson();

let failures = 0;
const fail = (text) => {
    console.error(text);
    ++failures;
};
if (rows.length !== expected.length)
    fail(`DuckDB read ${rows.length} rows, the export wrote ${expected.length}`);
for (let r = 0; r < Math.min(rows.length, expected.length); ++r) {
    const keys = Object.keys(expected[r]);
    if (JSON.stringify(names) !== JSON.stringify(keys))
        fail(`row ${r + 1}: columns ${JSON.stringify(names)}, keys ${JSON.stringify(keys)}`);
    keys.forEach((key, c) => {
        if (rows[r][c] !== expected[r][key])
            fail(`row ${r + 1}, ${key}: DuckDB ${JSON.stringify(rows[r][c])}, ` +
                 `export ${JSON.stringify(expected[r][key])}`);
    });
}
if (failures > 0)
    process.exit(1);
console.log(`${rows.length} rows of ${names.length} columns alike`);
