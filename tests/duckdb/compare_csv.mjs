// Runs the statement `lintavo sql --dialect duckdb` printed for fixed-length records, reads every
// row of its view and compares it with the CSV `lintavo export` wrote for the same files: each
// value column with its field as text (numbers as decimal text), and where the field is the mark
// of a value that does not decode ("#INVALID[...]"), the value NULL and its "_valid" column false;
// an empty number (past a short record's end) NULL with "_valid" NULL.
// Usage: node compare_csv.mjs NODE_MODULES_FOLDER STATEMENT.sql VIEW EXPECTED.csv
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [modules, statementFile, view, expectedFile] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { DuckDBInstance } = require('@duckdb/node-api');

// RFC 4180: records end with CR LF, a quoted field doubles its quotes.
function parseCsv(text) {
    const records = [];
    let record = [];
    let field = '';
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') {
                field += '"';
                ++i;
            } else if (c === '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c === '"') {
            quoted = true;
        } else if (c === ',') {
            record.push(field);
            field = '';
        } else if (c === '\r' && text[i + 1] === '\n') {
            record.push(field);
            records.push(record);
            record = [];
            field = '';
            ++i;
        } else {
            field += c;
        }
    }
    if (field !== '' || record.length > 0)
        throw new Error('the CSV does not end with CR LF');
    return records;
}

const [header, ...expected] = parseCsv(readFileSync(expectedFile, 'utf8'));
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
// The value columns, each with the index of its "_valid" column when it has one.
const columns = [];
names.forEach((name, i) => {
    const last = columns[columns.length - 1];
    if (last && name === `${names[last.at]}_valid`)
        last.valid = i;
    else
        columns.push({ at: i, valid: -1 });
});
if (columns.length !== header.length)
    fail(`DuckDB has ${columns.length} value columns, the export ${header.length} fields`);
columns.forEach((column, k) => {
    const wanted = header[k].trim() === '' ? `Element ${k + 1}` : header[k];
    if (names[column.at] !== wanted)
        fail(`column ${k + 1}: DuckDB "${names[column.at]}", export "${wanted}"`);
});
if (rows.length !== expected.length)
    fail(`DuckDB read ${rows.length} rows, the export wrote ${expected.length}`);
let numbers = 0;
let invalid = 0;
for (let r = 0; r < Math.min(rows.length, expected.length); ++r) {
    columns.forEach((column, k) => {
        const field = expected[r][k];
        const value = rows[r][column.at];
        const where = `row ${r + 1}, ${names[column.at]}`;
        const marked = field.startsWith('#INVALID[');
        // A number past the record's end: absent, empty in the export, NULL and neither valid
        // nor invalid in SQL.
        const absent = column.valid >= 0 && field === '';
        if (column.valid >= 0) {
            ++numbers;
            const wanted = absent ? null : !marked;
            if (rows[r][column.valid] !== wanted)
                fail(`${where}: _valid ${rows[r][column.valid]}, export ${JSON.stringify(field)}`);
        }
        if (absent) {
            if (value !== null)
                fail(`${where}: DuckDB ${JSON.stringify(value)} for an absent value`);
        } else if (marked) {
            ++invalid;
            if (value !== null)
                fail(`${where}: DuckDB ${JSON.stringify(value)} for ${field}`);
        } else if (value !== field) {
            fail(`${where}: DuckDB ${JSON.stringify(value)}, export ${JSON.stringify(field)}`);
        }
    });
}
if (failures > 0)
    process.exit(1);
console.log(`${rows.length} rows of ${columns.length} columns alike (${numbers} numbers, ` +
            `${invalid} not decoded)`);
