"""Times, dates and spans as people write them, for the ask family: a Julian date asked of a stamp
on the twelve-hour clock, with a zone's offset or at 24:00; an hour angle or a period written in
two units ("1 h 30 min", "3 d 12 h"); an altitude said "from the horizon"; a year before the era.
Each question knows the request it means (the time in universal time, the span's sum, the zenith
angle 90 degrees less the altitude), or that none is right ("13:15 pm", "UTC+15", "24:30", "100
BC"): answered SOLVED, its answer must be the meant request's, as the compute entry gives it."""
import datetime
import json


def _jd_question(rng):
    year = rng.randint(1700, 2100)
    month = rng.randint(1, 12)
    day = rng.randint(1, 28 if month == 2 else 30)
    hour, minute = rng.randint(0, 23), rng.choice([0, 5, 15, 30, 45, 59])
    meant = True
    r = rng.random()
    if r < 0.45:
        # The twelve-hour clock, in its spellings.
        twelve = (hour + 11) % 12 + 1
        mark = rng.choice(["pm", "PM", "p.m.", "pm"]) if hour >= 12 else rng.choice(["am", "AM", "a.m."])
        figures = rng.choice([f"{twelve}:{minute:02d}", f"{twelve}.{minute:02d}"]) if minute else \
            rng.choice([f"{twelve}", f"{twelve}:00"])
        time = figures + rng.choice([" ", ""]) + mark if ":" in figures or "." in figures else figures + " " + mark
        if rng.random() < 0.1:
            # No twelve-hour time: "13:15 pm", "0:30 am".
            time, meant = rng.choice([f"13:{minute:02d} pm", f"0:{minute:02d} am", f"15:{minute:02d} PM"]), False
        separator = " "
    elif r < 0.6:
        # 24:00: the end of the day, the next one's start.
        time, separator = "24:00", rng.choice([" ", "T"])
        hour, minute = 24, 0
        if rng.random() < 0.2:
            time, meant = "24:30", False
    else:
        time, separator = f"{hour:02d}:{minute:02d}", rng.choice([" ", "T"])
    offset = 0
    z = rng.random()
    if z < 0.5:
        hours = rng.choice([-11, -8, -5, -3, -1, 0, 1, 2, 3, 5, 9, 10, 13])
        minutes = rng.choice([0, 0, 0, 30, 45]) if hours >= 0 else 0
        offset = hours * 60 + (minutes if hours >= 0 else -minutes)
        sign = "+" if hours >= 0 else "-"
        written = rng.choice([f" UTC{sign}{abs(hours)}" + (f":{minutes:02d}" if minutes else ""),
                              f" GMT{sign}{abs(hours)}" + (f":{minutes:02d}" if minutes else ""),
                              f"{sign}{abs(hours):02d}:{minutes:02d}", f" {sign}{abs(hours):02d}{minutes:02d}"])
        if not time[-1].isdigit() and written.startswith(("+", "-")):
            written = f" UTC{sign}{abs(hours)}" + (f":{minutes:02d}" if minutes else "")
        if rng.random() < 0.1:
            # No zone is so far from Greenwich.
            written, meant = rng.choice([" UTC+15", " UTC-25", " GMT+99"]), False
        time += written
    elif z < 0.8:
        time += "Z" if separator == "T" and time[-1].isdigit() else " UT"
    question = f"What is the Julian date of {year:04d}-{month:02d}-{day:02d}{separator}{time}?"
    if not meant:
        return question, None
    local = datetime.datetime(year, month, day) + datetime.timedelta(hours=hour, minutes=minute)
    ut = local - datetime.timedelta(minutes=offset)
    if not 1583 <= ut.year <= 9999:
        return question, None
    return question, ("julian_date", {"year": ut.year, "month": ut.month, "day": ut.day, "hour": ut.hour,
                                      "minute": ut.minute}, "JD")


def _span_question(rng):
    r = rng.random()
    if r < 0.5:
        a, b = rng.randint(0, 11), rng.choice([5, 15, 30, 45, 12, 48])
        written = rng.choice([f"{a} h {b} min", f"{a} hour, {b} minutes", f"{a} hours and {b} minutes", f"{a}h{b}m",
                              f"{a} h {b} m", f"{a}h {b}m"])
        dec, lat = rng.choice([-20, 10, 20, 45]), rng.choice([-30, 35, 50, 60])
        question = (f"What is the altitude of a star at declination {dec}° from latitude {lat}° when its hour angle is "
                    f"{written}?")
        return question, ("altaz_from_hadec", {"H": f"{a + b / 60} h", "dec": f"{dec} deg", "lat": f"{lat} deg"}, "alt_deg")
    a, b = rng.randint(1, 9), rng.choice([3, 6, 12, 18])
    written = rng.choice([f"{a} d {b} h", f"{a}d {b}h", f"{a} days {b} hours", f"{a} days, {b} hours"])
    question = f"P = {written}, a = 0.045 au, Rs = 1.1 Rsun, Rp = 1.3 Rjup, i = 87.5°. Total transit duration in hours?"
    return question, ("transit_duration", {"P": f"{a + b / 24} d", "a": "0.045 au", "Rs": "1.1 Rsun", "Rp": "1.3 Rjup",
                                           "i": "87.5 deg"}, "T14_h")


def _other_question(rng):
    if rng.random() < 0.6:
        altitude = rng.choice([20, 35, 40, 55, 70])
        said = rng.choice(["from the horizon", "above the horizon"])
        return (f"A star is {altitude}° {said}. What is the airmass?",
                ("airmass_extinction", {"zen": f"{90 - altitude} deg"}, "X"))
    year = rng.choice([100, 44, 500, 1])
    return f"What is the Julian date of 1 January {year} {rng.choice(['BC', 'BCE'])} at noon?", None


def time_question(rng):
    """A question and what it means: (key, inputs, target), or None where no answer is right."""
    r = rng.random()
    if r < 0.5:
        return _jd_question(rng)
    if r < 0.8:
        return _span_question(rng)
    return _other_question(rng)


def judge_for(line, meant):
    """The judge of a SOLVED reply to the line: its answer is the meant request's."""

    def judge(sent, reply, compute):
        if sent != line:
            return None
        if meant is None:
            return "SOLVED a time, a span or a year that has no reading"
        key, inputs, target = meant
        if reply.get("capability") != key:
            return None  # another capability's reading is judged by the other rules
        answer = compute({"op": "compute", "request": {"key": key, "inputs": inputs}})
        answer = answer.get("reply", {}) if isinstance(answer, dict) else {}
        if answer.get("outcome") != "SOLVED":
            return None
        want = {row[0]: row[1] for row in answer.get("values", [])}
        got = {row[0]: row[1] for row in (reply.get("answer") or {}).get("values", [])}
        asked = reply.get("target") or target
        if asked not in want or not isinstance(got.get(asked), (int, float)):
            return None
        if abs(got[asked] - want[asked]) > 1e-9 * max(abs(want[asked]), 1e-300):
            return f"answered {asked} = {got[asked]}, where the time read whole gives {want[asked]} ({json.dumps(inputs)})"
        return None

    return judge
