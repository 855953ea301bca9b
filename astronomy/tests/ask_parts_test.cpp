// Whose value a value is, where the question says so by how it is told: a question in labelled
// parts ("Region A: ... Region B: ...") gives each part's values to its label, and the asked
// label picks the part; a question that changes a value ("sorry, I meant 6500 K", "if z were 3
// instead") asks about the new one, and one that changes it relative to the old ("if its
// radius were halved") leaves that input with none; a body in another role than the input's
// (the planet beside its star, hydrogen molecules beside protons) keeps its values; a count of
// things and a value stated as inf are no values; and the messages say only what is true.
//
// Expected values: the compute entry's answer to the explicit request each question means
// (the electron gyrofrequency at 45000 nT, the relativistic Doppler velocity at z = 3, the Saha
// fraction of hydrogen at 9000 K and 1e18 m^-3, Titan's scale height at 120 K, the
// Stefan-Boltzmann luminosity of a 2 Rsun star at 6500 K, the magnetic pressure of 8 nT, the
// free-fall time at 3e-15 kg/m^3, the Schwarzschild radius of 5e6 Msun, the Einstein angle of
// a 0.5 Msun lens at 2 kpc before a source at 6 kpc, the proton gyroradius at 400 km/s in 5 nT).
#include "ask_support.hpp"

#include <gtest/gtest.h>

namespace vel::astro {
namespace {

// A value of another labelled part goes on no input of the asked part, even where it is the
// only value of its kind; the label's letter or number is no value.
TEST(AskParts, AValueOfAnotherLabelledPartIsNotTheAskedParts) {
    const FormOf forms[] = {
        {"Region A: B = 10 nT, n = 5 cm^-3. Region B: n = 0.5 cm^-3, field not measured. Find the Alfven speed in "
         "region B.",
         "alfven_speed", "n=0.5 cm^-3", "10 is stated of the region A, not of the region B the question asks about"},
        {"Two cosmologies: model A has H0 = 70 km/s/Mpc and Omega_m = 0.3, model B has Omega_m = 0.25 but no Hubble "
         "constant fixed yet. In model B, what is the age of the universe at z = 0.5?",
         "age_at_redshift", "z=0.5; Om=0.25", "70 is stated of the model A, not of the model B"},
        {"Tokamak A: B = 3 T, n = 1e20 m^-3; tokamak B: B = 5 T, density unknown. Lower hybrid frequency in tokamak B?",
         "lower_hybrid_frequency", "B=5 T", "1e20 is stated of the tokamak A, not of the tokamak B"},
        {"Plasma 1 has T = 1e4 K, n = 1e18 m^-3, B = 0.1 T. Plasma 2 has T = 1e6 K and B = 1 T. What is the beta of "
         "plasma 2?",
         "plasma_beta", "T=1e6 K; B=1 T", "1e18 is stated of the plasma 1, not of the plasma 2"},
        {"Line 1: rest 656.3 nm, observed 660.2 nm. Line 2: observed 502.1 nm, rest wavelength unidentified. What "
         "redshift does line 2 give?",
         "redshift_from_wavelengths", "lam_obs=502.1 nm", "656.3 is stated of the line 1, not of the line 2"},
        {"Star A (1.1 Msun) hosts a 2 Mjup planet with P = 50 d. Star B hosts a 0.3 Mjup planet with P = 10 d. What is "
         "the RV semi-amplitude of star B?",
         "radial_velocity_semi_amplitude", "P=10 d", "1.1 is stated of the star A, not of the star B"},
        {"Two stars in the field: A has a parallax of 4.1 mas, B 0.9 mas. How far is B in parsecs?", "parallax_distance",
         "", "4.1 is stated of A, not of B the question asks about"},
        // Lines, cases in brackets, roman numerals and the small letters of planets label parts
        // alike; a part's record may be terse; a label asked after the parts is the asked one.
        {"Case (a): n = 1e17 m^-3. Case (b): density unknown, T = 20 eV. Electron inertial length in case (b)?",
         "inertial_length", "particle=electron", "1e17 is stated of the case (a), not of the case (b)"},
        {"Binary I: P = 30 yr, a1 = 4 au, a2 = 8 au. Binary II: a1 = 1.2 au, a2 = 2.0 au; its period is still being "
         "monitored. Total mass of binary II?",
         "binary_star_masses", "a1=1.2 au; a2=2.0 au", "30 is stated of the binary I, not of the binary II"},
        {"Star has 3 planets. Star temperature 4500 K. Planet b at 0.05 au, planet c at 0.1 au. Planet b radius 1.5 "
         "Rearth. What is equilibrium temperature of planet c?",
         "planet_equilibrium_temperature", "T_star=4500 K; a=0.1 au", "0.05 is stated of the planet b, not of the planet c"},
        {"Leg 1: r1 = 7000 km to r2 = 20000 km around Earth (1 Mearth). Leg 2: from 20000 km up to a final orbit not "
         "chosen yet. Total delta-v of leg 2?",
         "hohmann_transfer", "", "7000 is stated of the leg 1, not of the leg 2"},
        {"Region A: n_e = 4e17 m^-3, T_e = 1.2e5 K\nRegion B: n_e = 9e15 m^-3\nDebye length in region B?", "debye_length",
         "n=9e15 m^-3", "1.2e5 is stated of the region A, not of the region B"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    // With every value of the asked part stated, its values answer.
    const Answered answered[] = {
        {"Target 1: B = 40 nT; Target 2: B = 8 nT. Magnetic pressure of target 2 in nPa.", "magnetic_pressure",
         "p_B_nPa", 0.0254647908981},
        {"Cloud core 1: rho = 1e-17 kg/m^3. Core 2: rho = 3e-15 kg/m^3. Free-fall time of core 2 in years.",
         "free_fall_time", "t_ff_yr", 38432.0117298},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
}

// A question that changes a value asks about the new one; one that changes it relative to the
// old leaves the input with no value, and says so.
TEST(AskParts, AChangedValueIsTheAskedCases) {
    const Answered answered[] = {
        {"Electron gyrofrequency at B = 30000 nT? Actually, use 45000 nT.", "gyrofrequency", "f_c", 1259662.04254},
        {"A quasar shows z = 1.5. What would its Doppler velocity be if z were 3 instead?",
         "recession_velocity_from_redshift", "v", 264522757.059},
        {"Hydrogen at T = 7000 K and n = 1e18 m^-3. If the temperature rose to 9000 K, what would the ionization "
         "fraction be?",
         "saha_hydrogen_ionization", "x", 0.980781952497},
        {"Titan: T = 94 K, mean molar mass 28 g/mol, g = 1.35 m/s^2. If the temperature were 120 K instead, what would "
         "the scale height be?",
         "atmospheric_scale_height", "H", 26395.1194227},
        {"A star of 2 solar radii has a temperature of 6000 K - sorry, I meant 6500 K. What is its luminosity?",
         "stellar_luminosity", "L", 2.46251579759e+27},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    const FormOf forms[] = {
        {"A star has L = 10 Lsun and R = 2 Rsun. If its radius were halved, what would its effective temperature be?",
         "effective_temperature", "L=10 Lsun", "the question changes R relative to its stated value ('halved')"},
        {"Schwarzschild radius of a 10 Msun black hole if its mass were halved?", "schwarzschild_radius", "",
         "the question changes M relative to its stated value ('halved')"},
        {"Upper hybrid frequency for B = 2e-5 T and n = 5e11 m^-3; what if the density were doubled?",
         "upper_hybrid_frequency", "B=2e-5 T", "the question changes n relative to its stated value ('doubled')"},
        {"a star with absolute bolometric magnitude 4.74 - how luminous would it be if it were 2.5 mag brighter?",
         "luminosity_from_bolometric_magnitude", "", "relative to its stated value ('2.5 mag brighter')"},
        // A value the question itself doubts is none, replaced or not.
        {"Alfven speed: B = 10 nT and n = 10 cm^-3, but one of those tens is wrong, it should be 12", "alfven_speed", "",
         "the question says 10 may be wrong"},
        {"What's the magnetic pressure? the field was 40 nT but I think that's wrong, I'll check", "magnetic_pressure", "",
         "the question says 40 may be wrong"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    // What looks like a change and is none: "rather than", a given stated with "if", a value of
    // another quantity, the case before the change.
    const FormOf unchanged[] = {
        {"What was the Hubble parameter at z = 3 if matter density is 0.3?", "critical_density", "Om=0.3; z=3.0", ""},
        {"The magnitude of the first star is 2.1 and the bolometric correction is 3.4. Combined magnitude?",
         "combined_magnitude", "m1=2.1", ""},
        {"Upstream of the shock: B = 4 nT, n = 3 cm^-3; downstream it's compressed to 12 nT and 9 cm^-3. What was v_A "
         "upstream, before the shock?",
         "alfven_speed", "B=4 nT; n=3 cm^-3", ""},
    };
    for (const FormOf& c : unchanged) EXPECT_TRUE(opens(c)) << c.question;
    // Said after the value, with no verb, outright, as a share or a factor of the old value, of
    // one of two inputs told apart by an order.
    const Answered said_otherwise[] = {
        {"Upper hybrid frequency with B = 0.1 T, n_e = 1e18 m^-3; change B to 0.3 T.", "upper_hybrid_frequency", "f_uh",
         12293841536.3},
    };
    for (const Answered& c : said_otherwise) EXPECT_TRUE(answers(c)) << c.question;
    EXPECT_TRUE(answers({"limiting mag gain of a 200mm scope over the eye with a 7 mm pupil - should have said 6 mm pupil, i'm old",
                         "light_gathering_power", "mag_gain", 7.6143937264}));
    // Corrections said as people say them: "really", "no,", "redo that with", "V not OLD", a
    // trailing "sorry", and words before the new value that name the old one.
    const Answered corrected[] = {
        {"Debye length for electrons at 2e4 K with density 1e16 m^-3 - oh and the density is really 3e16.", "debye_length",
         "lambda_D", 5.63455967955e-05},
        {"what's the plasma frequency in the corona at n = 1e14 m^-3? let me redo that with 1e15", "plasma_frequency", "f_p",
         283930248.265},
        {"hydrogen ionization at T = 9000 K and n = 1e21 m^-3 - hmm, no, 10500 K not 9000. neutral fraction?",
         "saha_hydrogen_ionization", "neutral", 0.426288796453},
        {"upper hybrid frequency for B = 0.5 T, n = 2e18 m^-3 ... oh, the density was 5e18, sorry", "upper_hybrid_frequency",
         "f_uh", 24474002557.4},
        {"Type Ia supernova seen at m = 19.1 with M = -19.3 - oh wait, it was at 18.9. Distance in light-years?",
         "distance_from_distance_modulus", "d_ly", 1423724226.59},
    };
    for (const Answered& c : corrected) EXPECT_TRUE(answers(c)) << c.question;
    // ("actually" as the adverb of the verb that asks corrects nothing.)
    const Json adverb = ask("The aperture is 400 mm. What resolution will our club telescope actually have at 550 nm?");
    EXPECT_EQ(input(adverb, "D"), "400 mm") << write_json(adverb);
    // A multiple of the old value is no new value; the case before a flare is not the one after.
    const FormOf multiples[] = {
        {"A cloud of density 1e-18 kg/m^3 has some free-fall time. What would it be after the cloud is compressed to 8 times "
         "that density?",
         "free_fall_time", "", "the question changes rho relative to its stated value"},
        {"Before the flare the loop had B = 100 G, T = 2e6 K, n = 1e16 m^-3; during the flare the temperature rose fivefold. "
         "What was the plasma beta during the flare?",
         "plasma_beta", "B=100 G; n=1e16 m^-3", "the question changes T relative to its stated value ('fivefold')"},
    };
    for (const FormOf& c : multiples) EXPECT_TRUE(opens(c)) << c.question;
    const Json before = ask("Before the flare the loop had B = 100 G, T = 2e6 K, n = 1e16 m^-3; after, T rose to 1e7 K. What "
                            "was the plasma beta before the flare?");
    EXPECT_EQ(input(before, "T"), "2e6 K") << write_json(before);
    const FormOf changed_otherwise[] = {
        {"Debye number at T = 1e5 K and n = 5 cm^-3. The temperature is 2e5 K actually.", "debye_number",
         "T=2e5 K; n=5 cm^-3", ""},
        {"Julian date of 2024 March 15 at 0h UT - no wait, March 16.", "julian_date", "year=2024; day=16", ""},
        {"Hydrogen at T = 9000 K and n = 1e20 m^-3. How ionized would it be if the density dropped by a factor of 100?",
         "saha_hydrogen_ionization", "T=9000 K", "the question changes n relative to its stated value ('by a factor of 100')"},
        {"Electron inertial length at n = 1e20 m^-3. And if the density were a hundredth of that?", "inertial_length",
         "particle=electron", "the question changes n relative to its stated value ('hundredth of')"},
        {"Flux ratio F1/F2 for m1 = 3.2 and m2 = 7.9 - and what if the second star were one magnitude brighter?",
         "flux_ratio_from_magnitudes", "m1=3.2", "the question changes m2 relative to its stated value ('one magnitude brighter'), "
         "which this reader does not read)"},
        {"L = 0.5 Lsun, R = 0.8 Rsun. With a radius 10% larger, what effective temperature?", "effective_temperature",
         "L=0.5 Lsun", "the question changes R relative to its stated value ('10% larger')"},
        {"field in the active region is 150 G now; if it weakens by 40%, what's the magnetic pressure?", "magnetic_pressure", "",
         "relative to itself ('by 40%')"},
        {"JD of 2000 January 1 at 12h. Now make it the same date and time in 2001.", "julian_date", "year=2001; day=1", ""},
        // (A change said of another place than the asked one changes nothing it asks.)
        {"In the solar wind at 1 au the protons have T = 1.2e5 K and n = 6 cm^-3 in a 6 nT field; near Jupiter the field "
         "has dropped to 1 nT. What is the proton beta at 1 au?",
         "plasma_beta", "T=1.2e5 K; n=6 cm^-3; B=6 nT", "1 is stated near Jupiter, not at 1 au, where the question asks"},
    };
    for (const FormOf& c : changed_otherwise) EXPECT_TRUE(opens(c)) << c.question;
}

// Values the form must not hold: a body's in another role than the input's, a place's other
// than the asked one, one of two values stated of one input.
TEST(AskParts, AFormHoldsNoValueOfAnotherBodyOrPlace) {
    const FormOf forms[] = {
        {"orbital period of a satellite at 800 km altitude moving 7.45 km/s horizontally; Earth radius 6371 km, mass "
         "5.972e24 kg",
         "orbit_from_state", "M=5.972e24 kg", "800 is stated as the altitude, a height above the surface, which r is not"},
        {"exit pupil, eyepiece 20 mm, finder aperture 50 mm, main mirror 150 mm", "telescope_magnification", "f_eye=20 mm",
         "150 is stated of the mirror by its length alone, which may be its aperture or its focal length"},
        {"transit depth of an exomoon of radius 0.5 Rearth; its planet is 1 Rjup and the star 0.9 Rsun", "transit_depth",
         "Rp=0.5 Rearth; Rs=0.9 Rsun", ""},
        {"A planet orbits 0.05 au from a 0.9 Rsun star, and its moon has a radius of 0.3 Rearth. What's the planet's "
         "transit depth?",
         "transit_depth", "Rs=0.9 Rsun", "0.05 is stated as a distance from the star, which Rp is not"},
        {"In a microlensing event the lens star (0.3 Msun) is 4 kpc away and the source star (1 Msun) 8 kpc away. What is "
         "the Einstein radius in au?",
         "einstein_radius", "M=0.3 Msun", "1 is stated of the source, which M is not a quantity of"},
        {"At 1 au the solar wind has B = 6 nT and n = 5 cm^-3. Closer in, near Mercury, the field is 30 nT. What is the "
         "Alfven speed near Mercury?",
         "alfven_speed", "B=30 nT", "5 is stated at 1 au, not near Mercury, where the question asks"},
        {"B = 6 nT and n = 5 cm^-3. The magnetic field is 30 nT. Alfven speed?", "alfven_speed", "n=5 cm^-3",
         "30 is stated as the 'magnetic field' beside another value of B"},
        {"depth for a planet twice the size of a 1.5 rearth one, star 0.6 rsun", "transit_depth", "Rs=0.6 Rsun",
         "1.5 is stated of the thing the question measures another against ('twice the size of')"},
        {"Star is at altitude 35 deg above horizon. Its companion is 2 arcsec away. How much is airmass?",
         "airmass_extinction", "", "2 is stated as how far away two things are, which zen is not"},
        // (A dot before three digits ending in zeros may part thousands.)
        {"Hot planet atmosphere have temperature 1.200 K, molar mass 2.3 g/mol, gravity 25 m/s^2. Scale height?",
         "atmospheric_scale_height", "mu=2.3 g/mol", "1.200 may be 1200 with a dot between its thousands, or 1.2"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    const FormOf more[] = {
        // A list of values after a statement, a part that states both of a pair, a moon beside a
        // parking orbit, a region by its adjective, a companion far away, a telescope's length
        // beside its focal length written apart.
        {"Three galaxies: z = 0.1, 0.5 and 2.0. H0 = 70, Om = 0.3. Angular-diameter distance to the middle one?",
         "cosmological_distances", "H0=70.0; Om=0.3", "z is given several values"},
        {"In binary 1 (period 30 yr) the stars move 4 au and 8 au about the centre of mass. In binary 2 the stars move 3 au and "
         "9 au about theirs. What is the total mass of binary 2?",
         "binary_star_masses", "", "30 is stated of the binary 1, not of the binary 2 the question asks about"},
        {"Parking orbit at 200 km altitude around Earth (radius 6371 km, mass 5.972e24 kg); the Moon is 384,400 km away. "
         "Delta-v to just escape Earth?",
         "escape_delta_v", "M=5.972e24 kg", ""},
        {"In the chromosphere T = 8000 K; the photospheric density is 1e23 m^-3. What fraction of hydrogen is ionized in the "
         "chromosphere?",
         "saha_hydrogen_ionization", "T=8000 K", "1e23 is stated of the photosphere"},
        {"magnification with a 10 mm eyepiece on my 130 mm, 900 mm focal-length reflector", "telescope_magnification",
         "f_obj=900 mm; f_eye=10 mm", ""},
    };
    for (const FormOf& c : more) EXPECT_TRUE(opens(c)) << c.question;
    // A result the stated values give no value of is no answer: the form asks for the rest.
    EXPECT_TRUE(opens({"The standard star sits at zenith angle 40 deg and the extinction coefficient tonight is 0.25 "
                       "mag/airmass. How many magnitudes does the atmosphere take off?",
                       "airmass_extinction", "zen=40 deg; k=0.25 mag",
                       "the values it states give no value of the asked m0; the form has no value for m"}));
    const FormOf owners_and_comparisons[] = {
        // Whose a value is, where the question says "my" and another's; how a value compares
        // with another is no value; a radius named alone beside an orbit told by its height.
        {"At my dark site (latitude 51 deg N) and at my mum's place (latitude 38 deg S): how low does Capella (dec +46.0 "
         "deg) get at lower culmination at MY site?",
         "culmination_altitude", "dec=+46.0 deg", "38 is stated of my mum's, not of the writer's own, where the question asks"},
        {"H0 = 70, Om = 0.3. Quasar A is at z = 2.5; quasar B's redshift is 40% higher. Lookback time to quasar B?",
         "lookback_time", "H0=70.0; Om=0.3", "'40% higher' says how a value compares with another, not a value of z"},
        {"Photosphere: T = 6400 K, n = 1e23 m^-3. In a deeper layer at the same density the temperature is 25% higher. "
         "Ionization fraction there?",
         "saha_hydrogen_ionization", "n=1e23 m^-3", "the question changes T relative to its stated value ('25% higher')"},
        {"Tidal-lock story: the ship parks in a circular orbit 2000 km above a planet of 3 Earth masses and radius 9000 km. "
         "Its moon has 0.02 Earth masses and a radius of 1700 km. Delta-v to escape the planet from that orbit?",
         "escape_delta_v", "M=3 Mearth", "9000 is the body's own size, not the radius of an orbit around it"},
    };
    for (const FormOf& c : owners_and_comparisons) EXPECT_TRUE(opens(c)) << c.question;
    const Json friends = ask("My Dob: 254 mm aperture, 1200 mm focal length. My friend's refractor: 80 mm, 480 mm focal "
                             "length, and she uses a 12 mm eyepiece. What magnification does MY Dob give with my eyepiece?");
    EXPECT_EQ(input(friends, "f_eye"), "<none>") << write_json(friends);
    const Json host = ask("Hot Jupiter around an F star of 6300 K and 1.4 Rsun, at 0.03 au, Bond albedo 0.1. The F star has "
                          "an M-dwarf companion 500 au away. Equilibrium temperature of the hot Jupiter?");
    EXPECT_NE(input(host, "R_star"), "500 au") << write_json(host);
    // (The moon's mass is no mass of the planet it goes around, whatever capability the question
    // is read as; a 1200 mm scope beside its 254 mm aperture is its focal length.)
    const Json moon = ask("distance from the planet of a moon 5 days after periapsis: a = 400000 km, e = 0.05, planet mass "
                          "6e24 kg, moon mass 7e22 kg");
    EXPECT_NE(input(moon, "M"), "7e22 kg") << write_json(moon);
    EXPECT_TRUE(answers({"magnification 1200 mm telescope 25 mm eyepiece 200 mm aperture", "telescope_magnification", "M",
                         48.0}));
    // A star known by its name is a thing of its own: its values are its own, another star's
    // are not.
    EXPECT_TRUE(answers({"Sirius has a parallax of 379 mas and Procyon 285 mas. Distance to Procyon?", "parallax_distance",
                         "d_pc", 3.50877192982}));
    const Json canopus = ask("From Sydney (latitude -33.9 deg), Canopus has declination -52.7 deg. Achernar is at hour angle "
                             "1.5 h right now. What's Canopus's altitude at this moment?");
    EXPECT_NE(text(canopus, "outcome"), "SOLVED") << write_json(canopus);
    EXPECT_EQ(input(canopus, "H"), "<none>") << write_json(canopus);
    // The asked part is the one the writer says they need.
    EXPECT_TRUE(answers({"Region 1 of the discharge has Te = 3e4 K and ne = 1e16 m^-3; region 2 has Te = 8e4 K and "
                         "ne = 4e17 m^-3. I need the Debye length in region 2.",
                         "debye_length", "lambda_D", 3.0861754381e-05}));
}

// A value of a body in another role than the input's goes on no input of the asked one.
TEST(AskParts, AValueOfABodyInAnotherRoleIsNotTheInputs) {
    const FormOf forms[] = {
        {"A hot Jupiter of radius 1.3 Rjup orbits a 6100 K star at 0.04 AU. What is its equilibrium temperature?",
         "planet_equilibrium_temperature", "T_star=6100 K; a=0.04 AU", ""},
        {"A gas giant of radius 1.3 Rjup orbits a 6100 K star at 0.04 AU. What is its equilibrium temperature?",
         "planet_equilibrium_temperature", "T_star=6100 K; a=0.04 AU", ""},
        {"rms speed of hydrogen molecules at 300 K", "thermal_speed", "convention=rms",
         "the question asks of hydrogen molecules"},
        {"What is the ionization fraction of helium at 20000 K and a density of 1e20 m^-3?", "saha_hydrogen_ionization",
         "", "the question names 'helium'"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
}

// A count of things and a value stated as inf are no values.
TEST(AskParts, ACountAndAnInfAreNoValues) {
    const FormOf forms[] = {
        {"What is the luminosity of a star whose absolute bolometric magnitude is -7. = inf?",
         "luminosity_from_bolometric_magnitude", "", "the question states 'inf' as a value, which is no number"},
        {"absolute bolometric magnitude from 2 spectra; luminosity?", "luminosity_from_bolometric_magnitude", "",
         "this reader read no value for: M_bol"},
    };
    for (const FormOf& c : forms) EXPECT_TRUE(opens(c)) << c.question;
    const Json r = ask("What is the redshift of a galaxy with 4 satellite galaxies?");
    EXPECT_NE(text(r, "outcome"), "SOLVED") << write_json(r);
    EXPECT_EQ(input(r, "z"), "<none>") << write_json(r);
}

// Messages say only what the question holds: a value stated of several species is each one's,
// a transfer between two orbits is asked of both, a lens placed at a distance is that far from
// us, a number said in words is a number, and a subscript in another case names the same input.
TEST(AskParts, MessagesSayOnlyWhatIsTrue) {
    const Answered answered[] = {
        {"Electrons and protons both move at 400 km/s perpendicular to a 5 nT magnetic field. What is the gyroradius of "
         "the protons?",
         "gyroradius", "r_L", 835174.794317},
        {"Einstein angle of a 0.5 Msun lens at 2 kpc in front of a source at 6 kpc", "einstein_radius", "theta_E_arcsec",
         0.00116503599921},
        {"What is the Schwarzschild radius of a black hole of five million solar masses?", "schwarzschild_radius", "rs",
         14766250380.5},
        {"$M = 0.5\\,M_\\odot$, $D_L = 2$ kpc, $D_S = 6$ kpc. $\\theta_E$ in arcsec?", "einstein_radius", "theta_E_arcsec",
         0.00116503599921},
    };
    for (const Answered& c : answered) EXPECT_TRUE(answers(c)) << c.question;
    // Not answered, and not for a reason the question denies.
    const std::pair<const char*, const char*> untrue[] = {
        {"Earth orbits the Sun at 1 au and Mars at 1.524 au. What is the total delta-v of a Hohmann transfer from "
         "Earth's orbit to Mars's orbit?",
         "not of the mars the question asks about"},
        {"Electrons and protons in a plasma are at 10000 K. What is the rms thermal speed of the protons?",
         "10000 is stated of the electron"},
    };
    for (const auto& [question, said] : untrue) {
        const Json r = ask(question);
        EXPECT_EQ(text(r, "message").find(said), std::string::npos) << write_json(r);
    }
}

}  // namespace
}  // namespace vel::astro
