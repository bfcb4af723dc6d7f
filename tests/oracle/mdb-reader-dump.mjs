// Reads a database with mdb-reader, the second reader our engine is compared against.
//
//   node mdb-reader-dump.mjs dump FILE [--password PW]
//       every user table as one JSON object on stdout:
//       {"tables": [{"name", "error"?, "columns": [{"name", "type"}], "rows": [[...]]}]}
//       Values are strings in the form kaldora-query writes where the two forms are plain
//       spellings of each other (booleans 1/0, binary as lower-case hex, GUID braced and upper
//       case); numbers stay JSON numbers, dates are milliseconds since 1970 (UTC), null is null.
//   node mdb-reader-dump.mjs bench FILE SECONDS [--password PW]
//       opens the file and reads every row of every user table, again and again for at
//       least SECONDS (and 5 passes) after a warm-up pass, and prints "ROWS MEDIAN_MS_PER_PASS":
//       only the loop is timed, not Node's start-up.
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

function parseArgs(argv) {
  const positional = [];
  let password;
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--password") password = argv[++i];
    else positional.push(argv[i]);
  }
  return { positional, password };
}

function cell(type, v) {
  if (v === null || v === undefined) return null;
  switch (type) {
    case "boolean":
      return v ? "1" : "0";
    case "datetime":
      return v.getTime();
    case "binary":
    case "ole":
      return Buffer.from(v).toString("hex");
    case "repid":
      return "{" + String(v).replace(/[{}]/g, "").toUpperCase() + "}";
    case "bigint":
      return v.toString();
    default:
      return v;
  }
}

function dumpAll(file, password) {
  const reader = new MDBReader(readFileSync(file), { password });
  const tables = [];
  for (const name of reader.getTableNames()) {
    try {
      const table = reader.getTable(name);
      const columns = table.getColumns().map((c) => ({ name: c.name, type: c.type }));
      const rows = table.getData().map((row) => columns.map((c) => cell(c.type, row[c.name])));
      tables.push({ name, columns, rows });
    } catch (e) {
      tables.push({ name, error: String(e && e.message ? e.message : e), columns: [], rows: [] });
    }
  }
  return { tables };
}

function readAll(file, password) {
  let rows = 0;
  const reader = new MDBReader(readFileSync(file), { password });
  for (const name of reader.getTableNames()) rows += reader.getTable(name).getData().length;
  return rows;
}

function bench(file, seconds, password) {
  const rows = readAll(file, password);
  const times = [];
  const start = process.hrtime.bigint();
  while (times.length < 5 || Number(process.hrtime.bigint() - start) < seconds * 1e9) {
    const t0 = process.hrtime.bigint();
    readAll(file, password);
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  times.sort((a, b) => a - b);
  return `${rows} ${times[Math.floor(times.length / 2)].toFixed(4)}`;
}

const { positional, password } = parseArgs(process.argv.slice(2));
const [mode, file, extra] = positional;
if (mode === "dump" && file) {
  process.stdout.write(JSON.stringify(dumpAll(file, password)) + "\n");
} else if (mode === "bench" && file && extra) {
  process.stdout.write(bench(file, Number(extra), password) + "\n");
} else {
  process.stderr.write("usage: node mdb-reader-dump.mjs dump FILE [--password PW]\n" +
                       "       node mdb-reader-dump.mjs bench FILE SECONDS [--password PW]\n");
  process.exit(2);
}
