#!/usr/bin/env python3
"""Drives vel-probe's search operation on the built-in model and on the search fixture
pack, and checks what a user of the side panel sees: the hits, their order, scores and
snippets, the cases that must give no hit, and that bad requests are refused.

usage: search_cases.py path/to/vel-probe path/to/search_pack.json
"""
import json
import re
import sys

from probe_session import run_probe


def search(query, limit=60, pack=None):
    request = {"op": "search", "query": query, "limit": limit}
    if pack is not None:
        request["pack"] = pack
    return request


def main():
    probe, pack_path = sys.argv[1], sys.argv[2]
    with open(pack_path, encoding="utf-8") as f:
        pack = f.read()
    long_query = " " * 195 + "schwa" + " rzschild"  # only the first 200 characters are read
    twelve = "of " * 11
    requests = [
        search("absolute magnitude", 5),
        search("Absolute Magnitude", 5),
        search("absolute_magnitude", 5),
        search("schwarzs", 3),
        search("magnitide", 3),
        search("the", 60),
        search("the ", 60),
        search("", 60), search("   ", 60), search("42", 60), search("?!", 60),
        search("absolute magnitude", 0),
        search(long_query, 5), search("schwa", 5),
        search(twelve + "schwarzschild", 5), search(twelve + "of schwarzschild", 5),
        search("inclination", 60),
        search("kinetic energy", 5, pack), search("square", 5, pack),
        {"op": "search", "query": 5, "limit": 5},
        {"op": "search", "query": "mass", "limit": -1},
        {"op": "search", "query": "mass", "limit": 2.5},
        search("mass", 5, "not a pack"),
        search("\udcff".encode("utf-8", "surrogatepass").decode("utf-8", "replace") + "mass", 5),
    ]
    replies = [json.loads(r) for r in run_probe(probe, requests)]
    failures = []

    def check(what, condition):
        if not condition:
            failures.append(what)

    hits = [r.get("reply") for r in replies]
    for k in range(3):
        check(f"{requests[k]['query']!r}: ok", replies[k]["ok"] is True)
    first = hits[0][0]
    check("absolute magnitude: first hit", first["key"] == "absolute_magnitude")
    check("absolute magnitude: kind", first["kind"] == "procedure")
    check("absolute magnitude: topic", first["topic"] == "distances and magnitudes / absolute magnitude")
    check("absolute magnitude: snippet", first["snippet"] == "Absolute magnitude: m = 0.03, d = 7.68 pc")
    check("Absolute Magnitude: same score", hits[1][0]["score"] == first["score"] and hits[1][0]["key"] == first["key"])
    check("absolute_magnitude: same score", hits[2][0]["score"] == first["score"] and hits[2][0]["key"] == first["key"])
    keys = [h["key"] for h in hits[0]]
    check("equal scores in key order",
          keys.index("bolometric_magnitude_from_luminosity") < keys.index("luminosity_from_bolometric_magnitude")
          and hits[0][1]["score"] == hits[0][2]["score"])
    check("schwarzs", hits[3][0]["key"] == "schwarzschild_radius")
    check("magnitide", hits[4][0]["key"] == "absolute_magnitude")
    check("'the' still typing has hits", len(hits[5]) > 0)
    for k in range(6, 12):
        check(f"{requests[k]['query']!r} limit {requests[k]['limit']}: no hit", hits[k] == [])
    check("200 characters: the space at 201 does not end the typing", hits[12] == hits[13] and hits[12] != [])
    check("twelve words", hits[14] and hits[14][0]["key"] == "schwarzschild_radius")
    check("the thirteenth word is not read", hits[15] == [])
    # A score that rounds to a whole number prints with ".0".
    raw = run_probe(probe, [requests[16]])[0]
    check("whole scores print as 2.0", re.search(r'"key":"angular_separation"[^}]*"score":2\.0,', raw) is not None)
    for r in hits[:5]:
        for h in r:
            check(f"score {h['score']} has at most three decimals", re.fullmatch(r"\d+\.\d{1,3}", repr(h["score"])))
    check("fixture: relation first, as a formula with its family",
          hits[17][0]["key"] == "kinetic_energy_relation" and hits[17][0]["kind"] == "formula"
          and hits[17][0]["topic"] == "classical mechanics")
    check("fixture: relation without family", hits[18][0]["topic"] == "formulas")
    for k in range(19, 23):
        check(f"refused: {requests[k]}", replies[k]["ok"] is False and replies[k]["kind"] == "Request")
    check("replacement character in a query", replies[23]["ok"] is True)

    print(f"{len(requests)} search requests checked")
    for fail in failures:
        print("MISMATCH " + fail)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
