// A number is a value only when its whole clause says so: the words after it, the frame of its
// clause (a negation, an unreal or an earlier case, a clause or a heading that governs it), a
// sign or a decoration the reader does not read, and a later sentence that speaks of it again.
// Each question leaves its number off the form in its own reading and in a reading as the
// capability, and says why in words it quotes; the same question said plainly keeps its reply.
#include "ask_support.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace vel::astro {
namespace {

// One row is a pair of questions: the first must leave its number off the form, and the twin,
// which keeps the subject but drops or swaps the telling words, must put it there. Rows are filled
// by position, so the order of the fields is part of the table. A trailing field left out would be
// a null pointer, and the test builds strings from some of them.
struct InClause {
    const char* question;
    // Serves twice: it is the capability handed to ask_as, and the one both replies must report.
    // The plain reading therefore has to reach it from the question's own words.
    const char* capability;
    // Only this input is checked. Where a question gives several figures, as with Rp and Rs for a
    // transit depth, the row says nothing of the others.
    const char* symbol;  // the input the number would stand on
    // Spelled exactly as in the question and without its unit, since it is compared as text:
    // "4e-4" would not match a list that held "0.0004".
    const char* number;  // the number as written, listed as not placed
    // Matched as a case-sensitive substring. Quote marks inside it count: "'UL'" needs the word
    // quoted by itself, while "'weaker" fixes only where the quotation begins and leaves its end
    // open.
    const char* said;    // a part of what the message says of it
    // Shows that the refusal comes from the wording: if the twin failed too, the reader might
    // simply not know the quantity, the unit or the capability.
    const char* twin;    // the question said plainly
    // The input's text with its unit, such as "70 deg" for zen; the Julian date has none and
    // stands as "2460400.5".
    const char* twin_value;
};

// Several pairs mark where a rule stops, so a change to the reader's word lists can break either
// side. "Had been 5 mas" is an earlier value, but "has been 5 mas" holds; "max." makes a bound,
// but "approx." does not; "or so" is accepted until "they claimed before the erratum" follows it.
// A new row needs a twin that stays close to its question, or the pair no longer isolates the
// words at issue.
const InClause clauses[] = {
    // Words after the number.
    {"The field is 40 nT quorled. Magnetic pressure?", "magnetic_pressure", "B", "40",
     "'40 nT quorled': this reader does not read 'quorled'", "The field is 40 nT as measured. Magnetic pressure?", "40 nT"},
    {"The field is 40 nT glenter than before. Magnetic pressure?", "magnetic_pressure", "B", "40", "'glenter'",
     "The field is 40 nT. Magnetic pressure?", "40 nT"},
    {"The field is 40 nT-wix. Magnetic pressure?", "magnetic_pressure", "B", "40", "'wix'",
     "The field is 40 nT. Magnetic pressure?", "40 nT"},
    {"A parallax of 5 mas was brundled. Distance?", "parallax_distance", "p", "5", "'brundled'",
     "A parallax of 5 mas was measured. Distance?", "5 mas"},
    {"The parallax is 5 mas at the outside. Distance?", "parallax_distance", "p", "5", "'outside'",
     "The parallax is 5 mas at present. Distance?", "5 mas"},
    {"The parallax is 5 mas plus. Distance?", "parallax_distance", "p", "5", "'plus'", "The parallax is 5 mas. Distance?",
     "5 mas"},
    {"The magnetic field is 40 nT nominal. What is the proton gyrofrequency?", "gyrofrequency", "B", "40", "'nominal'",
     "The magnetic field is 40 nT. What is the proton gyrofrequency?", "40 nT"},
    {"The magnetic field is 40 nT by design. What is the proton gyrofrequency?", "gyrofrequency", "B", "40", "'design'",
     "The magnetic field is 40 nT by our magnetometer. What is the proton gyrofrequency?", "40 nT"},
    {"The magnetic field is 40 nT above the background. Magnetic pressure?", "magnetic_pressure", "B", "40",
     "says how a value compares with another", "The magnetic field is 40 nT. Magnetic pressure?", "40 nT"},
    {"The magnetic field is 40 nT in excess. Magnetic pressure?", "magnetic_pressure", "B", "40", "'40 nT in excess'",
     "The magnetic field is 40 nT in the lobe. Magnetic pressure?", "40 nT"},
    {"A parallax of 5 mas was excluded. Distance?", "parallax_distance", "p", "5", "is a value the question rejects",
     "A parallax of 5 mas was observed. Distance?", "5 mas"},
    {"A mass of 10 Msun is excluded by the data. Schwarzschild radius?", "schwarzschild_radius", "M", "10",
     "is a value the question rejects", "A mass of 10 Msun is given by the data. Schwarzschild radius?", "10 Msun"},
    {"The parallax is 5 mas, or so they claimed before the erratum. Distance?", "parallax_distance", "p", "5",
     "'5 mas, or so they claimed before the erratum' is a value the question rejects", "The parallax is 5 mas, or so. Distance?", "5 mas"},
    {"The parallax is 5 mas, which is a lower bound. Distance?", "parallax_distance", "p", "5", "is a bound",
     "The parallax is 5 mas, as measured. Distance?", "5 mas"},
    // The clause's frame.
    {"Nobody believes the parallax is 5 mas. Distance?", "parallax_distance", "p", "5", "is said not to hold",
     "Everybody believes the parallax is 5 mas. Distance?", "5 mas"},
    {"If only the parallax were 5 mas! Distance?", "parallax_distance", "p", "5", "is an unreal case",
     "The parallax is 5 mas! Distance?", "5 mas"},
    {"The parallax would have been 5 mas without the glitch. Distance?", "parallax_distance", "p", "5",
     "is an unreal case", "The parallax is 5 mas. Distance?", "5 mas"},
    {"The parallax is far from 5 mas. Distance?", "parallax_distance", "p", "5", "'far from 5 mas' is said not to hold",
     "The parallax is 5 mas. Distance?", "5 mas"},
    {"The parallax is anything but 5 mas. Distance?", "parallax_distance", "p", "5", "is said not to hold",
     "The parallax is 5 mas. Distance?", "5 mas"},
    {"The parallax used to be 5 mas. Distance?", "parallax_distance", "p", "5", "'used to be 5 mas' is an earlier value",
     "The parallax is 5 mas. Distance?", "5 mas"},
    {"The parallax had been 5 mas. Distance?", "parallax_distance", "p", "5", "is an earlier value",
     "The parallax has been 5 mas. Distance?", "5 mas"},
    {"The former parallax was 5 mas. Distance?", "parallax_distance", "p", "5", "is an earlier value",
     "The parallax was 5 mas. Distance?", "5 mas"},
    {"Everyone snibs that the parallax is 5 mas. Distance?", "parallax_distance", "p", "5",
     "'snibs that the parallax is 5 mas': this reader does not read",
     "We know that the parallax is 5 mas. Distance?", "5 mas"},
    {"Hard cap: zenith angle 70 deg. Airmass?", "airmass_extinction", "zen", "70", "is a bound",
     "Tonight: zenith angle 70 deg. Airmass?", "70 deg"},
    // Capitals that say what kind of value it is; an abbreviation's period.
    {"Parallax (UL) = 5 mas. Distance?", "parallax_distance", "p", "5", "'UL'", "Parallax (HST) = 5 mas. Distance?",
     "5 mas"},
    {"Parallax UL: 5 mas. Distance?", "parallax_distance", "p", "5", "'UL'", "Parallax: 5 mas. Distance?", "5 mas"},
    {"Rp (TARGET) = 1 Rjup; Rs = 1 Rsun. Transit depth in ppm?", "transit_depth", "Rp", "1", "'TARGET'",
     "Rp (BEST FIT) = 1 Rjup; Rs = 1 Rsun. Transit depth in ppm?", "1 Rjup"},
    {"B (TARGET) = 40 nT. Magnetic pressure?", "magnetic_pressure", "B", "40", "'TARGET'", "B = 40 nT. Magnetic pressure?",
     "40 nT"},
    {"The parallax is max. 5 mas. Distance?", "parallax_distance", "p", "5", "is a bound",
     "The parallax is approx. 5 mas. Distance?", "5 mas"},
    // Signs, decorations and comparisons.
    {"Aperture \u2a86 200 mm, wavelength 500 nm. Rayleigh resolution?", "rayleigh_resolution", "D", "200", "is a bound",
     "Aperture = 200 mm, wavelength 500 nm. Rayleigh resolution?", "200 mm"},
    {"\u27e8n\u27e9 = 1e12 m^-3 over the whole run. Plasma frequency at the peak of the run?", "plasma_frequency", "n",
     "1e12", "", "n = 1e12 m^-3 at the peak of the run. Plasma frequency?", "1e12 m^-3"},
    {"M\u2032 = 3 Msun (the companion's mass). Schwarzschild radius of the primary?", "schwarzschild_radius", "M", "3", "",
     "M = 3 Msun. Schwarzschild radius?", "3 Msun"},
    {"The field is weaker than Jupiter's 4e-4 T. Magnetic pressure?", "magnetic_pressure", "B", "4e-4", "'weaker",
     "The field is 4e-4 T. Magnetic pressure?", "4e-4 T"},
    // Another place, day, person or case than the one asked.
    {"The field in the lab is 0.3 T. Magnetic pressure in the tokamak?", "magnetic_pressure", "B", "0.3",
     "0.3 is stated of the lab, not of the tokamak", "The field in the tokamak is 0.3 T. Magnetic pressure in the tokamak?",
     "0.3 T"},
    {"The electron density was 3e17 m^-3 on Monday; the probe has been off since. Plasma frequency on Wednesday?",
     "plasma_frequency", "n", "3e17", "is a value of another time",
     "The electron density was 3e17 m^-3 on Monday. Plasma frequency on Monday?", "3e17 m^-3"},
    {"The textbook example uses a 10 Msun black hole; ours is unweighed. Schwarzschild radius of ours?",
     "schwarzschild_radius", "M", "10", "is a value of another case", "Our black hole has a mass of 10 Msun. Schwarzschild radius?",
     "10 Msun"},
    {"My friend uses a 25 mm eyepiece. My scope's focal length is 1200 mm and its aperture 200 mm. What magnification do "
     "I get?",
     "telescope_magnification", "f_eye", "25", "is another person's value",
     "I use a 25 mm eyepiece. My scope's focal length is 1200 mm and its aperture 200 mm. What magnification do I get?",
     "25 mm"},
    {"The clock read JD 2460400.5 but it's hardly to be trusted. GMST at that moment?", "sidereal_time", "jd", "2460400.5",
     "is said not to hold", "The clock read JD 2460400.5. GMST at that moment?", "2460400.5"},
    // Later sentences that speak of the number.
    {"The star's parallax is 4 mas. That number is only an upper limit. Distance?", "parallax_distance", "p", "4",
     "'4 mas. That number is only an upper limit' is a bound",
     "The star's parallax is 4 mas. That number is from the latest catalogue. Distance?", "4 mas"},
    {"The star's parallax is 4 mas. Sadly this turned out to be a reduction error. Distance?", "parallax_distance", "p",
     "4", "is a value the question rejects", "The star's parallax is 4 mas. That number is from the latest catalogue. Distance?",
     "4 mas"},
    {"The magnetic field is 40 nT. Treat that as a floor. Magnetic pressure?", "magnetic_pressure", "B", "40", "is a bound",
     "The magnetic field is 40 nT. Magnetic pressure?", "40 nT"},
};

// Asks three questions for each row: the doubtful one in two readings, then the twin. The checks
// are EXPECT, not ASSERT, so one failing row does not hide the rows after it.
TEST(AskClause, ANumberIsAValueOnlyWhenItsWholeClauseSaysSo) {
    for (const InClause& c : clauses) {
        // False lets the reader find the capability itself; true names it through ask_as. Naming
        // it must not make the reader any more willing to take the number.
        for (bool as : {false, true}) {
            const Json r = as ? ask_as(c.question, c.capability) : ask(c.question);
            // All rows share the same check lines, so the label carries the question, the reading
            // and the whole reply; without it a failure would not tell which row broke.
            const std::string label = std::string(c.question) + (as ? " as the capability: " : ": ") + write_json(r);
            // Any outcome but SOLVED passes here; the checks below pin down why there is no
            // answer.
            EXPECT_NE(text(r, "outcome"), "SOLVED") << label;
            // Needed beside the outcome: with several inputs, as for the magnification, a question
            // could stay unsolved for want of another value while the doubtful number still sat on
            // the form.
            EXPECT_EQ(input(r, c.symbol), "<none>") << label;
            // Rules out a refusal that only comes from reading the question as some other
            // capability.
            EXPECT_EQ(text(r, "capability"), c.capability) << label;
            const std::vector<std::string> listed = unplaced_of(r);
            // The number must be an element of its own, equal in full: "5 mas" in the list would
            // not satisfy "5". This catches a reader that drops a number without saying so.
            EXPECT_NE(std::ranges::find(listed, std::string(c.number)), listed.end()) << label;
            // The same fragment is expected in both readings, so the reason given may not depend
            // on how the capability was chosen.
            EXPECT_NE(text(r, "message").find(c.said), std::string::npos) << label;
        }
        // Asked once per row and without naming the capability, so the plain wording has to be
        // enough by itself.
        const Json twin = ask(c.twin);
        EXPECT_EQ(text(twin, "outcome"), "SOLVED") << c.twin << ": " << write_json(twin);
        // SOLVED alone would not show which figure was used; this ties the answer to the number
        // the first question had refused.
        EXPECT_EQ(input(twin, c.symbol), c.twin_value) << c.twin << ": " << write_json(twin);
    }
}

// A value said to have changed keeps the new one; the old one is said beside the answer.
TEST(AskClause, AnEarlierValueBesideTodaysLeavesTodaysOnTheForm) {
    // Two figures compete for the same input. Alone, "used to be 5 mas" leaves the input empty, as
    // a row above shows; here the clause with "now" supplies a value, so the earlier one must
    // neither block the answer nor take its place.
    const Json r = ask("The parallax used to be 4 mas; now the parallax is 5 mas. Distance?");
    EXPECT_EQ(text(r, "outcome"), "SOLVED") << write_json(r);
    // Tells the two figures apart, since either would give a distance: 5 mas is 200 pc, while the
    // earlier 4 mas would be 250 pc.
    EXPECT_EQ(input(r, "p"), "5 mas") << write_json(r);
}

}  // namespace
}  // namespace vel::astro
