#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from the project's own fixtures.

Usage: scripts/make-fuzz-corpus.py GENERATOR CORPUS_DIR

GENERATOR is the built tornquil_make_export. The seeds come from the bundled
sample export (examples/export) and from generated exports of several layouts
(older exports with CH and SM files, faults, imperial units, both date
styles), cut to their first lines so that the fuzzers start from small,
realistic inputs. Each target reads its input with its own framing (see the
comment at the top of each fuzz/*_fuzzer.cpp); the seeds follow it.
"""
import hashlib
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
LINES_PER_FILE = 10

# The fuzz targets read their settings from the end of the input, one byte
# per switch, in the order they ask for them; these helpers append them so.
def tail(*consumed):
    return bytes(reversed(consumed))


def first_lines(path, count=LINES_PER_FILE):
    return b"".join(path.read_bytes().splitlines(keepends=True)[:count])


def generate(generator, out, *args):
    subprocess.run([generator, "--out", str(out), "--start", "2024-06", "--days-per-month", "1",
                    "--interval", "180", "--seed", "3", *args],
                   check=True, stdout=subprocess.DEVNULL)
    return out


def write_seeds(corpus, target, seeds):
    directory = corpus / target
    directory.mkdir(parents=True, exist_ok=True)
    for seed in seeds:
        (directory / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
    return len(seeds)


# The run target's file names (fuzz/run_fuzzer.cpp, kNames), by index.
RUN_NAMES = {"202406A.CSV": 0, "202407A.CSV": 1, "202406Allsensors_A.CSV": 2,
             "202407Allsensors_A.CSV": 3, "202406Sensor-A.CSV": 4, "202406Sensor1-A.CSV": 5,
             "2024CH1A.CSV": 6, "2024CH2A.CSV": 7, "2024CH3A.CSV": 8, "2024SM1A.CSV": 9,
             "202405A.CSV": 11, "default.csv": 12, "allsensors.csv": 13, "Sensor.csv": 14,
             "202405Allsensors_A.CSV": 15}


def run_seed(files, switches=0, max_read=0, fail_at=0):
    pieces = [bytes([RUN_NAMES[name]]) + content for name, content in files]
    return bytes([switches, max_read, fail_at & 0xFF, fail_at >> 8]) + b"%%%%".join(pieces)


def main():
    generator, corpus = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as temp:
        temp = pathlib.Path(temp)
        exports = [ROOT / "examples" / "export"]
        exports.append(generate(generator, temp / "old", "--layout", "old", "--faults"))
        exports.append(generate(generator, temp / "old-bare", "--layout", "old", "--without-sensor",
                                "--date-style", "dash"))
        exports.append(generate(generator, temp / "123", "--layout", "123", "--faults", "--units",
                                "imperial", "--date-style", "dash"))
        exports.append(generate(generator, temp / "104", "--layout", "104rel12", "--units",
                                "imperial"))
        exports.append(generate(generator, temp / "90", "--layout", "90", "--faults"))

        file_sets = [[(p.name, first_lines(p)) for p in sorted(d.iterdir())] for d in exports]
        contents = [content for files in file_sets for _, content in files]
        lines = [line for content in contents for line in content.splitlines()]
        headers = [content.splitlines()[0] for content in contents]
        fields = sorted({field for line in lines for field in line.split(b",")})
        times = sorted({line.split(b",")[0] for line in lines})

        counts = {}
        counts["numbers_fuzzer"] = write_seeds(corpus, "numbers_fuzzer", [
            b"." + value + tail(1, 0, 0) for value in fields[:400]])
        counts["dates_fuzzer"] = write_seeds(corpus, "dates_fuzzer", [
            pattern + b"\\;" + time + tail(7, 0xE7, 5, 1, 0, index)
            for time in times
            for pattern, index in ((b"yyyy-mm-dd", 0), (b"yyyy/mm/dd", 1))])
        counts["timestamp_key_fuzzer"] = write_seeds(corpus, "timestamp_key_fuzzer", [
            time + separator + tail(1, 0, 5, 0x64) for time in times for separator in (b"", b",")])
        counts["split_fields_fuzzer"] = write_seeds(corpus, "split_fields_fuzzer", [
            line + b"\\;" + line + tail(ord(",")) for line in lines[::3]])
        counts["line_reader_fuzzer"] = write_seeds(corpus, "line_reader_fuzzer", [
            variant + tail(stretch, 0, 0)
            for content in contents[:6]
            for variant in (content, content.replace(b"\r\n", b"\n"),
                            content.replace(b"\r\n", b"\r"), content[:200] + b"\x1a" + content)
            for stretch in (0, 1)])
        counts["recode_fuzzer"] = write_seeds(corpus, "recode_fuzzer", [
            line + tail(csv, ansi, ascii)
            for line in headers + lines[1::7]
            for csv, ansi, ascii in ((0, 0, 0), (1, 1, 0), (0, 0, 1))])
        counts["convert_fuzzer"] = write_seeds(corpus, "convert_fuzzer", [
            content.splitlines()[0] + b"\n" + content.splitlines()[2] + tail(empty, 0, 1, 0)
            for content in contents if len(content.splitlines()) > 2
            for empty in (0, 1)])

        run_seeds = []
        for files in file_sets:
            named = [(name, content) for name, content in files if name in RUN_NAMES]
            run_seeds.append(run_seed(named))
            run_seeds.append(run_seed(named, switches=0x01 | 0x02 | 0x04, max_read=7))
            run_seeds.append(run_seed(named, switches=0x08 | 0x20 | 0x40))
            run_seeds.append(run_seed(
                [(name, content.replace(b"\r\n", b"\r") + b"\x1ajunk") for name, content in named],
                switches=0x10))
        # Files left by an earlier run, and a failing operation in the middle.
        run_seeds.append(run_seed(file_sets[0][:1] + [("allsensors.csv", b"Time;A\r\n")]))
        run_seeds.append(run_seed(file_sets[0], fail_at=40))
        # Links, FIFOs and directories under the names the run reads and
        # writes (a link's byte: the name it leads to, 0x10 nothing there,
        # 0x20 another user's link).
        link, fifo, folder = b"\x7fL", b"\x7fF", b"\x7fD"
        run_seeds.append(run_seed(file_sets[0] + [
            ("202407A.CSV", link + bytes([0])), ("202406Sensor-A.CSV", fifo),
            ("Sensor.csv", folder)]))
        run_seeds.append(run_seed(file_sets[0] + [
            ("allsensors.csv", link + bytes([0x10 | 2])), ("default.csv", link + bytes([0x20]))]))
        run_seeds.append(run_seed(file_sets[0] + [("default.csv", link + bytes([2]))], fail_at=30))
        counts["run_fuzzer"] = write_seeds(corpus, "run_fuzzer", run_seeds)
    for target, count in counts.items():
        print(f"{target}: {count} seeds")


if __name__ == "__main__":
    main()
