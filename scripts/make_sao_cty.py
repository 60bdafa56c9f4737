#!/usr/bin/env python3
"""Builds the station file etc/sao.cty from the public station lists in
data/stations/ (master.txt, nsd_cccc.txt).

    python3 scripts/make_sao_cty.py [source-dir] [output-file]

Each output line is one station, ten blank-separated words:

    name state region id priority lat lon elevation wmo sequence

  name       upper case, blanks joined with "_", at most 20 characters
  state      US state or Canadian province; "--" elsewhere
  region     ISO 3166 country code, except Canada "CN" (the code the
             decoders and listings use for Canada) and therefore China "XC"
             (a code of the user-assigned range, free in ISO 3166)
  id         ICAO location indicator; "W-" and the WMO number for a
             synoptic station without one (a "-" second marks "no usable
             identifier")
  priority   digit 0..9, followed by "*" for an upper-air station
  lat, lon   decimal degrees, south and west negative
  elevation  metres; 9999 when unknown
  wmo        block * 1000 + station; 99999 when the station has none
  sequence   line number

Sources. master.txt gives the stations, their codes, positions, elevations,
WMO numbers and the flag columns S (synoptic), T (terminal forecasts),
U (upper air) and H (hourly aviation reports). Its country column holds
the state or province within the Canada and United States sections, which
are recognised by position (they sit where "CA" and "US" sort among the
countries). nsd_cccc.txt fills a missing WMO number or elevation and marks
upper-air stations; its stations that master.txt lacks are added, with the
country code learnt from the stations both lists share.

Priority (0 most important). The stations of reports most users want come
first; a load with a lower limit keeps only them:

  0  hourly reports, terminal forecasts, a WMO number and upper air
  1  hourly reports, terminal forecasts and a WMO number
  2  hourly reports and a WMO number
  3  hourly reports and terminal forecasts
  4  hourly reports only
  5  an ICAO identifier and a WMO number, no hourly-report flag
  6  an ICAO identifier only
  7  a synoptic station known only by its WMO number

Three-letter identifiers. Reports in the old surface-airways layout name
Canadian stations by the ICAO identifier without its leading "C" (WPO for
CWPO). Every Canadian "C" station is therefore written a second time under
its three-letter identifier. These lines come after all others, so that the
full identifier's line is the one found by WMO number.

US stations get no such line. Surface-airways reports come from Canadian
bulletins today, and many Canadian automatic stations that send them are
in neither list: a US line under the same three letters (ABH for KABH)
would give such a report a US position and US units. Every three-letter
identifier written is checked against the Canadian identifiers of both
lists, and the script fails when one is not a Canadian station.

Lines are sorted by priority, region, state and name, so that among
stations sharing a WMO number the most important one is found first.
Stations without a position are left out.
"""
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

MISSING_WMO = 99999
MISSING_ELEV = 9999


def clean_name(name):
    name = re.sub(r"[^A-Z0-9/.()'&-]+", "_", name.upper()).strip("_")
    return (name or "UNKNOWN")[:20]


def master_position(text, default_hemisphere=None):
    """'39 50N' or '104 39W' -> degrees, or None. A value without its
    hemisphere letter takes default_hemisphere, or is not used."""
    m = re.fullmatch(r"\s*(\d+) (\d+)([NSEW]?)\s*", text)
    hemisphere = m and (m.group(3) or default_hemisphere)
    if not hemisphere:
        return None
    v = int(m.group(1)) + int(m.group(2)) / 60.0
    return -v if hemisphere in "SW" else v


def nsd_position(text):
    """'09-25S', '02-03-43S' -> degrees, or None."""
    m = re.fullmatch(r"(\d+)-(\d+)(?:-(\d+))?([NSEW])", text.strip())
    if not m:
        return None
    v = int(m.group(1)) + int(m.group(2)) / 60.0 + int(m.group(3) or 0) / 3600.0
    return -v if m.group(4) in "SW" else v


def read_master(path):
    lines = [l.rstrip("\n") for l in open(path, encoding="ascii")][1:]
    codes = [l[0:2].upper() for l in lines]
    # The Canada section runs from behind the last "BZ" line to the first
    # "CD" line; the United States section from behind "UM" to "UY".
    def section(before, after):
        start = max(i for i, c in enumerate(codes) if c == before) + 1
        end = next(i for i in range(start, len(codes)) if codes[i] == after)
        return start, end
    canada = section("BZ", "CD")
    usa = section("UM", "UY")

    stations = []
    for i, l in enumerate(lines):
        l = l.ljust(76)
        code = codes[i]
        if canada[0] <= i < canada[1]:
            state, region = ("QC" if code == "QU" else code), "CN"
        elif usa[0] <= i < usa[1]:
            state, region = code, "US"
        else:
            state, region = "--", ("XC" if code == "CN" else code)
        # A longitude without its hemisphere letter in these sections is west.
        west = "W" if region in ("CN", "US") else None
        lat, lon = master_position(l[39:45]), master_position(l[47:54], west)
        icao = l[20:24].strip()
        synop = l[32:37].strip()
        elev = l[55:59].strip()
        stations.append({
            "name": clean_name(l[3:19]),
            "state": state,
            "region": region,
            "icao": icao if re.fullmatch(r"[A-Z0-9]{4}", icao) else "",
            "wmo": int(synop) if synop.isdigit() else None,
            "lat": lat,
            "lon": lon,
            "elev": int(elev) if re.fullmatch(r"-?\d+", elev) else None,
            "synop_flag": l[62] != " ",
            "taf": l[65] != " ",
            "ua": l[68] != " ",
            "metar": l[74] != " ",
        })
    return stations


def read_nsd(path):
    stations = {}
    for l in open(path, encoding="ascii"):
        f = l.rstrip("\r\n").split(";")
        if len(f) < 9 or not re.fullmatch(r"[A-Z0-9]{4}", f[0]):
            continue
        wmo = int(f[1] + f[2]) if (f[1] + f[2]).isdigit() else None
        elev = f[11] if len(f) > 11 else ""
        stations[f[0]] = {
            "name": clean_name(f[3]),
            "state": f[4].strip().upper(),
            "country": f[5].strip(),
            "wmo": wmo,
            "lat": nsd_position(f[7]),
            "lon": nsd_position(f[8]),
            "elev": int(elev) if re.fullmatch(r"-?\d+", elev) else None,
            "ua": len(f) > 9 and nsd_position(f[9]) is not None,
        }
    return stations


def priority(s):
    wmo = s["wmo"] is not None
    if not s["icao"]:
        return 7
    if s["metar"]:
        if s["taf"] and wmo:
            return 0 if s["ua"] else 1
        if wmo:
            return 2
        return 3 if s["taf"] else 4
    return 5 if wmo else 6


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "stations")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "etc", "sao.cty")
    master = read_master(os.path.join(src, "master.txt"))
    nsd = read_nsd(os.path.join(src, "nsd_cccc.txt"))

    by_icao = {s["icao"]: s for s in master if s["icao"]}
    votes = collections.defaultdict(collections.Counter)
    for icao, n in nsd.items():
        if icao in by_icao:
            m = by_icao[icao]
            votes[n["country"]][m["region"]] += 1
            if m["wmo"] is None and n["wmo"] is not None:
                m["wmo"] = n["wmo"]
            if m["elev"] is None:
                m["elev"] = n["elev"]
            m["ua"] = m["ua"] or n["ua"]
    country_code = {c: v.most_common(1)[0][0] for c, v in votes.items()}
    for icao, n in sorted(nsd.items()):
        if icao in by_icao or n["country"] not in country_code:
            continue
        region = country_code[n["country"]]
        master.append({
            "name": n["name"],
            "state": n["state"] if region in ("US", "CN") and n["state"] else "--",
            "region": region,
            "icao": icao,
            "wmo": n["wmo"],
            "lat": n["lat"],
            "lon": n["lon"],
            "elev": n["elev"],
            "synop_flag": n["wmo"] is not None,
            "taf": False,
            "ua": n["ua"],
            "metar": False,
        })

    # A position off the Earth is a fault of the list (QUANZHOU at 188 35E):
    # the station is left out rather than shipped with it.
    def on_earth(s):
        return (s["lat"] is not None and s["lon"] is not None
                and -90 <= s["lat"] <= 90 and -180 <= s["lon"] <= 180)
    for s in master:
        if s["lat"] is not None and s["lon"] is not None and not on_earth(s):
            print("make_sao_cty: %s %s: position %.2f %.2f off the Earth, left out"
                  % (s["icao"] or s["wmo"], s["name"], s["lat"], s["lon"]), file=sys.stderr)
    stations = [s for s in master if on_earth(s) and (s["icao"] or s["wmo"])]
    for s in stations:
        s["prior"] = priority(s)
        s["id"] = s["icao"] or "W-%05d" % s["wmo"]
    stations.sort(key=lambda s: (s["prior"], s["region"], s["state"], s["name"], s["id"]))

    aliases = []
    taken = {s["id"] for s in stations}
    for s in stations:
        if s["region"] == "CN" and s["icao"].startswith("C") and s["icao"][1:].isalpha():
            short = s["icao"][1:]
            if short not in taken:
                taken.add(short)
                aliases.append(dict(s, id=short))
    canadian = {s["icao"][1:] for s in stations if s["region"] == "CN" and s["icao"]}
    canadian |= {icao[1:] for icao, n in nsd.items() if n["country"].startswith("Canada")}
    for a in aliases:
        if a["region"] != "CN" or a["id"] not in canadian:
            sys.exit("%s: three-letter identifier %s is no Canadian station" % (out, a["id"]))

    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="ascii") as f:
        for num, s in enumerate(stations + aliases, 1):
            f.write("%-20s %-2s %-2s %-7s %-2s %6.2f %7.2f %4d %05d %5d\n" % (
                s["name"], s["state"], s["region"], s["id"],
                "%d%s" % (s["prior"], "*" if s["ua"] else ""),
                round(s["lat"], 2) + 0.0, round(s["lon"], 2) + 0.0,
                MISSING_ELEV if s["elev"] is None else s["elev"],
                MISSING_WMO if s["wmo"] is None else s["wmo"], num))
    print("%s: %d stations, %d three-letter identifiers" % (out, len(stations), len(aliases)))


if __name__ == "__main__":
    main()
