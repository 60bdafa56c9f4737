"""The "cf" and "csv" layouts read by the tools people use.

Three hourly files are made from the shipped hour (copies named for the
hours 00, 01 and 02 of 2020-01-06). xarray opens the "cf" files of all three
at once; one station's time series is compared with the "zel" files of the
same runs, record by record; every "units" attribute must be known to
udunits2; Python's csv module reads the "csv" files, whose rows are compared
with the same "zel" records.

    /usr/bin/python3 test_consumers.py DUVER SOURCE_DIR WORK_DIR

Exit status 77 (skipped) when Debian's xarray, netCDF4 or dask, or
udunits2, are not installed.
"""
import csv
import math
import os
import re
import shutil
import subprocess
import sys
import warnings

SKIP = 77
HOURS = ["2020010600", "2020010601", "2020010602"]
# Hours 01 and 02 would keep only a few reports of a 00 UTC feed in the
# default window; a wider one keeps many in each.
RANGE = "range=-120:10"

try:
    import dask.array  # noqa: F401  (open_mfdataset needs it; imported before warnings are errors)
    import netCDF4
    import numpy as np
    import xarray as xr
except ImportError as e:
    print(f"SKIP: {e}")
    sys.exit(SKIP)
if shutil.which("udunits2") is None:
    print("SKIP: udunits2 not installed")
    sys.exit(SKIP)

duver, source, work = sys.argv[1:4]
failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def convert(out, layout_file, hour):
    cmd = [duver, "-ba", "-pf", "over", "-fp", os.path.join(source, "etc"), "-pa", RANGE,
           "-of", layout_file, f"{hour}_sao.wmo"]
    r = subprocess.run(cmd, cwd=out, capture_output=True, text=True,
                       env=dict(os.environ, zeldefault=out))
    if r.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed: {r.stderr}")


def zel_records(path):
    """Each record line of a zel file: identifier, values, time."""
    recs = []
    with open(path) as f:
        lines = f.read().splitlines()[2:]
    for line in lines:
        body = line.split(" #")[0]
        tok = body.split()
        t = re.search(r" @(\d{4})", body)
        g = re.search(r" G\s*(\d+)", body[body.find(" @"):] if " @" in body else body)
        wind = tok[3]
        if wind == "-999":
            wdir = wspd = None
        elif len(wind) == 6:
            wdir, wspd = int(wind[:3]), int(wind[3:])
        else:
            w = int(wind)
            wdir, wspd = (w // 100) * 10, w % 100
        recs.append({
            "id": tok[0],
            "t": None if tok[1] == "-99" else int(tok[1]) / 10.0,
            "td": None if tok[2] == "-99" else int(tok[2]) / 10.0,
            "dir": wdir, "spd": wspd,
            "alt": None if tok[4] == "-99" else int(tok[4]),
            "vis": None if tok[6] == "-99" else float(tok[6]),
            "time": t.group(1) if t else None,
            "gust": int(g.group(1)) if g else None,
        })
    return recs


def f_to_c(f):
    return 5.0 * (f - 32.0) / 9.0


def missing(x):
    return x is None or (isinstance(x, float) and math.isnan(x))


def compare(where, zel, got):
    """got: the record's values as the consumer read them, in the record's
    units; each compared with the zel record."""
    checks = [
        ("temperature", zel["t"], got["t_c"], lambda z: f_to_c(z), 0.06),
        ("dew point", zel["td"], got["td_c"], lambda z: f_to_c(z), 0.06),
        ("wind direction", zel["dir"], got["dir"], lambda z: z, 10.0),
        ("wind speed", zel["spd"], got["spd_kt"], lambda z: z, 1.0),
        ("gust", zel["gust"], got["gust_kt"], lambda z: z, 1.0),
        ("visibility", zel["vis"], got["vis_mi"], lambda z: z, 0.051),
    ]
    for name, z, g, conv, tol in checks:
        if z is None:
            if not missing(g) and name not in ("temperature", "dew point"):
                fail(f"{where}: {name} missing in zel, {g} here")
            continue
        if missing(g) or abs(conv(z) - g) > tol:
            fail(f"{where}: {name} {g} against zel {z}")
    if zel["alt"] is not None:
        a = got["alt_inhg"]
        # zel truncates hundredths; a value written rounded may be one above
        if missing(a) or (int(a * 100 + 0.01 + 1e-4) - zel["alt"]) % 1000 not in (0, 1):
            fail(f"{where}: altimeter {a} against zel {zel['alt']}")
    if zel["time"] != got["hhmm"]:
        fail(f"{where}: time {got['hhmm']} against zel {zel['time']}")


os.makedirs(work, exist_ok=True)
raw = os.path.join(source, "data", "bulletins", "2020010600_sao.wmo")
for h in HOURS:
    shutil.copy(raw, os.path.join(work, f"{h}_sao.wmo"))
    convert(work, f"cf:{h}.nc", h)
    convert(work, f"zel:{h}.txt", h)
    convert(work, f"csv:{h}.csv", h)
zel = [r for h in HOURS for r in zel_records(os.path.join(work, f"{h}.txt"))]

# --- xarray: the files of the hours open as one data set ---
files = [os.path.join(work, f"{h}.nc") for h in HOURS]
with warnings.catch_warnings():
    warnings.simplefilter("error")  # no decoding warnings (timedeltas, fill values)
    ds = xr.open_mfdataset(files, combine="nested", concat_dim="obs")
    ds.load()
if ds.sizes["obs"] != len(zel):
    fail(f"{ds.sizes['obs']} records in the cf files, {len(zel)} in zel")
if ds.attrs.get("Conventions") != "CF-1.8" or ds.attrs.get("featureType") != "point":
    fail(f"global attributes {ds.attrs}")
if not np.issubdtype(ds.time.dtype, np.datetime64):
    fail(f"time is {ds.time.dtype}, not a date")
for name in ("latitude", "longitude", "altitude", "time"):
    if name not in ds.coords:
        fail(f"{name} is not a coordinate")
ids = ds.station_id.values
if not all(isinstance(s, str) for s in ids[:100]):
    fail(f"station_id gives {type(ids[0])}, not text")

# One station's time series: the station reported most often.
names, counts = np.unique(ids, return_counts=True)
station = names[np.argmax(counts)]
series = ds.isel(obs=np.flatnonzero(ids == station))
zel_of = [(i, z) for i, z in enumerate(zel) if z["id"] == station]
if len(zel_of) != series.sizes["obs"] or len(zel_of) < 3:
    fail(f"{station}: {series.sizes['obs']} records in cf, {len(zel_of)} in zel")
times = series.time.values
for k, (i, z) in enumerate(zel_of[: series.sizes["obs"]]):
    rec = series.isel(obs=k)
    t = rec.time.values
    hhmm = None if np.isnat(t) else np.datetime_as_string(t, unit="m")[11:16].replace(":", "")
    compare(f"cf {station} record {k}", z, {
        "t_c": float(rec.air_temperature), "td_c": float(rec.dew_point_temperature),
        "dir": float(rec.wind_from_direction), "spd_kt": float(rec.wind_speed) / 0.5144,
        "gust_kt": float(rec.wind_speed_of_gust) / 0.5144,
        "vis_mi": float(rec.visibility) / 1609.34,
        "alt_inhg": float(rec.altimeter_setting) / 33.85399, "hhmm": hhmm})
# Each record's own time: within 12 hours of its file's hour, on 5 or 6 January.
day = np.datetime64("2020-01-05T12:00")
if not ((times >= day) & (times < day + np.timedelta64(36, "h"))).all():
    fail(f"{station}: times {times}")

# --- udunits2 knows every unit ---
for path in files:
    with netCDF4.Dataset(path) as nc:
        for name, var in nc.variables.items():
            if "_FillValue" not in var.ncattrs():
                fail(f"{path}: {name} has no _FillValue")
            if "long_name" not in var.ncattrs():
                fail(f"{path}: {name} has no long_name")
            if "units" not in var.ncattrs():
                continue
            r = subprocess.run(["udunits2", "-H", var.units, "-W", ""], capture_output=True,
                               text=True)
            if r.returncode != 0 or "recognize" in r.stderr or "rror" in r.stderr:
                fail(f"{path}: units of {name} '{var.units}': {r.stderr.strip()}")
    break  # every file has the same variables

# --- csv module: the rows are the zel records ---
rows = []
for h in HOURS:
    with open(os.path.join(work, f"{h}.csv"), newline="") as f:
        reader = csv.DictReader(f)
        for col in ("time", "station_id", "temp_C", "wind_speed_kt", "remarks", "report"):
            if col not in reader.fieldnames:
                fail(f"{h}.csv lacks column {col}")
        rows.extend(reader)
if len(rows) != len(zel):
    fail(f"{len(rows)} csv rows, {len(zel)} zel records")


def num(s):
    return float(s) if s != "" else None


picked = list(range(0, min(len(rows), len(zel)), 997)) + [i for i, _ in zel_of]
for i in picked:
    row, z = rows[i], zel[i]
    if row["station_id"] != z["id"]:
        fail(f"csv row {i}: station {row['station_id']} against zel {z['id']}")
        continue
    m = re.fullmatch(r"2020-01-0[56]T(\d\d):(\d\d):00Z", row["time"])
    spd = num(row["wind_speed_kt"])
    compare(f"csv row {i} ({z['id']})", z, {
        "t_c": num(row["temp_C"]), "td_c": num(row["dewpoint_C"]),
        "dir": num(row["wind_dir_deg"]), "spd_kt": spd,
        "gust_kt": num(row["wind_gust_kt"]), "vis_mi": num(row["visibility_mi"]),
        "alt_inhg": num(row["altimeter_inHg"]),
        "hhmm": m.group(1) + m.group(2) if m else None})
    if not row["report"].startswith(z["id"]) and z["id"] not in row["report"]:
        fail(f"csv row {i}: report text {row['report']!r}")

print(f"{len(zel)} records in {len(HOURS)} hours; station {station}: {len(zel_of)} records; "
      f"{len(picked)} csv rows compared; {len(failures)} failures")
sys.exit(1 if failures else 0)
