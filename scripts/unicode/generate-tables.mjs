// Generates the Unicode 4.0.0 general-category and simple case-mapping tables of
// framework/core (UnicodeTablesData.inc) and the test fixture that checks them
// (tests/framework/core/data/unicode-4.0.0-properties.txt).
//
// Usage: cd scripts/unicode && npm ci && npm run generate
//
// Both outputs carry the SHA-256 of this script and package-lock.json; the build refuses to
// go on when they do not match (scripts/unicode/check-tables.cmake).

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const packageName = '@unicode/unicode-4.0.0';
const packageVersion = '2.0.7';
const tablesPath = join(root, 'framework', 'core', 'UnicodeTablesData.inc');
const fixturePath = join(root, 'tests', 'framework', 'core', 'data', 'unicode-4.0.0-properties.txt');

// Code points 0 .. kLimit - 1 are in the tables: everything up to the last character below
// the tag characters of plane 14.
const kLimit = 0x2FA1E;
const kCategoryPageSize = 128;
const kCasePageSize = 512;

// Ranges that UnicodeData.txt gives by a <..., First> and a <..., Last> line. The package
// expands them; only their two endpoints carry a category in our tables.
const kExpectedRanges = [
    [0x3400, 0x4DB5, 'CJK Ideograph Extension A'],
    [0x4E00, 0x9FA5, 'CJK Ideograph'],
    [0xAC00, 0xD7A3, 'Hangul Syllable'],
    [0xD800, 0xDB7F, 'Non Private Use High Surrogate'],
    [0xDB80, 0xDBFF, 'Private Use High Surrogate'],
    [0xDC00, 0xDFFF, 'Low Surrogate'],
    [0xE000, 0xF8FF, 'Private Use'],
    [0x20000, 0x2A6D6, 'CJK Ideograph Extension B'],
    [0xF0000, 0xFFFFD, 'Plane 15 Private Use'],
    [0x100000, 0x10FFFD, 'Plane 16 Private Use'],
];

// Category byte: major class in the high four bits, kind in the low four.
const kCategoryBytes = {
    Other_Letter: 0x10,
    Uppercase_Letter: 0x11,
    Lowercase_Letter: 0x12,
    Titlecase_Letter: 0x13,
    Modifier_Letter: 0x14,
    Nonspacing_Mark: 0x21,
    Spacing_Mark: 0x22,
    Enclosing_Mark: 0x23,
    Letter_Number: 0x30,
    Other_Number: 0x30,
    Decimal_Number: 0x31,
    Other_Punctuation: 0x40,
    Connector_Punctuation: 0x41,
    Dash_Punctuation: 0x42,
    Open_Punctuation: 0x43,
    Close_Punctuation: 0x44,
    Initial_Punctuation: 0x45,
    Final_Punctuation: 0x46,
    Other_Symbol: 0x50,
    Math_Symbol: 0x51,
    Currency_Symbol: 0x52,
    Modifier_Symbol: 0x53,
    Space_Separator: 0x61,
    Line_Separator: 0x62,
    Paragraph_Separator: 0x63,
    Control: 0x71,
    Format: 0x72,
    Surrogate: 0x73,
    Private_Use: 0x74,
    Unassigned: 0x00,
};

function fail(message) {
    console.error(`generate-tables: ${message}`);
    process.exit(1);
}

function sha256(data) {
    return createHash('sha256').update(data).digest('hex');
}

// The same value check-tables.cmake computes: SHA-256 of the two hex digests joined.
function inputsHash() {
    const script = sha256(readFileSync(fileURLToPath(import.meta.url)));
    const lock = sha256(readFileSync(join(here, 'package-lock.json')));
    return sha256(script + lock);
}

// Adds the digest of `text` (the file without this line) after its generator-inputs line,
// so that the build notices a hand edit of the generated file.
function withContentHash(text, comment) {
    const lines = text.split('\n');
    const at = lines.findIndex((line) => line.includes('generator-inputs-sha256:')) + 1;
    lines.splice(at, 0, `${comment} content-sha256: ${sha256(text)}`);
    return lines.join('\n');
}

const require = createRequire(import.meta.url);
const packageDir = dirname(require.resolve(`${packageName}/package.json`));
const installed = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8')).version;
if (installed !== packageVersion)
    fail(`${packageName} ${installed} is installed, ${packageVersion} expected (run npm ci)`);

async function load(path) {
    return (await import(pathToFileURL(join(packageDir, path)).href)).default;
}

const names = await load('Names/index.mjs');
const categories = await load('General_Category/index.mjs');
const lowerMap = await load('Simple_Case_Mapping/Lowercase/code-points.mjs');
const upperMap = await load('Simple_Case_Mapping/Uppercase/code-points.mjs');

// Range boundaries: a name other than "<control>" shared by several code points is the name
// of a first/last range. Check that they are exactly the ranges expected above.
function findRanges() {
    const ranges = [];
    let current = null;
    for (let c = 0; c < 0x110000; ++c) {
        const name = names.get(c);
        if (current && name === current[2] && c === current[1] + 1) {
            current[1] = c;
            continue;
        }
        current = name === undefined ? null : [c, c, name];
        if (current)
            ranges.push(current);
    }
    return ranges.filter(([first, last, name]) => first !== last && name !== '<control>');
}

function checkRanges() {
    const found = findRanges();
    const text = (list) => list.map(([f, l, n]) => `${f.toString(16)}-${l.toString(16)} ${n}`).join('\n');
    if (text(found) !== text(kExpectedRanges))
        fail(`first/last ranges differ from the expected ones:\n${text(found)}`);
    const shared = new Map();
    for (const name of names.values())
        shared.set(name, (shared.get(name) ?? 0) + 1);
    for (const [name, count] of shared) {
        if (count > 1 && name !== '<control>' && !kExpectedRanges.some((r) => r[2] === name))
            fail(`name "${name}" is shared by ${count} code points but is no known range`);
    }
}

function isInsideRange(c) {
    return kExpectedRanges.some(([first, last]) => c > first && c < last);
}

function buildCategories() {
    const bytes = new Uint8Array(kLimit);
    for (let c = 0; c < kLimit; ++c) {
        const name = categories.get(c);
        const value = kCategoryBytes[name];
        if (value === undefined)
            fail(`unknown category ${name} at U+${c.toString(16)}`);
        if ((value !== 0) !== (names.get(c) !== undefined))
            fail(`U+${c.toString(16)} has category ${name} but name ${names.get(c)}`);
        bytes[c] = isInsideRange(c) ? 0 : value;
    }
    for (let c = kLimit; c < 0x110000; ++c) {
        if (c < 0xE0000 && categories.get(c) !== 'Unassigned')
            fail(`U+${c.toString(16)} is assigned but lies past the table limit`);
    }
    return bytes;
}

function buildDeltas(map) {
    const deltas = new Int16Array(kLimit);
    for (const [from, to] of map) {
        if (from >= kLimit)
            fail(`case mapping of U+${from.toString(16)} lies past the table limit`);
        const delta = to - from;
        // The delta must survive a 15-bit signed field as well as int16.
        if (delta < -0x4000 || delta > 0x3FFF)
            fail(`case delta ${delta} of U+${from.toString(16)} is out of range`);
        deltas[from] = delta;
    }
    return deltas;
}

// Splits `values` into pages of `pageSize`, shares equal pages and returns the page index and
// the distinct blocks in order of first use.
function twoLevel(arrays, pageSize) {
    const blocks = [];
    const blockIds = new Map();
    const indexes = arrays.map((values) => {
        const pageCount = Math.ceil(values.length / pageSize);
        const index = [];
        for (let page = 0; page < pageCount; ++page) {
            const block = Array.from({ length: pageSize }, (_, i) => values[page * pageSize + i] ?? 0);
            const key = block.join(',');
            if (!blockIds.has(key)) {
                blockIds.set(key, blocks.length);
                blocks.push(block);
            }
            index.push(blockIds.get(key));
        }
        return index;
    });
    if (blocks.length > 256)
        fail(`${blocks.length} blocks do not fit an 8-bit page index`);
    return { blocks, indexes };
}

function hex(value, digits) {
    return '0x' + value.toString(16).toUpperCase().padStart(digits, '0');
}

function rows(values, perRow, format) {
    const lines = [];
    for (let i = 0; i < values.length; i += perRow)
        lines.push('    ' + values.slice(i, i + perRow).map(format).join(', ') + ',');
    return lines.join('\n');
}

function emitTables(hash, category, casing) {
    const out = [];
    out.push('// Unicode 4.0.0 general categories and simple case mappings, two-level tables.');
    out.push('// Generated by scripts/unicode/generate-tables.mjs from the npm package');
    out.push(`// ${packageName} ${packageVersion}. Do not edit; regenerate instead.`);
    out.push(`// generator-inputs-sha256: ${hash}`);
    out.push('');
    out.push(`constexpr int32_t kTableLimit = ${hex(kLimit, 5)};`);
    out.push(`constexpr int kCategoryPageSize = ${kCategoryPageSize};`);
    out.push(`constexpr int kCasePageSize = ${kCasePageSize};`);
    out.push('');
    out.push(`constexpr uint8_t kCategoryBlocks[${category.blocks.length}][${kCategoryPageSize}] = {`);
    for (const block of category.blocks)
        out.push('    {\n' + rows(block, 16, (v) => hex(v, 2)).replace(/^/gm, '    ') + '\n    },');
    out.push('};');
    out.push('');
    out.push(`constexpr uint8_t kCategoryPageIndex[${category.indexes[0].length}] = {`);
    out.push(rows(category.indexes[0], 16, String));
    out.push('};');
    out.push('');
    out.push(`constexpr int16_t kCaseDeltaBlocks[${casing.blocks.length}][${kCasePageSize}] = {`);
    for (const block of casing.blocks)
        out.push('    {\n' + rows(block, 16, String).replace(/^/gm, '    ') + '\n    },');
    out.push('};');
    out.push('');
    for (const [label, index] of [['Lower', casing.indexes[0]], ['Upper', casing.indexes[1]]]) {
        out.push(`constexpr uint8_t k${label}CasePageIndex[${index.length}] = {`);
        out.push(rows(index, 16, String));
        out.push('};');
        out.push('');
    }
    return out.join('\n');
}

// The fixture is read straight from the per-category range files and the mapping lists, not
// from the tables above, so that the test compares two separate readings of the package.
async function emitFixture(hash) {
    const out = [];
    out.push(`# Unicode 4.0.0 from ${packageName} ${packageVersion}, written by scripts/unicode/generate-tables.mjs.`);
    out.push(`# generator-inputs-sha256: ${hash}`);
    out.push('# gc <General_Category> <first> <last>: code points listed with that category (first/last');
    out.push('#   ranges appear expanded); lower|upper <code point> <simple mapping>. Values are hex.');
    const lines = [];
    for (const name of Object.keys(kCategoryBytes)) {
        if (name === 'Unassigned')
            continue;
        for (const range of await load(`General_Category/${name}/ranges.mjs`))
            lines.push([range.begin, `gc ${name} ${range.begin.toString(16)} ${(range.end - 1).toString(16)}`]);
    }
    lines.sort((a, b) => a[0] - b[0]);
    out.push(...lines.map((l) => l[1]));
    for (const [label, map] of [['lower', lowerMap], ['upper', upperMap]]) {
        const entries = [...map.entries()].sort((a, b) => a[0] - b[0]);
        out.push(...entries.map(([from, to]) => `${label} ${from.toString(16)} ${to.toString(16)}`));
    }
    return out.join('\n') + '\n';
}

checkRanges();
const hash = inputsHash();
const category = twoLevel([buildCategories()], kCategoryPageSize);
const casing = twoLevel([buildDeltas(lowerMap), buildDeltas(upperMap)], kCasePageSize);
writeFileSync(tablesPath, withContentHash(emitTables(hash, category, casing), '//'));
writeFileSync(fixturePath, withContentHash(await emitFixture(hash), '#'));
console.log(`${relative(root, tablesPath)}: ${category.blocks.length} category blocks for `
    + `${category.indexes[0].length} pages, ${casing.blocks.length} case blocks for `
    + `${casing.indexes[0].length} pages`);
console.log(`${relative(root, fixturePath)} written`);
