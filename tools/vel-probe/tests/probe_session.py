"""What the vel-probe comparison scripts share: the tagged form of a double, one probe run
for a batch of requests, the exact value of a float or mpf reply, and the closing report."""
import json
import math
import subprocess


def hexf(x):
    """A double as the probe reads it: exact hexadecimal, or inf/nan by name."""
    return {"f": float(x).hex() if math.isfinite(x) else repr(float(x))}


def run_probe(probe, requests):
    """Sends one JSON request per line and returns the replies, one per request, as text."""
    lines = [json.dumps(r) for r in requests]
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    replies = out.stdout.splitlines()
    if len(replies) != len(requests):
        raise SystemExit(f"expected {len(requests)} replies from the probe, got {len(replies)}")
    return replies


def exact_value(reply):
    """The exact value of a float or mpf reply, as an mpmath mpf (mpmath is imported only by
    the scripts that compare multi-precision values)."""
    import mpmath
    if reply["type"] == "float":
        return mpmath.mpf(float.fromhex(reply["f"]))
    text = reply["m"]
    sign = -1 if text.startswith("-") else 1
    mantissa, exponent = text.lstrip("-")[2:].split("p")
    whole, _, fraction = mantissa.partition(".")
    with mpmath.workprec(4 * len(whole + fraction) + 64):
        return sign * mpmath.ldexp(mpmath.mpf(int(whole + fraction, 16)), int(exponent) - 4 * len(fraction))


def report(count, reference, differences, failures):
    """Prints the comparison's summary, its deliberate differences and its mismatches;
    returns the exit status."""
    print(f"{count} cases compared with {reference}")
    print("deliberate differences:")
    for d in differences:
        print("  " + d)
    for fail in failures:
        print("MISMATCH " + fail)
    return 1 if failures else 0
