#!/usr/bin/python3
"""A stand-in for vel-probe that misbehaves on request, so that vel-stress's judging can be
tested: {"op": "..."} picks the misbehaviour."""
import re
import sys
import time
from fractions import Fraction

for raw in sys.stdin.buffer:
    line = raw.decode("utf-8", "replace")
    if '"crash"' in line:
        sys.exit(3)
    if '"asan"' in line:
        sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n")
        sys.stderr.flush()
        sys.exit(1)
    if '"ubsan"' in line:  # as with halt_on_error: the report, then the end
        sys.stderr.write("value.cpp:12:5: runtime error: signed integer overflow\n")
        sys.stderr.flush()
        sys.exit(1)
    if '"hang"' in line:
        time.sleep(60)
        reply = "{}"
    elif '"memory"' in line:
        hog = bytearray(300 * 2 ** 20)  # over the test's limit of 200 MiB
        time.sleep(1)
        reply = '{"ok":true,"type":"int","repr":"1"}'
    elif '"garbage"' in line:
        reply = '{"ok":true,"type":"int"'
    elif '"two"' in line:
        reply = '{"ok":false,"kind":"Value","message":"x"} {}'
    elif '"nulls"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"values":[["d",null,"m"]]}}'
    elif '"domain"' in line:
        reply = '{"ok":true,"reply":{"outcome":"INVALID_INPUT","message":"Absolute magnitude: math domain error."}}'
    elif '"internal"' in line:
        reply = '{"ok":true,"reply":{"outcome":"INTERNAL_ERROR","message":"Internal error: this is a defect"}}'
    elif '"subnormal"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"values":[["d",5e-324,"m"]]}}'
    elif '"minusquoted"' in line:  # a refusal that quotes the text as typed, minus and all
        typed = "\u2212" if "\u2212" in line else "-"
        reply = '{"ok":true,"reply":{"outcome":"INVALID_INPUT","message":"m=\'%s1\' is not a number."}}' % typed
    elif '"minusrefused"' in line:  # a typographic minus refused where "-" is read
        reply = ('{"ok":true,"reply":{"outcome":"INVALID_INPUT","message":"no"}}' if "\u2212" in line
                 else '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"values":[["d",2.0,"m"]]}}')
    elif '"julian_date"' in line:  # a whole number with separators: read by the rule, or "loose" or "strict"
        typed = re.search(r'"year":\s*"([^"]*)"', line).group(1)
        digits = typed.replace(",", "").replace("_", "")
        thousands = digits == typed or re.fullmatch(r"[1-9]\d{0,2}([,_])\d{3}(?:\1\d{3})*", typed)
        if '"loose"' in line or (thousands and ('"strict"' not in line or digits == typed)):
            reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":%s.0,"values":[["x",%s.0,""]]}}' % (digits, digits)
        else:
            reply = ('{"ok":true,"reply":{"outcome":"INVALID_INPUT","message":"year: expected a whole number written '
                     'exactly, got \'%s\'."}}' % typed)
    elif '"lookback_time"' in line:  # a redshift typed with blanks: read by the rule, or "loose" (every blank
        # taken out, as "0 5" was once 5) or "muddled" (refused with another message)
        typed = re.search(r'"z":\s*"([^"]*)"', line).group(1)
        by_rule = {"1 1/2": "1.5", "12 500": "12500", "0 5": None}
        number = typed.replace(" ", "") if '"loose"' in line else by_rule.get(typed, typed)
        if number is None or '"muddled"' in line and " " in typed:
            message = "z is out of range." if '"muddled"' in line else "z='%s' is not a number." % typed
            reply = '{"ok":true,"reply":{"outcome":"INVALID_INPUT","message":"%s"}}' % message
        else:
            value = float(Fraction(number))
            reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"si":[["z",%r]]}}' % value
    elif '"mpmath_call"' in line:  # a value of the mpmath module
        reply = '{"ok":true,"type":"float","repr":"1.5","f":"0x1.8p+0"}'
    elif '"solved"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"values":[["d",2.0,"m"]]}}'
    elif '"hits"' in line:  # a search reply: an array of capabilities
        reply = '{"ok":true,"reply":[{"key":"a","name":"A","kind":"procedure","score":1.5}]}'
    elif '"nohits"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED"}}'
    elif '"nanscore"' in line:
        reply = '{"ok":true,"reply":[{"key":"a","name":"A","score":null}]}'
    elif '"drawn"' in line:
        reply = '{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><path d=\\"M0 0L1 1\\"/></svg>","caption":"c"}]}'
    elif '"unclosed"' in line:
        reply = '{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><g></svg>","caption":"c"}]}'
    elif '"nancoord"' in line:
        reply = '{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><circle cx=\\"nan\\"/></svg>","caption":"c"}]}'
    elif '"offcanvas"' in line:
        reply = '{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><text x=\\"530.0\\" y=\\"20\\">v</text></svg>","caption":"c"}]}'
    elif '"manywraps"' in line:
        reply = ('{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg/>","caption":"d as jd runs from 1 to 2 (3 '
                 'solutions). d wraps round 6 times in this range; the line is broken at each wrap."}]}')
    elif '"twoturns"' in line:
        reply = ('{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg/>","caption":"d as nu runs from 75 to 525 deg, '
                 'every other input as you entered it (3 solutions)."}]}')
    elif '"eastwest"' in line:
        reply = ('{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><text class=\\"velp-l\\" x=\\"300.0\\" '
                 'y=\\"326\\">East longitude (deg W)</text></svg>","caption":"c"}]}')
    elif '"position_angle"' in line and '"figures"' in line:  # a value written across its turn
        reply = ('{"ok":true,"reply":[{"slug":"s","title":"t","svg":"<svg><text class=\\"velp-mt\\" x=\\"96\\" '
                 'y=\\"20\\">pa_deg = 360</text></svg>","caption":"c"}]}')
    elif '"position_angle"' in line:  # the card: a hair below a full turn
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":359.9999999999,"values":[["pa_deg",359.9999999999,""]]}}'
    elif '"parallax_distance"' in line:  # any parallax answered, even one below the doubles
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","value":1.0,"values":[["d",1.0,"m"]],"si":[["p",0.0]]}}'
    elif '"noarray"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED"}}'
    elif '"asked"' in line:  # an ask reply wrapping its compute answer
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","answer":{"outcome":"SOLVED","value":2.0,"si":[["m",1.0]]}}}'
    elif '"askminus"' in line:  # the same, with the input m negative
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","answer":{"outcome":"SOLVED","value":2.0,"si":[["m",-1.0]]}}}'
    elif '"stopped ' in line:  # a reading that stops at the form, T held: its list as the question asks
        listed = {"right": '["5"]', "empty": "[]", "pieces": '["100","000","5"]', "held": '["100,000","5"]'}.get(
            re.search(r'"stopped ([a-z]*)', line).group(1))
        unplaced = ',"unplaced":' + listed if listed else ""
        reply = ('{"ok":true,"reply":{"capability":"plasma_beta","inputs":{"T":"100000 K"},"outcome":"NEEDS_INPUT",'
                 '"needs":["n"],"message":"m"%s}}' % unplaced)
    elif '"typeset ' in line:  # a SOLVED reading of values in typeset maths, held in SI, both or one
        held = '"Rs":"807012000 m","a":"7031099922.9 m"' if '"typeset both' in line else '"Rs":"807012000 m"'
        reply = ('{"ok":true,"reply":{"capability":"transit_duration","inputs":{%s},"outcome":"SOLVED",'
                 '"answer":{"outcome":"SOLVED","value":2.0,"si":[["Rs",807012000.0]]}}}' % held)
    elif '"askmismatch"' in line:
        reply = '{"ok":true,"reply":{"outcome":"SOLVED","answer":{"outcome":"INVALID_INPUT","value":null}}}'
    else:
        reply = '{"ok":true,"type":"int","repr":"1"}'
    sys.stdout.write(reply + "\n")
    sys.stdout.flush()
