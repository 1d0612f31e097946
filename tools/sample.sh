#!/usr/bin/env bash
# The sample's main job: installs what is missing, builds fw in release mode, makes the sample
# database with the Oracle emulation's tool, runs the sample project into the database and then into
# a SQL file, and prints the row count of each table.
#
# The database and the SQL file go to ${FW_SAMPLE_DIR:-build/sample} (the database is made afresh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_BUILD_TESTS=OFF -DFW_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target fw fw-oracle-emu copy_definitions copy_data copy_samples copy_blobs >/dev/null
bin="$build/bin"

work="${FW_SAMPLE_DIR:-$root/build/sample}"
mkdir -p "$work"
export FW_ORACLE_FOLDER="$work/oracle"
tables=(CUSTOMERS PRODUCTS ORDERS ORDER_LINES)
emu() { "$bin/fw-oracle-emu" "$@" >/dev/null; }
count() { sqlite3 "$FW_ORACLE_FOLDER/emulated.db" "SELECT COUNT(*) FROM \"SAMPLE.$1\""; }

# A fresh database with the sample's schema.
make_database() {
  emu create --force
  emu add-user SAMPLE --password sample --dba
  emu run SAMPLE "$bin/samples/sample-schema.sql"
}

make_database
"$bin/fw" -file "$bin/samples/sample-shop.fwp"
echo
"$bin/fw" -file "$bin/samples/sample-shop.fwp" -ot SQL -of "$work/sample-shop.sql"
echo

echo
echo "Rows in the database:"
for t in "${tables[@]}"; do printf '  %-12s %s\n' "$t" "$(count "$t")"; done

# The SQL file, loaded into a fresh database, gives the same counts.
make_database
emu run SAMPLE "$work/sample-shop.sql"
echo "Rows after loading $work/sample-shop.sql into a fresh database:"
for t in "${tables[@]}"; do printf '  %-12s %s\n' "$t" "$(count "$t")"; done
